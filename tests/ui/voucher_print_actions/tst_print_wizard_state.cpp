// The print wizard's rules, on the plain state without any widget.

#include "l10n/locale_lookup.h"
#include "ui/voucher_print_actions/print_wizard_state.h"

#include <QtTest>

namespace {

// Builds the English localizations, so every expected summary, step name and hint string below is
// English text.
AppLocalizations english()
{
    return lookupAppLocalizations(AppLocale(QStringLiteral("en")));
}

// Only id and code are set and the other fields keep their defaults. Tests can pass the same id
// twice to see how selection treats duplicates.
Voucher voucher(const QString& id, const QString& code)
{
    Voucher v;
    v.id = id;
    v.code = code;
    return v;
}

// The name falls back to the id when none is given, so most rows compare by id. a4Hints passes
// explicit names such as "Guest" because they appear in hint text. A nullopt password means no
// password is stored, and the flags follow in order: guest, manual, open.
WifiNetwork network(const QString& id, std::optional<QString> password, bool guest = false, bool manual = false,
    bool open = false, const QString& name = {})
{
    WifiNetwork n;
    n.id = id;
    n.name = name.isEmpty() ? id : name;
    n.password = std::move(password);
    n.guest = guest;
    n.manual = manual;
    n.open = open;
    return n;
}

// Reduces networks to their ids in list order, so a comparison checks both which networks appear
// and their order.
QStringList ids(const QList<WifiNetwork>& networks)
{
    QStringList out;
    for (const WifiNetwork& n : networks)
        out.append(n.id);
    return out;
}

// Opens a state with count vouchers and no networks. For example, count 3 gives ids v1..v3 with
// codes "1000000001".."1000000003", and count 0 gives an empty list. Other tests rely on opening
// selecting every voucher: a4ReadyWithSelection is ready until it clears the selection.
PrintWizardState withVouchers(int count)
{
    QList<Voucher> list;
    for (int i = 1; i <= count; ++i)
        list.append(voucher(QStringLiteral("v%1").arg(i), QStringLiteral("100000000%1").arg(i)));
    return PrintWizardState::opening(list, {});
}

} // namespace

// Registers QList<WifiNetwork> so it can be a QTest data column in networkChoices_data.
Q_DECLARE_METATYPE(QList<WifiNetwork>)

