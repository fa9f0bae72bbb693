/*
 * Exercises the vouchers tab against a fake controller reached through a proxy: search, filters,
 * selection, revoking, printing, CSV export, loading states, scrolling and keyboard focus. Listed
 * describes one voucher and renders it as the controller's JSON. Tab owns a UiFixture, serves its
 * mutable `listing` on GET, removes an entry when that voucher's own path is hit, and swaps the
 * tab's clock and its open-voucher and print seams for recorders. Tests call open or openInShell
 * first, then drive the window by keys and texts and check the view state, the widgets, or the
 * requests the fake controller logged.
 */
#include "async/spawn.h"
#include "support/spin_until.h"
#include "support/ui/row_edge.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "support/voucher_replies.h"

#include "ui/screens/vouchers_tab/voucher_list_model.h"
#include "ui/screens/vouchers_tab/voucher_list_view.h"
#include "ui/screens/vouchers_tab/vouchers_tab.h"
#include "ui/shell/app_scaffold.h"
#include "ui/shell/home_shell.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/theme_holder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace testsupport;

namespace {

// The moment the tab reads as "now"; the listing's expiry times are relative to it.
const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0));

// One listed voucher; fields left unset are absent from the listing.
struct Listed {
    QString id;
    QString code;
    QString name = QStringLiteral("Guest");
    // Defaults to 60, so a voucher has a time limit unless a test clears this.
    std::optional<qint64> minutes = 60;
    std::optional<qint64> guestLimit;
    std::optional<qint64> guestCount;
    std::optional<QDateTime> expiresAt;
    // Written independently of expiresAt, so a voucher can carry the flag, an expiry, both, or
    // neither.
    bool expired = false;

    // Optionals are written only when set, so an unset field is missing from the object rather
    // than present as null.
    Json json() const
    {
        Json voucher { { "id", id.toStdString() }, { "code", code.toStdString() }, { "name", name.toStdString() } };
        if (minutes)
            voucher["timeLimitMinutes"] = *minutes;
        if (guestLimit)
            voucher["authorizedGuestLimit"] = *guestLimit;
        if (guestCount)
            voucher["authorizedGuestCount"] = *guestCount;
        // Converted to UTC before formatting, so the listing's text does not depend on the
        // machine's time zone.
        if (expiresAt)
            voucher["expiresAt"] = expiresAt->toUTC().toString(Qt::ISODate).toStdString();
        if (expired)
            voucher["expired"] = true;
        return voucher;
    }
};

Listed voucherOf(const QString& id, const QString& code)
{
    // Gets the defaults: name Guest, 60 minutes, no guest counts, no expiry, not flagged.
    Listed voucher;
    voucher.id = id;
    voucher.code = code;
    return voucher;
}

Listed plain(const QString& id)
{
    // Upper-cases the id and pads it with '0' to ten characters: v3 gives V300000000, v12 gives
    // V120000000.
    return voucherOf(id, id.toUpper().leftJustified(10, '0'));
}

QList<Listed> plainVouchers(int count)
{
    QList<Listed> vouchers;
    // Ids run v1 to v<count> in order; a count of 0 gives an empty list.
    for (int i = 1; i <= count; ++i)
        vouchers.append(plain(QStringLiteral("v%1").arg(i)));
    return vouchers;
}

QCoro::Task<void> nothing()
{
    // An already finished task, returned by the recording seams so the tab has something to await
    // without any dialog opening.
    co_return;
}

// A vouchers tab as the window's content, over the real controller connected through a proxy
// whose scopes decide the permissions. The site's listing is `listing`; a DELETE removes the
// voucher from it, as the controller would.
struct Tab {
    UiFixture f;
    // A QPointer, so a test can see the tab has been destroyed after the frame's content is
    // replaced.
    QPointer<VouchersTab> tab;
    QList<Listed> listing;
    struct Opened {
        Voucher voucher;
        std::function<void()> revoke;
    };
    // One entry per call of the open-voucher seam; revoke is empty when the tab offers no
    // revoking.
    QList<Opened> opened;
    QList<QPair<QList<Voucher>, QList<WifiNetwork>>> printed;

    // The GET handler reads `listing` each time it runs, so a test may edit `listing` and reload
    // to simulate changes made elsewhere.
    void serve(const QList<Listed>& vouchers)
    {
        listing = vouchers;
        f.core.controller.respond("c1", vouchersPath("a"), [this](const HttpRequest&) {
            Json data = Json::array();
            for (const Listed& voucher : std::as_const(listing))
                data.push_back(voucher.json());
            return FakeController::Reply::json(200, QByteArray::fromStdString(Json { { "data", data } }.dump()));
        });
        // Only the vouchers passed here get a removal handler; a voucher appended to `listing`
        // later has none until serve is called again.
        for (const Listed& voucher : vouchers) {
            const QString id = voucher.id;
            f.core.controller.respond("c1", vouchersPath("a") + "/" + id, [this, id](const HttpRequest&) {
                listing.removeIf([&](const Listed& v) { return v.id == id; });
                return FakeController::Reply::json(200, "{}");
            });
        }
    }

