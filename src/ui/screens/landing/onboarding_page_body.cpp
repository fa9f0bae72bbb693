/*
 * Builds one onboarding page as a scrollable column. The column holds the scene's illustration,
 * the title and body, the numbered steps when the page has any, and, for the proxy scene, a tinted
 * note. The number passed in only names the widget, while the steps are numbered from 1 in their
 * own order. The page is copied into a member, so page() still returns it after the caller's list
 * is gone.
 */
#include "ui/screens/landing/onboarding_page_body.h"

#include "l10n/app_localizations.h"
#include "ui/screens/landing/landing_layout.h"
#include "ui/screens/landing/tinted_box.h"
#include "ui/screens/setup_art/setup_illustration.h"
#include "ui/widgets/clear_scroll_area.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/text_block.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// One step: its number in a badge held to the top, and the text taking the rest of the row's
// width.
QWidget* stepRow(int number, const QString& text)
{
    auto* row = new QWidget;
    // Object names follow the step number: the third step is named onboarding-step-3.
    row->setObjectName(QStringLiteral("onboarding-step-%1").arg(number));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new StepNumber(number), 0, Qt::AlignTop);
    auto* label = new TextBlock(text, 1.35);
    label->setPixelSize(14);
    layout->addWidget(label, 1);
    return row;
}

} // namespace

OnboardingPageBody::OnboardingPageBody(
    const OnboardingPage& page, int number, const AppLocalizations& l10n, QWidget* parent)
    : QScrollArea(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("onboarding-page-%1").arg(number));
    makeClearScrollArea(this);
    setFocusPolicy(Qt::NoFocus);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    // The spacing is tight enough for the steps page, the tallest, to fit the default window.
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    layout->addWidget(new SetupIllustration(page.scene, kArtHeight));
    layout->addSpacing(16);

    auto* title = new KitLabel(page.title);
    title->setObjectName(QStringLiteral("onboarding-title"));
    title->setPixelSize(22, QFont::ExtraBold);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    layout->addWidget(title);
    layout->addSpacing(10);

    auto* body = new TextBlock(page.body, 1.45);
    body->setObjectName(QStringLiteral("onboarding-body"));
    body->setPixelSize(15);
    body->setTone(QStringLiteral("muted"));
    body->setAlignment(Qt::AlignHCenter);
    layout->addWidget(body);

    if (!page.steps.isEmpty()) {
        layout->addSpacing(12);
        auto* steps = new QWidget;
        steps->setObjectName(QStringLiteral("onboarding-steps"));
        auto* stepList = new QVBoxLayout(steps);
        stepList->setContentsMargins(0, 0, 0, 0);
        stepList->setSpacing(8);
        // Numbering starts at 1, so index 0 becomes step 1.
        for (int i = 0; i < page.steps.size(); ++i)
            stepList->addWidget(stepRow(i + 1, page.steps.at(i)));
        layout->addWidget(steps);
    }
    // The note depends on the proxy scene, not on the page's position in the list.
    if (page.scene == SetupScene::proxy) {
        layout->addSpacing(12);
        auto* note = new TintedBox;
        note->setObjectName(QStringLiteral("onboarding-proxy-note"));
        auto* text = new TextBlock(l10n.onboardingProxyNote(), 1.4);
        text->setPixelSize(13);
        note->column()->addWidget(text);
        layout->addWidget(note);
    }
    // The closing stretch takes any spare height below the content, so the page stays aligned to
    // the top.
    layout->addStretch(1);
    setClearWidget(this, column);
}