class TestPrintWizardState : public QObject {
    Q_OBJECT

private slots:
    // Two vouchers share id "a". Removing "a" from selected drops both of them (codes 1 and 3) and
    // leaves codes 2 and 4 in input order. Selection is therefore keyed by id, while
    // selectedVouchers follows the input list rather than the set.
    void selectionKeepsInputOrderAndSharedIds()
    {
        PrintWizardState state = PrintWizardState::opening(
            { voucher("a", "1"), voucher("b", "2"), voucher("a", "3"), voucher("c", "4") }, {});
        QCOMPARE(selectedVouchers(state).size(), 4);
        state.selected.remove(QStringLiteral("a"));
        const QList<Voucher> chosen = selectedVouchers(state);
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen[0].code, QStringLiteral("2"));
        QCOMPARE(chosen[1].code, QStringLiteral("4"));
    }

    // Each row gives the networks, the expected controllerNetworks ids, the a4Networks ids and the
    // firstA4Network id. Without a guest network every network is offered to the controller; once
    // a guest exists, only guest and manual ones are. A network without a password is joinable
    // only if open, so "lab" and "g1" drop out while "cafe" stays. The first choice prefers a
    // guest with join data, then an open network, then a manual one; a plain password network such
    // as "office" is never picked.
    void networkChoices_data()
    {
        QTest::addColumn<QList<WifiNetwork>>("networks");
        QTest::addColumn<QStringList>("controller");
        QTest::addColumn<QStringList>("joinable");
        QTest::addColumn<QString>("first");

        // An empty string stands for "no first network" in the expected column.
        const QString none;
        QTest::newRow("none") << QList<WifiNetwork> {} << QStringList {} << QStringList {} << none;
        QTest::newRow("only non-guest: all of them")
            << QList<WifiNetwork> { network("office", "pw"), network("lab", std::nullopt) }
            << QStringList { "office", "lab" } << QStringList { "office" } << QString();
        QTest::newRow("a guest network: guest and manual only")
            << QList<WifiNetwork> { network("office", "pw"), network("guest", "g", true),
                   network("typed", "t", false, true) }
            << QStringList { "guest", "typed" } << QStringList { "guest", "typed" } << "guest";
        QTest::newRow("first guest with join data")
            << QList<WifiNetwork> { network("g1", std::nullopt, true), network("m", "p", false, true),
                   network("g2", "pw", true) }
            << QStringList { "g1", "m", "g2" } << QStringList { "m", "g2" } << "g2";
        QTest::newRow("no guest: first open without password")
            << QList<WifiNetwork> { network("m", "p", false, true), network("cafe", std::nullopt, false, false, true) }
            << QStringList { "m", "cafe" } << QStringList { "m", "cafe" } << "cafe";
        QTest::newRow("no guest, none open: first manual")
            << QList<WifiNetwork> { network("office", "pw"), network("m", "p", false, true) }
            << QStringList { "office", "m" } << QStringList { "office", "m" } << "m";
    }
    void networkChoices()
    {
        QFETCH(QList<WifiNetwork>, networks);
        QFETCH(QStringList, controller);
        QFETCH(QStringList, joinable);
        QFETCH(QString, first);
        // No vouchers are passed because network choice depends only on the networks handed to
        // opening.
        const PrintWizardState state = PrintWizardState::opening({}, networks);
        QCOMPARE(ids(controllerNetworks(state)), controller);
        QCOMPARE(ids(a4Networks(state)), joinable);
        const std::optional<WifiNetwork> chosen = firstA4Network(state);
        // Maps an absent choice to an empty string so it matches the rows that expect none.
        QCOMPARE(chosen ? chosen->id : QString(), first);
    }

    // The first fixA4Network picks the only candidate, guest "g". After the choice is set to an
    // empty optional, a second call leaves it empty instead of picking again, so an explicit "no
    // network" is kept.
    void a4NetworkIsKeptOnceFixed()
    {
        PrintWizardState state = PrintWizardState::opening({}, { network("g", "pw", true) });
        fixA4Network(state);
        QCOMPARE(a4Network(state)->id, QStringLiteral("g"));
        state.a4Network = std::optional<WifiNetwork>();
        fixA4Network(state);
        QVERIFY(!a4Network(state));
    }

    // Accepted widths run from 30 to 150 mm and heights from 20 to 100 mm, both bounds inclusive.
    // A comma is read as the decimal point, so "89,5" becomes 89.5. Any value outside the range by
    // 0.1 or 0.5 yields no size, as do non-numeric text, an empty field, "inf" and "nan". The w
    // and h columns are read only on valid rows.
    void labelSizes_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::newRow("comma") << "89,5"
                               << "36" << true << 89.5 << 36.0;
        QTest::newRow("lower bounds") << "30"
                                      << "20" << true << 30.0 << 20.0;
        QTest::newRow("upper bounds") << "150"
                                      << "100" << true << 150.0 << 100.0;
        QTest::newRow("narrow") << "29.9"
                                << "36" << false << 0.0 << 0.0;
        QTest::newRow("wide") << "150.5"
                              << "36" << false << 0.0 << 0.0;
        QTest::newRow("low") << "89"
                             << "19" << false << 0.0 << 0.0;
        QTest::newRow("high") << "89"
                              << "100.1" << false << 0.0 << 0.0;
        QTest::newRow("no number") << "abc"
                                   << "36" << false << 0.0 << 0.0;
        QTest::newRow("empty") << ""
                               << "36" << false << 0.0 << 0.0;
        QTest::newRow("infinite") << "inf"
                                  << "36" << false << 0.0 << 0.0;
        QTest::newRow("not a number") << "nan"
                                      << "36" << false << 0.0 << 0.0;
    }
    // Test mode is on, so readiness here turns on the size alone and needs no Wi-Fi fields; see
    // the test-mode row of readiness_data. isReady must agree with whether the size parsed.
    void labelSizes()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(bool, valid);
        PrintWizardState state = withVouchers(1);
        state.labelMode = true;
        state.testMode = true;
        state.widthText = width;
        state.heightText = height;
        const std::optional<VoucherLabelSize> size = labelSize(state);
        QCOMPARE(size.has_value(), valid);
        QCOMPARE(isReady(state), valid);
        if (valid) {
            QFETCH(double, w);
            QFETCH(double, h);
            QCOMPARE(size->widthMm, w);
            QCOMPARE(size->heightMm, h);
        }
        // A sheet's own size counts, whatever the fields hold.
        state.sheetFormat = VoucherSheetFormat::defaultFormat();
        // The default sheet yields 70 × 37 even on rows whose typed size was rejected. These are
        // the dimensions that texts() shows for the first format.
        QCOMPARE(labelSize(state), (VoucherLabelSize { 70, 37 }));
    }

    // In label mode outside test mode, readiness needs four things: a non-blank SSID (spaces alone
    // count as blank), either the open flag or a password, and at least one voucher. Test mode
    // alone makes the state ready even with empty fields and no vouchers.
    void readiness_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("test");
        QTest::addColumn<int>("vouchers");
        QTest::addColumn<bool>("ready");
        QTest::newRow("initial") << ""
                                 << "" << false << false << 2 << false;
        QTest::newRow("ssid without password") << "Guest"
                                               << "" << false << false << 2 << false;
        QTest::newRow("blank ssid") << "   "
                                    << "" << true << false << 2 << false;
        QTest::newRow("open") << "Guest"
                              << "" << true << false << 2 << true;
        QTest::newRow("password") << "Guest"
                                  << "secret" << false << false << 2 << true;
        QTest::newRow("open without vouchers") << "Guest"
                                               << "" << true << false << 0 << false;
        QTest::newRow("test mode, nothing else") << ""
                                                 << "" << false << true << 0 << true;
    }
    // labelReady is checked only outside test mode. It equals ready except when there are zero
    // vouchers, where it is still true, so labelReady covers the label fields and leaves the
    // voucher count to isReady.
    void readiness()
    {
        QFETCH(QString, ssid);
        QFETCH(QString, password);
        QFETCH(bool, open);
        QFETCH(bool, test);
        QFETCH(int, vouchers);
        QFETCH(bool, ready);
        PrintWizardState state = withVouchers(vouchers);
        state.labelMode = true;
        state.ssidText = ssid;
        state.passwordText = password;
        state.openWifi = open;
        state.testMode = test;
        QCOMPARE(isReady(state), ready);
        if (!test)
            QCOMPARE(labelReady(state), ready || vouchers == 0);
    }

    // With QR and Wi-Fi both hidden, no SSID is needed. Showing Wi-Fi makes the empty SSID block
    // readiness. With the QR still hidden, the SSID alone then suffices, with neither password nor
    // open flag, unlike the "ssid without password" row of readiness.
    void readinessFollowsWhatTheLayoutShows()
    {
        PrintWizardState state = withVouchers(1);
        state.labelMode = true;
        state.layout.showQr = false;
        state.layout.showWifi = false;
        QVERIFY(isReady(state));
        state.layout.showWifi = true;
        QVERIFY(!isReady(state));
        state.ssidText = QStringLiteral("Guest");
        QVERIFY(isReady(state));
    }

    // A4 mode is the default, and there readiness needs only a selected voucher. Clearing the
    // selection removes both readiness and the preview. Label test mode brings the preview back
    // with nothing selected, since test mode prints its own sample labels (see testSample).
    void a4ReadyWithSelection()
    {
        PrintWizardState state = withVouchers(1);
        QVERIFY(isReady(state));
        state.selected.clear();
        QVERIFY(!isReady(state));
        QVERIFY(!hasPreview(state));
        state.labelMode = true;
        state.testMode = true;
        QVERIFY(hasPreview(state));
    }

    // sheet indexes VoucherSheetFormat::all(), and -1 keeps individual labels. count is how many
    // sample labels test mode yields: one for individual labels, otherwise a full sheet. That is
    // 24 for the first two formats (3 × 8) and 14 for the third (2 × 7), matching the grids shown
    // in texts().
    void testSample_data()
    {
        QTest::addColumn<int>("sheet"); // -1: individual labels
        QTest::addColumn<int>("count");
        QTest::newRow("individual labels") << -1 << 1;
        QTest::newRow("3474") << 0 << 24;
        QTest::newRow("3475") << 1 << 24;
        QTest::newRow("L7163") << 2 << 14;
    }
    // Test mode ignores the three real vouchers and the SSID "Real". Every label becomes the fixed
    // TEST voucher, the shown Wi-Fi name is "TEST WLAN" and the QR uses the SSID "TEST". Leaving
    // test mode restores the three vouchers and builds the QR from the real SSID. Because openWifi
    // is set, the QR uses T:nopass and carries no password.
    void testSample()
    {
        QFETCH(int, sheet);
        QFETCH(int, count);
        PrintWizardState state = withVouchers(3);
        state.labelMode = true;
        state.testMode = true;
        state.ssidText = QStringLiteral("Real");
        state.openWifi = true;
        if (sheet >= 0)
            state.sheetFormat = VoucherSheetFormat::all()[sheet];
        const QList<Voucher> labels = labelVouchers(state);
        QCOMPARE(labels.size(), count);
        for (const Voucher& v : labels) {
            QCOMPARE(v.id, QStringLiteral("print-test"));
            QCOMPARE(v.code, QStringLiteral("TEST"));
            QCOMPARE(v.name, QStringLiteral("TEST"));
        }
        QCOMPARE(labelWifiName(state), QStringLiteral("TEST WLAN"));
        QCOMPARE(labelQr(state), QStringLiteral("WIFI:T:nopass;S:TEST;;"));
        state.testMode = false;
        QCOMPARE(labelVouchers(state).size(), 3);
        QCOMPARE(labelWifiName(state), QStringLiteral("Real"));
        QCOMPARE(labelQr(state), QStringLiteral("WIFI:T:nopass;S:Real;;"));
    }

    // sheetLabel joins the name, the columns × rows grid and the label width × height in mm,
    // separated by middle dots. templateSizeText keeps one decimal even for a whole number (89 →
    // "89.0"), while millimetreText drops a zero fraction (70 → "70").
    void texts()
    {
        const QList<VoucherSheetFormat> formats = VoucherSheetFormat::all();
        QCOMPARE(
            sheetLabel(formats[0]), QStringLiteral("Avery Zweckform 3474 \u00B7 3 \u00D7 8 \u00B7 70 \u00D7 37 mm"));
        QCOMPARE(
            sheetLabel(formats[1]), QStringLiteral("Avery Zweckform 3475 \u00B7 3 \u00D7 8 \u00B7 70 \u00D7 36 mm"));
        QCOMPARE(sheetLabel(formats[2]),
            QStringLiteral("Avery Zweckform L7163 \u00B7 2 \u00D7 7 \u00B7 99.1 \u00D7 38.1 mm"));
        QCOMPARE(templateSizeText(89), QStringLiteral("89.0"));
        QCOMPARE(templateSizeText(38.1), QStringLiteral("38.1"));
        QCOMPARE(templateSizeText(99.1), QStringLiteral("99.1"));
        QCOMPARE(millimetreText(70), QStringLiteral("70"));
    }

    // A4 mode shows the selection count followed by "A4" and ignores test mode. Label mode repeats
    // the width and height texts exactly as typed ("89,50", "036") instead of the parsed numbers.
    // Test mode replaces the count with "Test label", and a sheet format replaces the size with
    // its sheetLabel.
    void summary_data()
    {
        QTest::addColumn<bool>("label");
        QTest::addColumn<bool>("test");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QString>("expected");
        QTest::newRow("A4") << false << false << -1 << QStringLiteral("3 vouchers selected \u00B7 A4");
        QTest::newRow("A4 ignores test mode") << false << true << -1 << QStringLiteral("3 vouchers selected \u00B7 A4");
        QTest::newRow("labels as typed") << true << false << -1
                                         << QStringLiteral("3 vouchers selected \u00B7 89,50 \u00D7 036 mm");
        QTest::newRow("test label") << true << true << -1 << QStringLiteral("Test label \u00B7 89,50 \u00D7 036 mm");
        QTest::newRow("sheet") << true << false << 2
                               << QStringLiteral("3 vouchers selected \u00B7 Avery Zweckform L7163 \u00B7 2 \u00D7 7 "
                                                 "\u00B7 99.1 \u00D7 38.1 mm");
    }
    void summary()
    {
        QFETCH(bool, label);
        QFETCH(bool, test);
        QFETCH(int, sheet);
        QFETCH(QString, expected);
        // Three vouchers give "3 vouchers selected". The size fields are set on every row, A4 rows
        // included, and the A4 rows show that they do not reach the A4 summary.
        PrintWizardState state = withVouchers(3);
        state.labelMode = label;
        state.testMode = test;
        state.widthText = QStringLiteral("89,50");
        state.heightText = QStringLiteral("036");
        if (sheet >= 0)
            state.sheetFormat = VoucherSheetFormat::all()[sheet];
        QCOMPARE(summaryLine(state, english()), expected);
    }

    // A4 mode has two steps, and label mode inserts "Set up" between them. Step 2 sits at position
    // 1 in A4 mode and at position 2 in label mode, landing on "Preview & output" both times. So
    // step counts over the three-step list, and stepPosition maps it onto the steps shown.
    void steps()
    {
        const AppLocalizations l10n = english();
        PrintWizardState state = withVouchers(1);
        QCOMPARE(stepNames(state, l10n), (QStringList { "Format", "Preview & output" }));
        state.step = 2;
        QCOMPARE(stepPosition(state), 1);
        state.labelMode = true;
        QCOMPARE(stepNames(state, l10n), (QStringList { "Format", "Set up", "Preview & output" }));
        QCOMPARE(stepPosition(state), 2);
    }

    // With no joinable network ("office" has no password and is not open), the hint is the setup
    // hint. With a guest network, the first choice is "Guest" and the on-hint names it. Picking
    // the second joinable network names "Lobby" in the English wording, and an explicitly empty
    // choice gives the off-hint.
    void a4Hints()
    {
        const AppLocalizations l10n = english();
        PrintWizardState none = PrintWizardState::opening({}, { network("office", std::nullopt) });
        QCOMPARE(a4QrHint(none, l10n), l10n.printQrSetupHint());
        PrintWizardState state = PrintWizardState::opening({},
            { network("g", "pw", true, false, false, "Guest"),
                network("m", std::nullopt, false, true, true, "Lobby") });
        QCOMPARE(a4QrHint(state, l10n), l10n.printQrOnHint(QStringLiteral("Guest")));
        // Index 1 is "Lobby", which is joinable without a password because it is open.
        state.a4Network = std::optional<WifiNetwork>(a4Networks(state)[1]);
        QCOMPARE(a4QrHint(state, l10n), QStringLiteral("Scanning joins Lobby."));
        state.a4Network = std::optional<WifiNetwork>();
        QCOMPARE(a4QrHint(state, l10n), l10n.printQrOffHint());
    }

    // The identity changes with each thing the preview draws: the chosen A4 network, having none,
    // label mode, the typed width, the sheet format and test mode. The opening choice here is "g",
    // the first of two guests.
    void previewIdentityFollowsWhatTheDocumentShows()
    {
        PrintWizardState state = PrintWizardState::opening({}, { network("g", "pw", true), network("h", "pw", true) });
        const PreviewIdentity a4 = previewIdentity(state);
        QCOMPARE(a4.mode, PreviewMode::a4);
        QCOMPARE(a4.a4NetworkId, QStringLiteral("g"));
        // state.networks[1] is "h", so the identity now carries a different a4NetworkId.
        state.a4Network = std::optional<WifiNetwork>(state.networks[1]);
        QVERIFY(previewIdentity(state) != a4);
        state.a4Network = std::optional<WifiNetwork>();
        const PreviewIdentity noNetwork = previewIdentity(state);
        QVERIFY(!noNetwork.a4NetworkId);
        QVERIFY(noNetwork != a4);

        state.labelMode = true;
        const PreviewIdentity labels = previewIdentity(state);
        QCOMPARE(labels.mode, PreviewMode::label);
        state.widthText = QStringLiteral("54");
        const PreviewIdentity narrower = previewIdentity(state);
        QVERIFY(narrower != labels);
        state.sheetFormat = VoucherSheetFormat::all()[0];
        const PreviewIdentity sheet3474 = previewIdentity(state);
        state.sheetFormat = VoucherSheetFormat::all()[1];
        QVERIFY(previewIdentity(state) != sheet3474);
        state.testMode = true;
        QCOMPARE(previewIdentity(state).mode, PreviewMode::test);
        // A sheet named like an absent part still differs from no sheet at all.
        PreviewIdentity named = narrower;
        named.sheetName = QString();
        QVERIFY(named != narrower);
    }
};

// The state is plain data, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPrintWizardState)
#include "tst_print_wizard_state.moc"
