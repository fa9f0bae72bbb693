/*
 * Builds the onboarding screen as one centred column: the skip button, a snapping page view of the
 * onboarding pages, their dots, the next button and the video link, all over a painted gradient.
 * Control flows one way. The page view's `currentChanged` and the language scope's `changed` both
 * end in `sync`, which rewrites every caption and moves the dots. `next` either slides the view
 * one page on or, on the last page, runs the done callback. The page view must be filled by
 * `buildPages` before the dots are made, because the dots take their count and starting index from
 * it.
 */
#include "ui/screens/landing/onboarding_screen.h"

#include "app_info.h"
#include "async/spawn.h"
#include "l10n/localization_scope.h"
#include "ui/screens/landing/landing_layout.h"
#include "ui/screens/landing/onboarding_page_body.h"
#include "ui/screens/landing/onboarding_pages.h"
#include "ui/screens/landing/page_dots.h"
#include "ui/screens/landing/snapping_page_view.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/shared_views.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/ui_context.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The product site's page that shows the app at work.
QUrl howItWorksUrl()
{
    // The product site constant with the path appended, built on each call.
    return QUrl(QString::fromUtf8(app_info::kProductSite) + QStringLiteral("/how-it-works"));
}

} // namespace

OnboardingScreen::OnboardingScreen(UiContext& context, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_onDone(std::move(onDone))
    , m_skip(new KitButton(ButtonKind::ghost))
    , m_pages(new SnappingPageView)
    , m_dots(nullptr)
    , m_next(new KitButton(ButtonKind::primary))
    , m_video(new KitButton(ButtonKind::ghost))
{
    setObjectName(QStringLiteral("onboarding-screen"));

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    addCentred(outer, column, kMaxWidth);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 12, 24, 20);
    layout->setSpacing(0);

    m_skip->setObjectName(QStringLiteral("onboarding-skip"));
    m_skip->setFixedHeight(40);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(m_skip);
    layout->addLayout(top);

    layout->addWidget(m_pages, 1);
    layout->addSpacing(16);

    // Must come before the dots are made, since `count()` and `currentIndex()` are read from the
    // filled view on the next line.
    buildPages();
    m_dots = new PageDots(m_pages->count(), m_pages->currentIndex());
    layout->addWidget(m_dots);
    layout->addSpacing(20);

    m_next->setObjectName(QStringLiteral("onboarding-next"));
    m_next->setFixedHeight(56);
    m_next->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_next);
    layout->addSpacing(8);

    m_video->setObjectName(QStringLiteral("onboarding-video-link"));
    m_video->setFixedHeight(44);
    m_video->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_video);

    // Skipping finishes at once from any page, without passing through the later pages.
    connect(m_skip, &QPushButton::clicked, this, [this] { m_onDone(); });
    connect(m_next, &QPushButton::clicked, this, &OnboardingScreen::next);
    connect(m_video, &QPushButton::clicked, this, &OnboardingScreen::openVideo);
    connect(m_pages, &SnappingPageView::currentChanged, this, &OnboardingScreen::sync);
    // A language change takes effect on the open pages.
    connect(&context.localization(), &LocalizationScope::changed, this, [this] {
        // New page bodies in the new language replace the old ones; `setPages` keeps the current
        // index, clamped to the new count, so the user stays on the same page.
        buildPages();
        sync();
    });
    // The buttons get no caption at construction, so this first sync is what gives them text and
    // sets the dots to the starting page.
    sync();
}

int OnboardingScreen::currentIndex() const
{
    return m_pages->currentIndex();
}

int OnboardingScreen::pageCount() const
{
    return m_pages->count();
}

bool OnboardingScreen::isLast() const
{
    // Example: with four pages, index 3 gives 3 + 1 == 4, so this is true. With no pages, 0 + 1 !=
    // 0, so it is false, and `next` then asks for page 1, which `animateTo` rejects.
    return currentIndex() + 1 == pageCount();
}

void OnboardingScreen::buildPages()
{
    const AppLocalizations l10n = m_context.l10n();
    const QList<OnboardingPage> pages = onboardingPages(l10n);
    QList<QWidget*> bodies;
    for (int i = 0; i < pages.size(); ++i) {
        // The second argument is the one-based page number, so the first page gets 1.
        auto* body = new OnboardingPageBody(pages.at(i), i + 1, l10n);
        bodies.append(body);
    }
    m_pages->setPages(bodies);
}

void OnboardingScreen::sync()
{
    const AppLocalizations l10n = m_context.l10n();
    m_skip->setCaption(l10n.onboardingSkip());
    // On the last page the button reads as the start action, matching what `next` then does.
    m_next->setCaption(isLast() ? l10n.onboardingStart() : l10n.onboardingNext());
    m_video->setCaption(l10n.onboardingWatch());
    m_dots->setCurrent(currentIndex());
}

void OnboardingScreen::next()
{
    if (isLast()) {
        m_onDone();
        return;
    }
    // `animateTo` makes the page current before the slide runs, so `currentChanged` fires and
    // `sync` updates captions and dots at the start of the slide, not at its end.
    m_pages->animateTo(currentIndex() + 1);
}

void OnboardingScreen::openVideo()
{
    const QString title = m_context.l10n().onboardingWatch();
    // The web sheet runs asynchronously through `spawn`; the string describes the task for
    // `spawn`.
    spawn(showWebSheet(this, title, howItWorksUrl()), "opening the how-it-works page");
}

void OnboardingScreen::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    const Theme& theme = ThemeHolder::of(this);
    // The primary colour at 10 % over the background at the top, the plain background below.
    const QColor& base = theme.background;
    const QColor& primary = theme.primary;
    // Each channel is 90 % background plus 10 % primary. Example: a white background (1, 1, 1) and
    // a primary of (0, 0, 1) give (0.9, 0.9, 1.0).
    const QColor top = QColor::fromRgbF(base.redF() * 0.9 + primary.redF() * 0.1,
        base.greenF() * 0.9 + primary.greenF() * 0.1, base.blueF() * 0.9 + primary.blueF() * 0.1);
    // A vertical gradient from the top edge to the bottom edge, so it stretches with the widget's
    // height.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, base);
    QPainter painter(this);
    painter.fillRect(rect(), gradient);
}
