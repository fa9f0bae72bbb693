/*
 * Shows three resource rows. Two open product site pages in a web sheet, and one opens a support
 * mail through the URL launcher. Each click runs its coroutine through runGuarded with the clicked
 * row or card. sync only sets titles and subtitles; it runs at construction and on every state
 * change.
 */
#include "ui/screens/settings/links_card.h"

#include "app_info.h"
#include "platform/url_launcher.h"
#include "ui/screens/settings/product_line.h"
#include "ui/screens/settings/resource_row.h"
#include "ui/widgets/run_guarded.h"
#include "ui/widgets/shared_views.h"
#include "ui/widgets/state_watch.h"
#include "ui/widgets/ui_context.h"

#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// The address the support row's subtitle names.
constexpr char kSupportAddress[] = "support@tessevo.app";

// Appends the path to the site base with no separator added, so every path must start with "/".
QUrl sitePage(const char* path)
{
    return QUrl(QString::fromUtf8(app_info::kProductSite) + QLatin1String(path));
}

// The launcher's bool result is awaited and then dropped, so a launcher that reports false ends
// this task normally.
QCoro::Task<void> openMail(UrlLauncher& launcher, QUrl url)
{
    QCoro::Task<bool> opening = launcher.open(std::move(url));
    co_await std::move(opening);
}

} // namespace

LinksCard::LinksCard(UiContext& context, QWidget* parent)
    : KitCard(parent)
    , m_context(context)
    , m_howItWorks(new ResourceRow(QStringLiteral("settings-how-it-works"), QStringLiteral("play"), this))
    , m_privacy(new ResourceRow(QStringLiteral("settings-privacy"), QStringLiteral("shield"), this))
    , m_support(new ResourceRow(QStringLiteral("settings-support"), QStringLiteral("mail"), this))
{
    setObjectName(QStringLiteral("settings-links-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 6, 16, 6);
    column->setSpacing(0);
    column->addWidget(m_howItWorks);
    column->addWidget(new RowDivider(ThemeRole::border, this));
    column->addWidget(m_privacy);
    column->addWidget(new RowDivider(ThemeRole::border, this));
    column->addWidget(m_support);

    // The sheet title is read at click time, so it is in the language current then.
    connect(m_howItWorks, &QAbstractButton::clicked, this, [this] {
        runGuarded(m_howItWorks,
            showWebSheet(m_howItWorks, m_context.l10n().settingsHowItWorksTitle(), sitePage("/how-it-works")),
            "opening the how-it-works page");
    });
    connect(m_privacy, &QAbstractButton::clicked, this, [this] {
        runGuarded(m_privacy, showWebSheet(m_privacy, m_context.l10n().settingsPrivacyTitle(), sitePage("/privacy")),
            "opening the privacy page");
    });
    connect(m_support, &QAbstractButton::clicked, this, [this] {
        runGuarded(m_support, openMail(m_context.urlLauncher(), supportMailUrl()), "opening the support mail");
    });
    watchState(this, m_context, [this] { sync(); });
    sync();
}

// The address becomes the path of the mailto URL. kProductLine is the single "subject" query item,
// encoded by QUrlQuery's default rules.
QUrl LinksCard::supportMailUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QString::fromLatin1(kSupportAddress));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QString::fromUtf8(kProductLine));
    url.setQuery(query);
    return url;
}

// Only texts change here; the rows' actions are fixed in the constructor.
void LinksCard::sync()
{
    const AppLocalizations l10n = m_context.l10n();
    m_howItWorks->setTexts(l10n.settingsHowItWorksTitle(), l10n.settingsHowItWorksSubtitle());
    m_privacy->setTexts(l10n.settingsPrivacyTitle(), l10n.settingsPrivacySubtitle());
    m_support->setTexts(l10n.settingsSupportTitle(), l10n.settingsSupportSubtitle());
}