    // serve runs before the proxy connects, and the seams are set before the tab is built, since
    // the tab takes them in its constructor.
    bool open(const QList<Listed>& vouchers, const QStringList& scopes = allVoucherScopes, QSize size = QSize(720, 900))
    {
        serve(vouchers);
        if (!f.connectProxy(proxyConfigurationJson({ "a" }, scopes)))
            return false;
        VouchersTabSeams seams;
        // Pins the tab's "now" to kNow, so expiry and the export's file name do not depend on the
        // real date.
        seams.clock = [] { return kNow; };
        seams.openVoucher = [this](QWidget*, Voucher voucher, std::function<void()> revoke) {
            opened.append({ std::move(voucher), std::move(revoke) });
            return nothing();
        };
        seams.openPrint = [this](QWidget*, QList<Voucher> vouchers, QList<WifiNetwork> networks) {
            printed.append({ std::move(vouchers), std::move(networks) });
            return nothing();
        };
        // Counted before the tab exists, so the wait below needs a GET that this tab made.
        const int before = listings();
        tab = new VouchersTab(f.context(), std::move(seams));
        f.frame()->setContent(tab);
        if (!f.show(size))
            return false;
        // The tab loads once after its first frame.
        return spinUntil([&] { return listings() > before && !f.state().loadingVouchers; });
    }

    // The application's home shell in place of the bare tab, on the vouchers tab.
    bool openInShell(const QList<Listed>& vouchers, QSize size)
    {
        serve(vouchers);
        if (!f.connectProxy(proxyConfigurationJson({ "a" }, allVoucherScopes)))
            return false;
        // The tab is chosen before the shell is built, so the shell opens on vouchers.
        f.app().selectTab(HomeTab::vouchers);
        f.frame()->setContent(new HomeShell(f.context()));
        if (!f.show(size))
            return false;
        // Reassigns `tab` on each poll, so it ends up on the visible tab the shell built.
        return spinUntil([&] { return (tab = shownTab()) && !f.state().allVouchers.isEmpty() && !f.state().loadingVouchers; });
    }
    VouchersTab* shownTab() const
    {
        // Returns the first visible VouchersTab, since a hidden one may still be among the
        // window's children.
        for (VouchersTab* view : window()->findChildren<VouchersTab*>()) {
            if (view->isVisible())
                return view;
        }
        return nullptr;
    }
    // Resizes the window and waits for the tab built in the other layout.
    bool resizeTo(QSize size)
    {
        // Fails by timeout when the new size builds no new tab, since the wait needs a visible tab
        // other than `before`.
        VouchersTab* before = shownTab();
        window()->resize(size);
        return spinUntil([&] { return (tab = shownTab()) && tab != before; });
    }

    QWidget* window() const { return f.window(); }
    QWidget* key(const QString& k) const { return byKey(window(), k); }
    // Only checks that a widget with the key exists; it does not look at visibility.
    bool shown(const QString& k) const { return key(k) != nullptr; }
    bool enabled(const QString& k) const { return key(k) && key(k)->isEnabled(); }
    QString text(const QString& k) const
    {
        QWidget* w = key(k);
        if (auto* label = qobject_cast<QLabel*>(w))
            return label->text();
        if (auto* button = qobject_cast<KitButton*>(w))
            return button->caption();
        // Neither a label nor a KitButton: a marker naming the key, so a failed comparison shows
        // which one.
        return QStringLiteral("<missing %1>").arg(k);
    }
    VoucherListView* list() const { return tab->findChild<VoucherListView*>(); }
    // The row keys on screen, in order.
    QStringList rowKeys() const { return list()->itemKeys().filter(QRegularExpression("^voucher-(?!expired-chip$)")); }
    QStringList visibleIds() const
    {
        QStringList ids;
        for (const Voucher& v : tab->visible())
            ids.append(v.id);
        return ids;
    }
    // Counts the logged GETs of the site's vouchers path.
    int listings() const { return int(f.core.controller.requests.filter("GET c1 " + vouchersPath("a")).size()); }
    QStringList deletions() const { return f.core.controller.requests.filter(QRegularExpression("^DELETE ")); }
    QString deletion(const QString& id) const { return "DELETE c1 " + vouchersPath("a") + "/" + id; }

    void search(const QString& value)
    {
        auto* edit = qobject_cast<QLineEdit*>(key("voucher-search"));
        QVERIFY2(edit, "no search input");
        // Clears the old text with a select and a Backspace, then types, so the tab sees typed
        // input rather than a set text.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, value);
    }
    bool reload()
    {
        // Taps the header's refresh, then needs both a new GET and the loading flag down again.
        const int before = listings();
        return tapKey(window(), "refresh-vouchers")
            && spinUntil([&] { return listings() > before && !f.state().loadingVouchers; });
    }
    // The confirmation page: its title, or empty while none is open.
    bool confirming(const QString& title) const { return byText(window(), title) != nullptr; }
};

} // namespace

class VouchersTabTest : public QObject {
    Q_OBJECT
private slots:
    void searchRowNeedsSixVouchersAndKeepsItsState()
    {
        Tab t;
        // Six vouchers show the search row; the next step shows five hide it.
        QVERIFY(t.open(plainVouchers(6)));
        QVERIFY(t.shown("voucher-search"));
        QCOMPARE(t.rowKeys().size(), 6);
        t.search("v2");
        QVERIFY(tapKey(t.window(), "filter-active"));
        QCOMPARE(t.visibleIds(), QStringList { "v2" });

        // Revoked elsewhere: five left, so the search and the filter no longer apply.
        t.listing.removeLast();
        QVERIFY(t.reload());
        QVERIFY(!t.shown("voucher-search"));
        QCOMPARE(t.visibleIds(), QStringList({ "v1", "v2", "v3", "v4", "v5" }));
        QCOMPARE(t.rowKeys(), QStringList({ "voucher-v1", "voucher-v2", "voucher-v3", "voucher-v4", "voucher-v5" }));

        // Six again: the earlier text and filter are back.
        t.listing.append(plain("v6"));
        QVERIFY(t.reload());
        QVERIFY(t.shown("voucher-search"));
        QCOMPARE(qobject_cast<QLineEdit*>(t.key("voucher-search"))->text(), QString("v2"));
        // The primary kind marks the chosen filter, so this shows the active filter was kept.
        QCOMPARE(qobject_cast<KitButton*>(t.key("filter-active"))->kind(), ButtonKind::primary);
        QCOMPARE(t.visibleIds(), QStringList { "v2" });
    }

