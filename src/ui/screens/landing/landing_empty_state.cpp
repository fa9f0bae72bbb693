/*
 * Lays out the page shown when there is no profile: a centred column at most 440 px wide. The
 * column holds the illustration, the title, the body text, the cloud join and restore buttons and
 * the setup button. Stretches above and below the content centre it vertically when the page is
 * taller. The compact flag only picks smaller sizes and spacings, and the setup button does
 * nothing but run the callback it was given.
 */
#include "ui/screens/landing/landing_empty_state.h"

#include "ui/cloud/cloud_buttons.h"
#include "ui/screens/landing/landing_layout.h"
#include "ui/screens/setup_art/setup_illustration.h"
#include "ui/widgets/clear_scroll_area.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/text_block.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kMaxWidth = 440;

} // namespace

LandingEmptyState::LandingEmptyState(UiContext& context, std::function<void()> onSetup, bool compact, QWidget* parent)
    : QScrollArea(parent)
    , m_compact(compact)
{
    setObjectName(QStringLiteral("connect-empty-state"));
    makeClearScrollArea(this);
    const AppLocalizations l10n = context.l10n();

    auto* page = new QWidget;
    auto* rows = new QHBoxLayout(page);
    rows->setContentsMargins(20, 24, 20, 24);
    auto* column = new QWidget;
    addCentred(rows, column, kMaxWidth);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Matched by the stretch after the setup button, so spare height is split evenly above and
    // below the content.
    layout->addStretch(1);
    layout->addWidget(new SetupIllustration(SetupScene::profile, compact ? 96 : 144));
    layout->addSpacing(compact ? 12 : 20);

    auto* title = new KitLabel(l10n.connectEmptyTitle());
    title->setObjectName(QStringLiteral("connect-empty-title"));
    title->setPixelSize(compact ? 20 : 22, QFont::Bold);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    layout->addWidget(title);
    layout->addSpacing(8);

    auto* body = new TextBlock(l10n.connectEmptyBody(), 1.45);
    body->setObjectName(QStringLiteral("connect-empty-body"));
    body->setPixelSize(compact ? 14 : 15);
    body->setTone(QStringLiteral("muted"));
    body->setAlignment(Qt::AlignHCenter);
    layout->addWidget(body);
    layout->addSpacing(compact ? 16 : 24);

    layout->addWidget(new CloudJoinButton(context, true, compact ? 48 : 56));
    layout->addSpacing(8);
    // In compact mode the restore button is 44 px, shorter than the join and setup buttons at 48.
    layout->addWidget(new CloudRestoreButton(context, true, compact ? 44 : 56));
    layout->addSpacing(8);

    auto* setup = new KitButton(ButtonKind::primary);
    setup->setObjectName(QStringLiteral("add-controller-button"));
    setup->setLabel(QStringLiteral("plus"), l10n.profileAdd());
    setup->setFixedHeight(compact ? 48 : 56);
    setup->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The callback is moved into the lambda, which keeps it for as long as the connection lasts.
    connect(setup, &QPushButton::clicked, this, [onSetup = std::move(onSetup)] { onSetup(); });
    layout->addWidget(setup);
    layout->addStretch(1);

    setClearWidget(this, page);
}