    // Codes match ignoring case and a dash or space inside the query; names match by any part,
    // ignoring case, after the query is trimmed. ENCE ro finds Conference Room, while
    // conferenceroom finds nothing, so inner spaces count.
    void searchFindsCodesAndNames_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("code lower case") << "abcde12345" << QStringList { "code" };
        QTest::newRow("code with a dash") << "ABCDE-12345" << QStringList { "code" };
        QTest::newRow("code with a space") << "abcde 12345" << QStringList { "code" };
        QTest::newRow("part of a name, any case") << "ENCE ro" << QStringList { "named" };
        QTest::newRow("trimmed query") << "  conference room  " << QStringList { "named" };
        QTest::newRow("inner spaces kept") << "conferenceroom" << QStringList {};
        QTest::newRow("nothing") << "zzz" << QStringList {};
    }

    void searchFindsCodesAndNames()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        // Five plain vouchers and the two under test make seven, enough for the search row.
        QList<Listed> vouchers = plainVouchers(5);
        vouchers.append(voucherOf("code", "ABCDE12345"));
        Listed named = voucherOf("named", "QQQQQ99999");
        named.name = "Conference Room";
        vouchers.append(named);
        Tab t;
        QVERIFY(t.open(vouchers));
        t.search(query);
        QCOMPARE(t.visibleIds(), found);
        QCOMPARE(t.shown("clear-search"), true);
        if (found.isEmpty()) {
            QCOMPARE(t.text("no-matches"), QString("Nothing matches"));
            QVERIFY(!t.enabled("print-vouchers"));
            QVERIFY(!t.enabled("export-vouchers"));
            // With nothing matching, the title still counts all seven vouchers.
            QVERIFY(byText(t.window(), "Vouchers (7)"));
        } else {
            QVERIFY(!t.shown("no-matches"));
            QVERIFY(t.enabled("print-vouchers"));
        }
        QVERIFY(tapKey(t.window(), "clear-search"));
        QCOMPARE(t.visibleIds().size(), 7);
        QVERIFY(!t.shown("clear-search"));
    }

    void noMatchesKeepsTheTitleCountAndDisablesSelectAll()
    {
        Tab t;
        // Seven vouchers, so the search row is there and stays there in select mode.
        QVERIFY(t.open(plainVouchers(7)));
        t.search("zzz");
        QVERIFY(byText(t.window(), "Vouchers (7)"));
        QVERIFY(tapKey(t.window(), "select-mode"));
        QVERIFY(!t.enabled("select-all"));
        QVERIFY(t.shown("voucher-search"));
    }

    void expiryIsJudgedAtTheRebuildsMoment()
    {
        QList<Listed> vouchers = plainVouchers(4);
        // Expires exactly at kNow and is expected to read as expired.
        Listed now = voucherOf("now", "NOWNO00000");
        now.expiresAt = kNow;
        Listed later = voucherOf("later", "LATER00000");
        later.expiresAt = kNow.addSecs(3600);
        // Flagged and already past, so either rule alone makes it expired.
        Listed flagged = voucherOf("flagged", "FLAGG00000");
        flagged.expired = true;
        flagged.expiresAt = kNow.addSecs(-60);
        vouchers << now << later << flagged;
        Tab t;
        QVERIFY(t.open(vouchers));

        QVERIFY(tapKey(t.window(), "filter-expired"));
        // Plain vouchers have no expiry, so the active filter keeps them together with "later".
        QCOMPARE(t.visibleIds(), QStringList({ "now", "flagged" }));
        QVERIFY(tapKey(t.window(), "filter-active"));
        QCOMPARE(t.visibleIds(), QStringList({ "v1", "v2", "v3", "v4", "later" }));
        QVERIFY(tapKey(t.window(), "filter-all"));

        const VoucherListModel* model = t.list()->voucherModel();
        const auto row = [&](const QString& id) {
            for (int i = 0; i < model->rowCount(); ++i) {
                if (model->voucher(i).id == id)
                    return model->row(i);
            }
            // An id missing from the model gives a default row, whose fields read as not expired
            // and without a chip.
            return VoucherRow {};
        };
        QVERIFY(row("now").expired);
        // Has a remaining-time chip even though it has expired, because it carries an expiry; v1
        // has none and gets no chip.
        QVERIFY(row("now").remainingChip);
        QVERIFY(!row("later").expired);
        // Neither an expiry nor the flag: active, and no remaining time.
        QVERIFY(!row("v1").expired);
        QVERIFY(!row("v1").remainingChip);

        QVERIFY(tapKey(t.window(), "select-mode"));
        // Counts "now" and "flagged".
        QCOMPARE(t.text("select-expired"), QString("Expired (2)"));

        // The expired chip: the destructive colour at 12 % over the card.
        QVERIFY(tapKey(t.window(), "cancel-select"));
        const std::optional<QRect> chip = itemRect(t.list(), "voucher-expired-chip");
        QVERIFY(chip);
        const QImage image = t.list()->grab().toImage();
        const Theme& theme = ThemeHolder::of(t.list());
        // Samples one pixel of the chip as drawn into the list's image.
        const QColor seen = image.pixelColor(chip->left() + chip->height() / 2 + 14, chip->top() + 2);
        // Mixes 12 % of one channel with 88 % of the other and rounds: over 200 and under 255 give
        // 24 + 224.4, so 248. A difference of up to 4 is accepted, and blue is not compared.
        const auto blend = [&](int over, int under) { return int(std::lround(over * 0.12 + under * 0.88)); };
        QVERIFY2(qAbs(seen.red() - blend(theme.destructive.red(), theme.card.red())) <= 4, qPrintable(seen.name()));
        QVERIFY2(
            qAbs(seen.green() - blend(theme.destructive.green(), theme.card.green())) <= 4, qPrintable(seen.name()));
    }

    void selectionFollowsTheListAndOnlyGrows()
    {
        Tab t;
        QList<Listed> vouchers = plainVouchers(6);
        // Only v6 is expired, so select-expired has exactly one voucher to add.
        vouchers[5].expired = true;
        vouchers[5].expiresAt = kNow.addSecs(-60);
        QVERIFY(t.open(vouchers));
        QVERIFY(tapKey(t.window(), "select-mode"));
        // The bar replaces the header; the search row stays.
        QVERIFY(!t.shown("refresh-vouchers"));
        QVERIFY(!t.shown("print-vouchers"));
        QVERIFY(!byText(t.window(), "Vouchers (6)"));
        QVERIFY(t.shown("voucher-search"));
        QVERIFY(!t.enabled("bulk-revoke"));
        QVERIFY(!t.enabled("select-none"));

        // A tap only toggles.
        QVERIFY(tapKey(t.window(), "voucher-v1"));
        QVERIFY(tapKey(t.window(), "voucher-v2"));
        QVERIFY(tapKey(t.window(), "voucher-v2"));
        QVERIFY(tapKey(t.window(), "voucher-v3"));
        QVERIFY(t.opened.isEmpty());
        QCOMPARE(t.text("bulk-revoke"), QString("Revoke (2)"));
        QVERIFY(byText(t.window(), "2 selected"));

        // Hidden but selected vouchers stay counted; the buttons only add.
        t.search("v6");
        // With only v6 shown, select-expired adds v6, giving 3; select-all then adds nothing new,
        // so it adds only from the shown rows.
        QVERIFY(tapKey(t.window(), "select-expired"));
        QVERIFY(byText(t.window(), "3 selected"));
        QVERIFY(tapKey(t.window(), "select-all"));
        QVERIFY(byText(t.window(), "3 selected"));

        // v1 leaves the list elsewhere: the next rebuild drops it from the selection.
        t.listing.removeFirst();
        const int before = t.listings();
        // Loaded through the app directly, because the refresh button is gone while select mode is
        // on.
        spawn(t.f.app().loadVouchers(), "reload");
        QVERIFY(spinUntil([&] { return t.listings() > before && !t.f.state().loadingVouchers; }));
        QVERIFY(byText(t.window(), "2 selected"));
        QCOMPARE(t.text("bulk-revoke"), QString("Revoke (2)"));

        QVERIFY(tapKey(t.window(), "select-none"));
        QVERIFY(byText(t.window(), "0 selected"));
        QVERIFY(tapKey(t.window(), "cancel-select"));
        QVERIFY(t.shown("refresh-vouchers"));
        // Leaving select mode also empties the selection.
        QVERIFY(t.tab->viewState().selection.isEmpty());
    }

    void aStateChangeKeepsTheScrollPosition()
    {
        Tab t;
        QVERIFY(t.open(plainVouchers(40)));
        QScrollBar* bar = t.list()->verticalScrollBar();
        // 40 rows give more than 1000 px of scroll range, so 800 is reachable and scrolls v1 out
        // of view.
        QVERIFY(spinUntil([&] { return bar->maximum() > 1000; }));
        bar->setValue(800);
        QVERIFY(!t.rowKeys().contains("voucher-v1"));
        // Another part of the state changes; the listing stays the same.
        t.f.app().clearCreated();
        QCOMPARE(bar->value(), 800);
        // Select mode repaints the same rows in place.
        QVERIFY(tapKey(t.window(), "select-mode"));
        QCOMPARE(bar->value(), 800);
        const QString shown = t.rowKeys().constFirst();
        QVERIFY(tapKey(t.window(), shown));
        // mid(8) strips the eight characters of voucher- from the row key, leaving the voucher id.
        QCOMPARE(t.tab->viewState().selection, QSet<QString> { shown.mid(8) });
    }

    void aLayoutSwitchKeepsTheViewStateAndAnotherTabStartsAfresh()
    {
        Tab t;
        QVERIFY(t.openInShell(plainVouchers(40), QSize(1180, 820)));
        t.search("v");
        QVERIFY(tapKey(t.window(), "filter-active"));
        QScrollBar* bar = t.list()->verticalScrollBar();
        QVERIFY(spinUntil([&] { return bar->maximum() > 1000; }));
        bar->setValue(800);
        const int listed = t.listings();

        // The sizes step down to one pixel below kDesktopWidth and back to kDesktopWidth; resizeTo
        // fails unless each step builds a new tab.
        for (const QSize size : { QSize(AppScaffold::kDesktopWidth - 1, 820), QSize(AppScaffold::kDesktopWidth, 820) }) {
            QVERIFY(t.resizeTo(size));
            QCOMPARE(t.tab->viewState().searchText, QString("v"));
            QCOMPARE(t.tab->viewState().filter, VoucherFilter::active);
            QCOMPARE(qobject_cast<QLineEdit*>(t.key("voucher-search"))->text(), QString("v"));
            QScrollBar* kept = t.list()->verticalScrollBar();
            // Waited for, since the new tab's list may restore its scroll only after its layout
            // has run.
            QVERIFY(spinUntil([&] { return kept->value() == 800; }));
            QVERIFY(!t.rowKeys().contains("voucher-v1"));
        }
        // The vouchers in the state were shown as they were, not fetched again.
        QCOMPARE(t.listings(), listed);

        // Leaving for another tab and coming back builds a tab with the default search, filter and
        // scroll position.
        t.f.app().selectTab(HomeTab::controllers);
        QVERIFY(spinUntil([&] { return !t.shownTab(); }));
        t.f.app().selectTab(HomeTab::vouchers);
        QVERIFY(spinUntil([&] { return (t.tab = t.shownTab()) && !t.f.state().loadingVouchers; }));
        QCOMPARE(t.tab->viewState().searchText, QString());
        QCOMPARE(t.tab->viewState().filter, VoucherFilter::all);
        QCOMPARE(t.list()->verticalScrollBar()->value(), 0);
    }

    void theHeadersIconButtonsAreNamed()
    {
        Tab t;
        QVERIFY(t.open(plainVouchers(3)));
        const AppLocalizations l10n = t.f.context().l10n();
        // The expected names come from the catalogue, not from fixed English text.
        for (const auto& [key, name] : { std::pair { QString("print-vouchers"), l10n.printWizardTitle() },
                 std::pair { QString("export-vouchers"), l10n.historyExport() } }) {
            QWidget* button = t.key(key);
            QVERIFY2(button, qPrintable(key));
            QCOMPARE(button->accessibleName(), name);
            QCOMPARE(button->toolTip(), plainToolTip(name));
        }
    }

    // Keyboard focus in the list rings the current row; a click on a row takes the ring away.
    void theKeyboardsRowShowsTheFocusRing()
    {
        Tab t;
        QVERIFY(t.open(plainVouchers(3)));
        VoucherListView* list = t.list();
        const QColor ring = ThemeHolder::of(list).ring;
        // rowEdgeColour reads the colour at a row's edge, where the ring would be drawn.
        const auto edge = [&](int row) { return rowEdgeColour(list, row); };
        QVERIFY(edge(0) != ring);

        // Focus by Tab makes the first row current and ringed.
        list->setFocus(Qt::TabFocusReason);
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(edge(0), ring);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        QCOMPARE(edge(1), ring);
        QVERIFY(edge(0) != ring);
        QVERIFY(!grabTo(t.window(), "vouchers-list-focus").isEmpty());

        // The tap makes row 2 current and keeps focus in the list, yet its edge shows no ring.
        QVERIFY(tapKey(t.window(), "voucher-v3"));
        QVERIFY(list->hasFocus());
        QCOMPARE(list->currentIndex().row(), 2);
        QVERIFY(edge(2) != ring);
        // The keyboard brings it back.
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(edge(1), ring);
    }

    // Enter on the keyboard's row does what a tap on it does: opens the voucher, or in select
    // mode toggles it.
    void enterOnTheKeyboardsRowActsAsATap_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void enterOnTheKeyboardsRowActsAsATap()
    {
        QFETCH(int, key);
        Tab t;
        QVERIFY(t.open(plainVouchers(3)));
        VoucherListView* list = t.list();
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        // Sent to the focus widget rather than to the list, so the key goes wherever keyboard
        // focus sits after the Tab focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(t.opened.size(), 1);
        QCOMPARE(t.opened[0].voucher.id, QString("v2"));
        // All voucher scopes were granted, so the dialog gets a revoke callback.
        QVERIFY(t.opened[0].revoke);

        QVERIFY(tapKey(t.window(), "select-mode"));
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(list->model()->index(2, 0));
        // In select mode Enter toggles the current row; "opened" stays at one.
        QTest::keyClick(list, Qt::Key(key));
        QVERIFY(byText(t.window(), "1 selected"));
        QCOMPARE(t.tab->viewState().selection, QSet<QString> { "v3" });
        // The row stays the keyboard's, so the next Enter takes it out again.
        QCOMPARE(list->currentIndex().row(), 2);
        QTest::keyClick(list, Qt::Key(key));
        QVERIFY(byText(t.window(), "0 selected"));
        QCOMPARE(t.opened.size(), 1);
    }

    void aNewSearchOrFilterStartsAtTheTop_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a new search") << "search";
        QTest::newRow("a new filter") << "filter";
    }
    void aNewSearchOrFilterStartsAtTheTop()
    {
        QFETCH(QString, change);
        Tab t;
        QVERIFY(t.open(plainVouchers(40)));
        QScrollBar* bar = t.list()->verticalScrollBar();
        QVERIFY(spinUntil([&] { return bar->maximum() > 1000; }));
        // Scrolled well inside the range before the change.
        bar->setValue(800);
        // Every voucher still matches, so the list could have stayed where it was.
        if (change == "search")
            t.search("v");
        else
            QVERIFY(tapKey(t.window(), "filter-active"));
        // The search "v" and the active filter keep all 40 plain vouchers, so the list keeps its
        // length.
        QCOMPARE(t.visibleIds().size(), 40);
        // The range is still larger than 800, so the jump to 0 comes from the reset, not from a
        // shorter list.
        QVERIFY(bar->maximum() > 800);
        QCOMPARE(bar->value(), 0);
        QVERIFY(t.rowKeys().contains("voucher-v1"));
    }

    void withoutTheRevokePermissionNothingRevokes()
    {
        Tab t;
        // Read and create scopes only, without the one that allows revoking.
        QVERIFY(t.open(plainVouchers(3), { "vouchers:read", "vouchers:create" }));
        QVERIFY(t.shown("voucher-v1"));
        QVERIFY(!t.shown("select-mode"));
        QVERIFY(!t.shown("revoke-all"));
        QVERIFY(t.shown("print-vouchers"));
        QVERIFY(tapKey(t.window(), "voucher-v2"));
        QCOMPARE(t.opened.size(), 1);
        QCOMPARE(t.opened[0].voucher.id, QString("v2"));
        // The voucher still opens, but with an empty revoke callback.
        QVERIFY(!t.opened[0].revoke);
    }

    void losingThePermissionEndsSelectMode()
    {
        Tab t;
        QVERIFY(t.open(plainVouchers(3)));
        QVERIFY(tapKey(t.window(), "select-mode"));
        QVERIFY(tapKey(t.window(), "voucher-v1"));
        // The refreshed configuration keeps only the read scope, which takes the revoke permission
        // away.
        t.f.core.controller.on("c1", "/proxy/config",
            FakeController::Reply::json(200, proxyConfigurationJson({ "a" }, { "vouchers:read" }, std::nullopt, "r2")));
        spawn(t.f.app().refreshProxyConfiguration(), "refresh");
        QVERIFY(spinUntil(
            [&] { return !t.f.state().permitsRevokeVouchers() && !t.f.state().refreshingProxyConfiguration; }));
        // Select mode ends and the selection is cleared, not just hidden.
        QVERIFY(!t.tab->viewState().selectMode);
        QVERIFY(t.tab->viewState().selection.isEmpty());
        QVERIFY(!t.shown("cancel-select"));
        QVERIFY(!t.shown("select-mode"));
    }

    void aRefreshingConfigurationPausesRevoking()
    {
        Tab t;
        QVERIFY(t.open(plainVouchers(3)));
        QVERIFY(tapKey(t.window(), "select-mode"));
        QVERIFY(tapKey(t.window(), "voucher-v1"));
        QVERIFY(t.enabled("bulk-revoke"));
        // Holds the configuration reply, so the refresh stays in progress until releaseAll.
        t.f.core.controller.hold("c1", "/proxy/config");
        spawn(t.f.app().refreshProxyConfiguration(), "refresh");
        QVERIFY(spinUntil([&] { return t.f.state().refreshingProxyConfiguration; }));
        // While refreshing, revoking is disabled, but rows can still be toggled.
        QVERIFY(!t.enabled("bulk-revoke"));
        QVERIFY(tapKey(t.window(), "voucher-v2"));
        QVERIFY(byText(t.window(), "2 selected"));
        QVERIFY(tapKey(t.window(), "cancel-select"));
        // After leaving select mode, neither select-mode nor revoke-all is offered until the
        // refresh ends.
        QVERIFY(!t.shown("select-mode"));
        QVERIFY(!t.shown("revoke-all"));
        // The rows stay usable, only without revoking.
        QVERIFY(tapKey(t.window(), "voucher-v3"));
        QCOMPARE(t.opened.size(), 1);
        QVERIFY(!t.opened[0].revoke);
        t.f.core.controller.releaseAll();
        QVERIFY(spinUntil([&] { return !t.f.state().refreshingProxyConfiguration; }));
        QVERIFY(t.shown("select-mode"));
    }

    void loadingStates()
    {
        Tab t;
        // An empty listing shows the empty state, and the title has no count.
        QVERIFY(t.open({}));
        QCOMPARE(t.text("no-vouchers"), QString("No vouchers yet"));
        QVERIFY(!t.shown("print-vouchers"));
        QVERIFY(!t.shown("select-mode"));
        QVERIFY(byText(t.window(), "Vouchers"));

        // Loading with nothing listed: only the indicator.
        t.f.core.controller.hold("c1", vouchersPath("a"));
        QVERIFY(tapKey(t.window(), "refresh-vouchers"));
        QVERIFY(spinUntil([&] { return t.f.state().loadingVouchers; }));
        QVERIFY(t.shown("vouchers-loading"));
        QVERIFY(!t.shown("no-vouchers"));
        QVERIFY(!t.enabled("refresh-vouchers"));
        // The listing is replaced while the request is held, and the rows that appear afterwards
        // are v1 and v2.
        t.listing = plainVouchers(2);
        t.serve(t.listing);
        t.f.core.controller.release("c1", vouchersPath("a"));
        QVERIFY(spinUntil([&] { return !t.f.state().loadingVouchers; }));
        QCOMPARE(t.rowKeys(), QStringList({ "voucher-v1", "voucher-v2" }));

        // A reload with vouchers listed keeps them on screen.
        t.f.core.controller.hold("c1", vouchersPath("a"));
        QVERIFY(tapKey(t.window(), "refresh-vouchers"));
        QVERIFY(spinUntil([&] { return t.f.state().loadingVouchers; }));
        // With rows listed, the reload shows no loading indicator; revoke-all is disabled until
        // loading ends, while select-mode stays enabled.
        QVERIFY(!t.shown("vouchers-loading"));
        QCOMPARE(t.rowKeys(), QStringList({ "voucher-v1", "voucher-v2" }));
        QVERIFY(!t.enabled("refresh-vouchers"));
        QVERIFY(!t.enabled("revoke-all"));
        QVERIFY(t.enabled("select-mode"));
        t.f.core.controller.releaseAll();
        QVERIFY(spinUntil([&] { return !t.f.state().loadingVouchers; }));
        QVERIFY(t.enabled("refresh-vouchers"));
        QVERIFY(t.enabled("revoke-all"));
    }

    void revokeAllAsksFirst_data()
    {
        // Cancel and Revoke are button texts; editor-close is the close button's key, so it is
        // tapped by key.
        QTest::addColumn<QString>("answer"); // the text or key tapped on the confirmation
        QTest::addColumn<bool>("revoked");
        QTest::newRow("cancel") << "Cancel" << false;
        QTest::newRow("close") << "editor-close" << false;
        QTest::newRow("revoke") << "Revoke" << true;
    }

    void revokeAllAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, revoked);
        Tab t;
        QVERIFY(t.open(plainVouchers(7)));
        // Hidden by the search, still part of "all".
        t.search("v3");
        QVERIFY(tapKey(t.window(), "revoke-all"));
        QVERIFY(waitForKey(t.window(), "editor-close"));
        QVERIFY(t.confirming("Revoke all 7 vouchers?"));
        QVERIFY(byText(t.window(), "Every active code will stop working immediately. This cannot be undone."));
        if (answer == "editor-close")
            QVERIFY(tapKey(t.window(), answer));
        else
            QVERIFY(tap(byText(t.window(), answer)));
        QVERIFY(spinUntil([&] { return !t.confirming("Revoke all 7 vouchers?"); }));
        if (revoked) {
            QVERIFY(spinUntil([&] { return t.deletions().size() == 7; }));
            QVERIFY(spinUntil([&] { return t.f.state().allVouchers.isEmpty(); }));
            QCOMPARE(t.text("no-vouchers"), QString("No vouchers yet"));
        } else {
            // Gives a late deletion 50 ms to show up in the request log before checking that none
            // was sent.
            QTest::qWait(50);
            QVERIFY(t.deletions().isEmpty());
            QCOMPARE(t.f.state().allVouchers.size(), 7);
        }
    }

    void bulkRevokeAsksWithTheSelectionThenLeavesSelectMode_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }

    void bulkRevokeAsksWithTheSelectionThenLeavesSelectMode()
    {
        QFETCH(bool, confirm);
        Tab t;
        QVERIFY(t.open(plainVouchers(4)));
        QVERIFY(tapKey(t.window(), "select-mode"));
        QVERIFY(tapKey(t.window(), "voucher-v3"));
        // Chosen as v3 then v1; the deletions below come in list order, v1 then v3.
        QVERIFY(tapKey(t.window(), "voucher-v1"));
        QVERIFY(tapKey(t.window(), "bulk-revoke"));
        QVERIFY(spinUntil([&] { return t.confirming("Revoke 2 vouchers?"); }));
        QVERIFY(byText(t.window(), "These codes will stop working immediately."));
        QVERIFY(tap(byText(t.window(), confirm ? "Revoke" : "Cancel")));
        if (!confirm) {
            QVERIFY(spinUntil([&] { return !t.confirming("Revoke 2 vouchers?"); }));
            QVERIFY(t.deletions().isEmpty());
            QVERIFY(t.tab->viewState().selectMode);
            // Cancelling keeps select mode and both selected vouchers.
            QCOMPARE(t.tab->viewState().selection.size(), 2);
            return;
        }
        // In list order, whatever order they were chosen in.
        QVERIFY(spinUntil([&] { return !t.tab->viewState().selectMode; }));
        QCOMPARE(t.deletions(), QStringList({ t.deletion("v1"), t.deletion("v3") }));
        QCOMPARE(t.rowKeys(), QStringList({ "voucher-v2", "voucher-v4" }));
        QVERIFY(t.shown("refresh-vouchers"));
    }

    void theVoucherDialogsRevokeAsksOverTheList()
    {
        Tab t;
        QList<Listed> vouchers = plainVouchers(2);
        // Its code ABCDE12345 is shown on the confirmation as ABCDE-12345.
        vouchers.append(voucherOf("grouped", "ABCDE12345"));
        QVERIFY(t.open(vouchers));
        QVERIFY(tapKey(t.window(), "voucher-grouped"));
        QCOMPARE(t.opened.size(), 1);
        QCOMPARE(t.opened[0].voucher.id, QString("grouped"));
        QVERIFY(t.opened[0].revoke);

        // What the dialog runs after it has closed.
        t.opened[0].revoke();
        QVERIFY(spinUntil([&] { return t.confirming("Revoke voucher?"); }));
        QVERIFY(byText(t.window(), "Code ABCDE-12345 will stop working immediately."));
        QVERIFY(tap(byText(t.window(), "Revoke")));
        QVERIFY(spinUntil([&] { return t.deletions() == QStringList { t.deletion("grouped") }; }));
        QVERIFY(spinUntil([&] { return t.rowKeys() == QStringList({ "voucher-v1", "voucher-v2" }); }));
    }

    void aRevokeFromTheDialogOfAGoneTabDoesNothing()
    {
        Tab t;
        QVERIFY(t.open(plainVouchers(2)));
        QVERIFY(tapKey(t.window(), "voucher-v1"));
        QCOMPARE(t.opened.size(), 1);
        // A state change hides the tab while its dialog is open.
        t.f.frame()->setContent(new QWidget);
        QVERIFY(spinUntil([&] { return t.tab.isNull(); }));
        // Calling the old dialog's callback after that neither asks nor deletes.
        t.opened[0].revoke();
        QTest::qWait(50);
        QVERIFY(!t.confirming("Revoke voucher?"));
        QVERIFY(t.deletions().isEmpty());
    }

    void printHandsOverTheVisibleVouchersAndNetworks()
    {
        Tab t;
        // Served before the tab opens, so the WiFi networks are loaded and can be handed to
        // printing.
        t.f.core.controller.on("c1", "/sites/a/wifi/broadcasts",
            FakeController::Reply::json(200, R"({"data":[{"id":"w1","name":"Lobby","x_passphrase":"secret1"}]})"));
        QVERIFY(t.open(plainVouchers(7)));
        QVERIFY(spinUntil([&] { return !t.f.state().loadingWifi; }));
        t.search("v5");
        QVERIFY(tapKey(t.window(), "print-vouchers"));
        QCOMPARE(t.printed.size(), 1);
        // Only v5, the voucher the search leaves shown, is handed over.
        QCOMPARE(t.printed[0].first.size(), 1);
        QCOMPARE(t.printed[0].first[0].id, QString("v5"));
        QCOMPARE(t.printed[0].second.size(), t.f.state().visibleWifiNetworks().size());
    }

    void exportWritesTheVisibleVouchers()
    {
        QTemporaryDir dir;
        Tab t;
        QVERIFY(t.open(plainVouchers(7)));
        t.search("v7");
        const QString path = dir.filePath("out.csv");
        t.f.saveDialog->answers = { FakeSaveDialog::path(path) };
        QVERIFY(tapKey(t.window(), "export-vouchers"));
        QVERIFY(spinUntil([&] { return QFile::exists(path); }));
        // The suggested file name carries kNow's date, from the clock seam.
        QCOMPARE(t.f.saveDialog->suggestedNames, QStringList { "vouchers-2026-03-01.csv" });
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Ends with a newline, so the split leaves an empty last part: header, one row, then
        // nothing.
        QCOMPARE(lines.size(), 3); // header, one voucher, the empty end
        // V7000 is the start of the code plain gives v7, V700000000.
        QVERIFY(lines[1].contains("V7000"));
    }

    void aFailedExportShowsNothingAndLogsOneLine()
    {
        Tab t;
        QVERIFY(t.open(plainVouchers(2)));
        // A folder that does not exist, so writing the file fails.
        t.f.saveDialog->answers = { FakeSaveDialog::path("/nonexistent-folder/out.csv") };
        // Exactly this warning, carrying the tab's tag, is expected once.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^voucher CSV export failed \\(vouchers-tab\\)"));
        QVERIFY(tapKey(t.window(), "export-vouchers"));
        QVERIFY(spinUntil([&] { return t.f.saveDialog->suggestedNames.size() == 1; }));
        QTest::qWait(50);
        // No dialog opens for the failure.
        QVERIFY(!t.shown("editor-close"));
        // A cancelled dialog logs nothing.
        QTest::failOnWarning(QRegularExpression("export"));
        QVERIFY(tapKey(t.window(), "export-vouchers"));
        QVERIFY(spinUntil([&] { return t.f.saveDialog->suggestedNames.size() == 2; }));
        QTest::qWait(50);
    }

    void pullingDownAtTheTopReloads_data()
    {
        QTest::addColumn<int>("vouchers");
        QTest::newRow("rows") << 3;
        QTest::newRow("empty state") << 0;
    }

    void pullingDownAtTheTopReloads()
    {
        QFETCH(int, vouchers);
        Tab t;
        QVERIFY(t.open(plainVouchers(vouchers)));
        const int before = t.listings();
        t.f.core.controller.hold("c1", vouchersPath("a"));
        QWidget* viewport = t.list()->viewport();
        const QPoint at = viewport->rect().center();
        // One notch up, 120 units of angle delta, sent over a list already at its top.
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        // One held GET shows the pull started a reload and that the indicator is showing while it
        // waits.
        QVERIFY(spinUntil([&] { return t.f.core.controller.waiting() == 1; }));
        QVERIFY(t.shown("pull-refresh-indicator"));
        QCOMPARE(t.listings(), before + 1);
        t.f.core.controller.releaseAll();
        QVERIFY(spinUntil([&] { return !t.shown("pull-refresh-indicator"); }));
        // Still one more than before after the release: the pull asked for exactly one reload.
        QCOMPARE(t.listings(), before + 1);
    }

    void screenshots()
    {
        QList<Listed> vouchers;
        for (int i = 1; i <= 8; ++i) {
            // Codes are i × 1234567891 mod 9999999999, padded to ten digits: i = 1 gives
            // 1234567891, i = 2 gives 2469135782.
            Listed v = voucherOf(QStringLiteral("s%1").arg(i),
                QStringLiteral("%1").arg(i * 1234567891LL % 9999999999LL, 10, 10, QChar('0')));
            // Ids 3 and 6 are named Voucher; the rest are Room 101, Room 102 and so on.
            v.name = i % 3 ? QStringLiteral("Room %1").arg(100 + i) : QStringLiteral("Voucher");
            v.guestLimit = i % 2 ? 1 : 3;
            v.guestCount = i % 4;
            // Odd ids expire i hours after kNow; s4 expired ten minutes before it, and the other
            // even ids have no expiry.
            if (i % 2)
                v.expiresAt = kNow.addSecs(3600 * i);
            if (i == 4)
                v.expiresAt = kNow.addSecs(-600);
            vouchers.append(v);
        }
        Tab t;
        // A narrow 480 px window for the screenshots.
        QVERIFY(t.open(vouchers, allVoucherScopes, QSize(480, 900)));
        QVERIFY(!grabTo(t.window(), "vouchers-tab").isEmpty());
        QVERIFY(tapKey(t.window(), "select-mode"));
        QVERIFY(tapKey(t.window(), "voucher-s2"));
        QVERIFY(tapKey(t.window(), "voucher-s3"));
        QVERIFY(!grabTo(t.window(), "vouchers-tab-select").isEmpty());
    }
};

QTEST_MAIN(VouchersTabTest)
#include "tst_vouchers_tab.moc"
