/*
 * Exercises the voucher create form against a fake controller: validation as the user types, the
 * JSON body of the create request, quick presets and their proxy limits, disabling while the app
 * is busy, the site select, the count slider, stored and synced settings, saving validity presets,
 * managed profiles, the result card, keyboard use, scrolling and lazy loading. Tab bundles a
 * UiFixture with the tab; settings must be stored before open, which registers a one-voucher POST
 * reply, mounts and shows the tab and waits for it to finish loading. lastCreate and creates read
 * back what the fake controller received, and createAndWait taps a button and waits for exactly
 * one more create to finish.
 */
#include "support/spin_until.h"
#include "support/ui/filled_scroll_areas.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "support/voucher_replies.h"

#include "l10n/voucher_labels.h"
#include "ui/screens/create_tab/create_tab.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/theme.h"
#include "ui/widgets/theme_holder.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

using namespace testsupport;

namespace {

// The quick buttons shown when neither stored nor managed presets exist; each key is "quick-"
// followed by the preset's label.
const QStringList defaultQuickKeys { "quick-1-hour guest", "quick-Day pass", "quick-Week pass",
    "quick-Conference · 5" };

// A create tab as the window's content, over the fixture's real controller.
struct Tab {
    UiFixture f;
    CreateTab* tab = nullptr;

    // Stored settings go in before the tab opens, so its first load reads them.
    void store(const QString& key, const QString& value) { f.core.settingsValues->values.insert(key, value); }

    bool open(QSize size = QSize(720, 900))
    {
        // Every tab opened this way gets a create reply with the single voucher n1.
        f.core.controller.on("c1", "POST", vouchersPath("a"), FakeController::Reply::json(200, vouchersJson({ "n1" })));
        tab = new CreateTab(f.context());
        f.frame()->setContent(tab);
        if (!f.show(size))
            return false;
        // Loading ends when the quick buttons are there (a managed profile may have none).
        return spinUntil([&] { return !quickKeys().isEmpty() || byKey(window(), "managed-name-input"); });
    }

    QWidget* window() const { return f.window(); }
    QWidget* key(const QString& k) const { return byKey(window(), k); }
    bool shown(const QString& k) const { return key(k) != nullptr; }
    QString text(const QString& k) const
    {
        // Labels, line edits and kit buttons each expose their text differently; anything else, or
        // a missing key, gives a placeholder naming the key.
        QWidget* w = key(k);
        if (auto* label = qobject_cast<QLabel*>(w))
            return label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            return edit->text();
        if (auto* button = qobject_cast<KitButton*>(w))
            return button->caption();
        return QStringLiteral("<missing %1>").arg(k);
    }
    // A missing widget counts as disabled.
    bool enabled(const QString& k) const { return key(k) && key(k)->isEnabled(); }
    bool checked(const QString& k) const
    {
        auto* button = qobject_cast<QAbstractButton*>(key(k));
        return button && button->isChecked();
    }
    QStringList quickKeys() const { return keysOnScreen(window()).filter(QRegularExpression("^quick-")); }

    void type(const QString& k, const QString& value)
    {
        auto* edit = qobject_cast<QLineEdit*>(key(k));
        QVERIFY2(edit, qPrintable(k));
        // The field is cleared first so that an empty value really leaves it empty. Typing through
        // key events makes the tab's own text handling run.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, value);
    }

    // The body of the last create the controller received; an empty object when there was none.
    Json lastCreate() const
    {
        // Requests are scanned newest first, so the body of the latest create wins.
        for (qsizetype i = f.core.controller.received.size() - 1; i >= 0; --i) {
            const HttpRequest& request = f.core.controller.received.at(i);
            if (request.method == "POST" && request.url.path().endsWith(vouchersPath("a")))
                return Json::parse(request.body.toStdString());
        }
        return Json::object();
    }
    int creates() const
    {
        // Counts recorded request lines of the form "POST …vouchers", which the fake controller
        // keeps apart from the full request list.
        return int(f.core.controller.requests.filter(QRegularExpression("^POST .*vouchers$")).size());
    }
    bool createAndWait(const QString& button)
    {
        const int before = creates();
        if (!tapKey(window(), button))
            return false;
        // Waiting for both the extra request and the end of `creating` ensures the reply has been
        // handled before the caller inspects the result.
        return spinUntil([&] { return creates() == before + 1 && !f.state().creating; });
    }
};

QByteArray presetsJson(const QList<VoucherPreset>& presets)
{
    // Stored presets use the app's own encoding, so the tab reads them as it would read real
    // settings.
    return encodeVoucherPresets(presets).toUtf8();
}

// Only the two limits are set; every other field of the shape keeps its default.
ProxyConfigurationShape limits(qint64 maxCount, qint64 maxValidity)
{
    ProxyConfigurationShape shape;
    shape.maxVouchersPerRequest = maxCount;
    shape.maxValidityMinutes = maxValidity;
    return shape;
}

} // namespace

class CreateTabTest : public QObject {
    Q_OBJECT
private slots:
    // Only the cards paint over the window's background.
    void nothingBehindTheCardsPaints()
    {
        Tab t;
        QVERIFY(t.f.connectPlain());
        QVERIFY(t.open());
        // An empty list means no scroll area fills its own background.
        QCOMPARE(filledScrollAreas(t.window()), QStringList());
    }

    void validationFollowsTheTyping_data()
    {
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("errorKey");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("creatable");

        // Without proxy limits, rates must lie in 2–100000 kbit/s and custom validity in 1–1000000
        // minutes.
        const QString rates = "Must be between 2 and 100000 kbit/s.";
        const QString minutes = "Must be between 1 and 1000000 min.";
        QTest::newRow("data not a number") << false << "data-input"
                                           << "abc"
                                           << "data-input-error"
                                           << "Numbers only." << false;
        QTest::newRow("download below its range") << false << "rx-input"
                                                  << "1"
                                                  << "rx-input-error" << rates << false;
        // A 20-digit number is still digits, so it fails on range, not on "Numbers only".
        QTest::newRow("upload too large for any number") << false << "tx-input"
                                                         << "99999999999999999999"
                                                         << "tx-input-error" << rates << false;
        // The optional limits may stay empty: no error, and create stays enabled.
        QTest::newRow("data empty") << false << "data-input"
                                    << ""
                                    << ""
                                    << "" << true;
        // Surrounding spaces are trimmed, and 100000 sits at the top of the range, so it is
        // accepted.
        QTest::newRow("upload in range") << false << "tx-input"
                                         << " 100000 "
                                         << ""
                                         << "" << true;
        // Guests have no error label among those checked; 0 and 10000 only disable create, while
        // 9999 is still allowed.
        QTest::newRow("no guests") << false << "guests-input"
                                   << "0"
                                   << ""
                                   << "" << false;
        QTest::newRow("too many guests") << false << "guests-input"
                                         << "10000"
                                         << ""
                                         << "" << false;
        QTest::newRow("most guests") << false << "guests-input"
                                     << "9999"
                                     << ""
                                     << "" << true;
        // Custom validity is required, so an empty field gives the range error.
        QTest::newRow("custom empty") << true << "minutes-input"
                                      << ""
                                      << "minutes-input-error" << minutes << false;
        QTest::newRow("custom zero") << true << "minutes-input"
                                     << "0"
                                     << "minutes-input-error" << minutes << false;
        QTest::newRow("custom text") << true << "minutes-input"
                                     << "abc"
                                     << "minutes-input-error" << minutes << false;
        QTest::newRow("custom in range") << true << "minutes-input"
                                         << "90"
                                         << ""
                                         << "" << true;
    }

    void validationFollowsTheTyping()
    {
        QFETCH(bool, custom);
        QFETCH(QString, input);
        QFETCH(QString, value);
        QFETCH(QString, errorKey);
        QFETCH(QString, error);
        QFETCH(bool, creatable);

        Tab t;
        QVERIFY(t.f.connectPlain());
        QVERIFY(t.open());
        QVERIFY(t.enabled("create-button"));
        if (custom)
            QVERIFY(tapKey(t.window(), "preset-custom"));
        t.type(input, value);

        // Exactly the expected error label is shown, or none at all.
        const QStringList errorKeys { "data-input-error", "rx-input-error", "tx-input-error", "minutes-input-error" };
        for (const QString& k : errorKeys)
            QCOMPARE(t.shown(k), k == errorKey);
        if (!errorKey.isEmpty())
            QCOMPARE(t.text(errorKey), error);
        QCOMPARE(t.enabled("create-button"), creatable);
        // The custom-duration hint appears only while the typed minutes are valid.
        if (custom)
            QCOMPARE(t.shown("custom-duration-hint"), creatable);
    }

    void customMinutesAboveTheLimitKeepTheirDurationHint()
    {
        Tab t;
        // This proxy allows at most 20 vouchers per request and 10080 minutes of validity.
        QVERIFY(t.f.connectProxy(proxyConfigurationJson({ "a" }, allVoucherScopes, limits(20, 10080))));
        QVERIFY(t.open());
        QVERIFY(tapKey(t.window(), "preset-custom"));
        t.type("minutes-input", "20000");
        QCOMPARE(t.text("minutes-input-error"), "Must be between 1 and 10080 min.");
        // The hint keeps reading out the typed 20000 minutes even though the value is rejected.
        QCOMPARE(t.text("custom-duration-hint"), formatMinutes(t.f.context().l10n(), 20000));
        QVERIFY(!t.enabled("create-button"));
    }

    void theRequestCarriesTheFormAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("limits"); // data, download, upload
        QTest::addColumn<QByteArray>("expected");

        // A blank name falls back to "Voucher", and empty limit fields are left out of the body.
        // The bodies are compared byte for byte, so key order is part of what is expected.
        QTest::newRow("blank name") << "" << QStringList { "", "", "" }
                                    << QByteArray(R"({"name":"Voucher","count":1,"timeLimitMinutes":60,)"
                                                  R"("authorizedGuestLimit":1})");
        QTest::newRow("all-space name") << "   " << QStringList { "", "", "" }
                                        << QByteArray(R"({"name":"Voucher","count":1,"timeLimitMinutes":60,)"
                                                      R"("authorizedGuestLimit":1})");
        QTest::newRow("name trimmed, limits in their fields")
            << " Lobby " << QStringList { "500", "2000", "1000" }
            << QByteArray(R"({"name":"Lobby","count":1,"timeLimitMinutes":60,"authorizedGuestLimit":1,)"
                          R"("dataUsageLimitMBytes":500,"rxRateLimitKbps":2000,"txRateLimitKbps":1000})");
        QTest::newRow("only the upload limit") << "Bar" << QStringList { "", "", "64" }
                                               << QByteArray(R"({"name":"Bar","count":1,"timeLimitMinutes":60,)"
                                                             R"("authorizedGuestLimit":1,"txRateLimitKbps":64})");
    }

    void theRequestCarriesTheFormAsTyped()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, limits);
        QFETCH(QByteArray, expected);

        Tab t;
        QVERIFY(t.f.connectPlain());
        QVERIFY(t.open());
        t.type("name-input", name);
        t.type("data-input", limits[0]);
        t.type("rx-input", limits[1]);
        t.type("tx-input", limits[2]);
        QVERIFY(t.createAndWait("create-button"));
        QCOMPARE(QByteArray::fromStdString(t.lastCreate().dump()), expected);
    }

    void aQuickPresetSendsItsOwnLabelAndNoLimits()
    {
        Tab t;
        QVERIFY(t.f.connectPlain());
        QVERIFY(t.open());
        QCOMPARE(t.quickKeys(), defaultQuickKeys);
        t.type("name-input", "Lobby");
        t.type("data-input", "500");
        // The typed name and data limit are ignored: the preset sends its own label, 1440 minutes
        // and 5 guests, and no limits.
        QVERIFY(t.createAndWait("quick-Conference · 5"));
        QCOMPARE(QByteArray::fromStdString(t.lastCreate().dump()),
            QByteArray(R"({"name":"Conference · 5","count":1,"timeLimitMinutes":1440,"authorizedGuestLimit":5})"));
    }

    void quickButtonsStayWithinTheProxyLimits()
    {
        Tab t;
        // With limits of 5 and 10080, Month's 43200 minutes exceed the validity limit. Batch
        // differs from Small only in its last value, 10, which is past the limit of 5.
        t.store("voucher_presets",
            presetsJson({ { "Small", 60, 1, 1 }, { "Batch", 60, 1, 10 }, { "Month", 43200, 1, 1 } }));
        QVERIFY(t.f.connectProxy(proxyConfigurationJson({ "a" }, allVoucherScopes, limits(5, 10080))));
        QVERIFY(t.open());
        QCOMPARE(t.quickKeys(), QStringList({ "quick-Small", "quick-Batch", "quick-Month" }));
        QVERIFY(t.enabled("quick-Small"));
        QVERIFY(!t.enabled("quick-Batch"));
        QVERIFY(!t.enabled("quick-Month"));
    }

    void nothingCreatesWhileTheStateIsInTheWay_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("creating") << "creating";
        QTest::newRow("refreshing the configuration") << "refreshing";
        QTest::newRow("configuration error") << "configuration error";
        QTest::newRow("connecting") << "connecting";
    }

    void nothingCreatesWhileTheStateIsInTheWay()
    {
        QFETCH(QString, situation);
        Tab t;
        const QByteArray config = proxyConfigurationJson({ "a" }, allVoucherScopes);
        QVERIFY(t.f.connectProxy(config));
        QVERIFY(t.open());
        QVERIFY(t.enabled("create-button"));
        for (const QString& k : t.quickKeys())
            QVERIFY2(t.enabled(k), qPrintable(k));

        std::shared_ptr<Pending<bool>> running;
        if (situation == "creating") {
            // Holding the create POST keeps the state in `creating` until the hold is released.
            t.f.core.controller.hold("c1", vouchersPath("a"));
            QVERIFY(tapKey(t.window(), "create-button"));
            QVERIFY(spinUntil([&] { return t.f.state().creating; }));
            QCOMPARE(t.text("create-button"), "Creating…");
        } else if (situation == "refreshing") {
            t.f.core.controller.hold("c1", "/proxy/config");
            // The held config request keeps the refresh task running while the buttons are
            // checked.
            running = startVoid(t.f.app().refreshProxyConfiguration());
            QVERIFY(t.f.state().refreshingProxyConfiguration);
        } else if (situation == "configuration error") {
            // A 404 from the config endpoint leaves the app in a configuration-error state.
            t.f.core.controller.on("c1", "/proxy/config", FakeController::Reply::json(404, "{}"));
            runTask(t.f.app().refreshProxyConfiguration());
            QVERIFY(t.f.state().proxyConfigurationError);
        } else {
            t.f.core.controller.hold("c2", "/proxy/info");
            // Connecting to a second controller whose info request is held keeps the state in
            // `connecting`.
            running = startVoid(t.f.app().connect("c2", "key-2", true, "Other"));
            QVERIFY(t.f.state().connecting);
        }
        QVERIFY(!t.enabled("create-button"));
        for (const QString& k : t.quickKeys())
            QVERIFY2(!t.enabled(k), qPrintable(k));
        // Only creating changes the button's caption.
        if (situation != "creating")
            QCOMPARE(t.text("create-button"), "Create voucher");
        // Releasing every hold lets the running tasks end before the fixture is torn down.
        t.f.core.controller.releaseAll();
        QVERIFY(spinUntil([&] {
            return !t.f.state().creating && !t.f.state().refreshingProxyConfiguration && !t.f.state().connecting;
        }));
    }

    void theSiteSelectListsTheSitesByName()
    {
        Tab one;
        QVERIFY(one.f.connectPlain({ "a" }));
        QVERIFY(one.open());
        // With a single site there is nothing to choose, and no select is shown.
        QVERIFY(!one.shown("site-select"));

        Tab t;
        t.f.core.controller.on("c1", "/sites",
            FakeController::Reply::json(
                200, R"({"data":[{"id":"a","name":"Lobby site"},{"id":"b","name":"Terrace site"}]})"));
        t.f.core.controller.on("c1", vouchersPath("b"), FakeController::Reply::json(200, vouchersJson({})));
        // The site is chosen before the tab opens, so the select starts on that site's name.
        runTask(t.f.app().connect("c1", "key-1", false, "Office"));
        t.f.app().selectSite(t.f.state().sites.first());
        QVERIFY(t.open());
        QCOMPARE(t.text("site-select"), "Lobby site");
        QVERIFY(tapKey(t.window(), "site-select"));
        QWidget* terrace = byText(t.window(), "Terrace site");
        QVERIFY(terrace);
        QVERIFY(tap(terrace));
        QCOMPARE(t.f.state().selectedSite->id, "b");
        QCOMPARE(t.text("site-select"), "Terrace site");
    }

    void theCountSliderSpansTheAllowedCount()
    {
        Tab single;
        QVERIFY(single.f.connectProxy(proxyConfigurationJson({ "a" }, allVoucherScopes, limits(1, 10080))));
        QVERIFY(single.open());
        auto* slider = qobject_cast<QSlider*>(single.key("count-slider"));
        QVERIFY(slider);
        // With a maximum of one voucher the slider is disabled, yet the count reads 1 and create
        // is still allowed.
        QVERIFY(!slider->isEnabled());
        QCOMPARE(single.text("count-value"), "1");
        QVERIFY(single.enabled("create-button"));

        Tab t;
        QVERIFY(t.f.connectProxy(proxyConfigurationJson({ "a" }, allVoucherScopes, limits(5, 10080))));
        QVERIFY(t.open());
        slider = qobject_cast<QSlider*>(t.key("count-slider"));
        QVERIFY(slider->isEnabled());
        QCOMPARE(slider->minimum(), 1);
        QCOMPARE(slider->maximum(), 5);
        QCOMPARE(slider->singleStep(), 1);
        slider->setFocus();
        // End jumps to the maximum of 5 and Left steps down one, so the create that follows must
        // send 4.
        QTest::keyClick(slider, Qt::Key_End);
        QCOMPARE(t.text("count-value"), "5");
        QTest::keyClick(slider, Qt::Key_Left);
        QCOMPARE(t.text("count-value"), "4");
        QVERIFY(t.createAndWait("create-button"));
        QCOMPARE(t.lastCreate()["count"].get<qint64>(), qint64(4));
    }

    // A press on the track jumps there and goes on as a drag: the scenario driver's drag starts
    // at the slider's centre.
    void aPressOnTheTrackJumpsThereAndDrags()
    {
        Tab t;
        QVERIFY(t.f.connectPlain());
        QVERIFY(t.open());
        auto* slider = qobject_cast<QSlider*>(t.key("count-slider"));
        QVERIFY(slider);
        QCOMPARE(slider->minimum(), 1);
        // A plain connection allows 1–20 vouchers.
        QCOMPARE(slider->maximum(), 20);
        QCOMPARE(slider->value(), 1);
        // Where the driver presses: the middle of its box.
        const QPoint centre(slider->width() / 2, slider->height() / 2);
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, centre);
        // The centre of the track is about halfway along 1–20, that is 1 + 19 × 0.5 = 10.5, which
        // the slider lands on as 11.
        QCOMPARE(slider->value(), 11);
        QCOMPARE(t.text("count-value"), "11");
        for (int step = 1; step <= 6; ++step) {
            // Six moves take the pointer a further 35% of the width, to about 85% along: 1 + 19 ×
            // 0.85 ≈ 17. The check accepts 16 to allow for the handle's margins.
            const QPointF at = centre + QPointF(step * slider->width() * 0.35 / 6, 0);
            QMouseEvent move(
                QEvent::MouseMove, at, slider->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(slider, &move);
        }
        const int dragged = slider->value();
        QVERIFY2(dragged >= 16, qPrintable(QString::number(dragged)));
        // The release comes at the cursor's position mapped back into the slider, and the label
        // must keep the dragged value.
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, slider->mapFromGlobal(QCursor::pos()));
        QCOMPARE(t.text("count-value"), QString::number(dragged));

        // The track-jumping style still draws the groove and the handle, not only the ticks, in
        // both themes: pixels in neither the colour behind it nor the ticks' muted one.
        for (const Theme* theme : { &Theme::light(), &Theme::dark() }) {
            t.f.context().theme().setTheme(*theme);
            const QImage drawn = slider->grab().toImage();
            // The top-right corner pixel is taken as the colour behind the slider.
            const QRgb behind = drawn.pixel(drawn.width() - 1, 0);
            int painted = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    const QRgb pixel = drawn.pixel(x, y);
                    painted += pixel != behind && pixel != theme->mutedForeground.rgb();
                }
            }
            // More differing pixels than one row's worth of width shows that a groove and a handle
            // were drawn, not a thin line.
            QVERIFY2(painted > slider->width(), qPrintable(QString::number(painted)));
        }
    }

    void storedSettingsShapeTheForm()
    {
        Tab plain;
        // A stored custom minute count fills the custom field, while the default 60-minute chip is
        // checked.
        plain.store("last_custom_minutes", "45");
        QVERIFY(plain.f.connectPlain());
        QVERIFY(plain.open());
        QCOMPARE(plain.quickKeys(), defaultQuickKeys);
        QVERIFY(plain.checked("preset-60"));
        QVERIFY(!plain.shown("minutes-input"));
        QVERIFY(tapKey(plain.window(), "preset-custom"));
        QCOMPARE(plain.text("minutes-input"), "45");

        // Every stored validity lies beyond what the proxy allows.
        Tab limited;
        // Both stored validities exceed 10080, so neither chip shows. The form falls back to
        // custom, filled with the limit itself.
        limited.store("validity_presets_minutes", "20000,30000");
        QVERIFY(limited.f.connectProxy(proxyConfigurationJson({ "a" }, allVoucherScopes, limits(20, 10080))));
        QVERIFY(limited.open());
        QVERIFY(spinUntil([&] { return limited.shown("minutes-input"); }));
        QVERIFY(limited.checked("preset-custom"));
        QVERIFY(!limited.shown("preset-20000"));
        QCOMPARE(limited.text("minutes-input"), "10080");
    }

    void syncedSettingsReloadInPlace()
    {
        Tab t;
        QVERIFY(t.f.connectPlain());
        QVERIFY(t.open());
        t.type("name-input", "Kept");
        t.type("data-input", "5");
        QVERIFY(tapKey(t.window(), "preset-custom"));
        // With nothing stored, the custom field starts at 120.
        QCOMPARE(t.text("minutes-input"), "120");
        auto* name = t.key("name-input");

        t.store("voucher_presets", presetsJson({ { "Synced", 30, 1, 1 } }));
        t.store("validity_presets_minutes", "30,45");
        t.store("last_custom_minutes", "77");
        // Bumping the applied-settings signal makes the tab reload presets in place. The name
        // field stays the same widget, and typed values survive.
        t.f.core.settingsApplied->bump();
        QVERIFY(spinUntil([&] { return t.quickKeys() == QStringList { "quick-Synced" }; }));
        QVERIFY(t.shown("preset-45"));
        // Because custom is selected, the synced last custom value replaces what the field showed.
        QCOMPARE(t.text("minutes-input"), "77");
        QVERIFY(t.checked("preset-custom"));
        QCOMPARE(t.key("name-input"), name);
        QCOMPARE(t.text("name-input"), "Kept");
        QCOMPARE(t.text("data-input"), "5");
    }

    void saveAsPresetAddsTheChip()
    {
        Tab t;
        QVERIFY(t.f.connectPlain());
        QVERIFY(t.open());
        QVERIFY(tapKey(t.window(), "preset-custom"));
        t.type("minutes-input", "90");
        QVERIFY(t.enabled("save-preset"));
        QVERIFY(tapKey(t.window(), "save-preset"));
        QVERIFY(spinUntil([&] { return t.shown("preset-90"); }));
        QVERIFY(t.checked("preset-90"));
        QVERIFY(!t.checked("preset-custom"));
        QVERIFY(!t.shown("minutes-input"));
        // The saved 90 joins the default validities in ascending order.
        QCOMPARE(t.f.core.settingsValues->values.value("validity_presets_minutes"), "30,60,90,1440");
    }

    void aSavedPresetBeyondTheEighthIsStillUsed()
    {
        Tab t;
        // Eight saved validities fill the chips; saving a ninth adds no chip and stores nothing,
        // but the typed 90 is still what the create sends.
        t.store("validity_presets_minutes", "1,2,3,4,5,6,7,8");
        QVERIFY(t.f.connectPlain());
        QVERIFY(t.open());
        QVERIFY(spinUntil([&] { return t.shown("preset-8"); }));
        QVERIFY(tapKey(t.window(), "preset-custom"));
        t.type("minutes-input", "90");
        QVERIFY(tapKey(t.window(), "save-preset"));
        QVERIFY(spinUntil([&] { return !t.shown("minutes-input"); }));
        QVERIFY(!t.shown("preset-90"));
        QCOMPARE(t.f.core.settingsValues->values.value("validity_presets_minutes"), "1,2,3,4,5,6,7,8");
        for (int minutes = 1; minutes <= 8; ++minutes)
            QVERIFY(!t.checked(QString("preset-%1").arg(minutes)));
        QVERIFY(t.createAndWait("create-button"));
        QCOMPARE(t.lastCreate()["timeLimitMinutes"].get<qint64>(), qint64(90));
    }

    void aFailedPresetWriteChangesNothing()
    {
        Tab t;
        QVERIFY(t.f.connectPlain());
        QVERIFY(t.open());
        QVERIFY(tapKey(t.window(), "preset-custom"));
        t.type("minutes-input", "90");
        const QStringList before = keysOnScreen(t.window());
        // The next settings write fails, so the screen, the selection and the stored values must
        // all stay as they were.
        t.f.core.settingsValues->failNext("write", "disk full");
        QVERIFY(tapKey(t.window(), "save-preset"));
        // Once the write attempt is recorded, a short wait gives the tab time to react before the
        // screen is compared.
        QVERIFY(spinUntil([&] { return t.f.core.settingsValues->calls.filter("validity_presets").size() > 0; }));
        QTest::qWait(20);
        QCOMPARE(keysOnScreen(t.window()), before);
        QVERIFY(t.checked("preset-custom"));
        QVERIFY(!t.f.core.settingsValues->values.contains("validity_presets_minutes"));
    }

    void customMinutesAreRememberedOnlyWithoutAManagedProfile()
    {
        Tab plain;
        QVERIFY(plain.f.connectPlain());
        QVERIFY(plain.open());
        QVERIFY(tapKey(plain.window(), "preset-custom"));
        plain.type("minutes-input", "95");
        QVERIFY(plain.createAndWait("create-button"));
        // Without a managed profile, a create with custom minutes stores them as the last custom
        // value.
        QVERIFY(spinUntil([&] { return plain.f.core.settingsValues->values.value("last_custom_minutes") == "95"; }));

        ProxyConfigurationShape shape;
        shape.managed = true;
        // A managed profile supplies the quick buttons, and its minutes (120 and 240) become the
        // validity chips, replacing the default 60. Stored presets, saving a preset and
        // remembering custom minutes all drop away.
        shape.presets = { { "Lobby", 120, 1, 1 }, { "Meeting", 240, 2, 1 }, { "Lobby long", 120, 1, 2 } };
        Tab t;
        t.store("voucher_presets", presetsJson({ { "Stored", 30, 1, 1 } }));
        QVERIFY(t.f.connectProxy(proxyConfigurationJson({ "a" }, allVoucherScopes, shape)));
        QVERIFY(t.open());
        QCOMPARE(t.quickKeys(), QStringList({ "quick-Lobby", "quick-Meeting", "quick-Lobby long" }));
        QVERIFY(t.checked("preset-120"));
        QVERIFY(t.shown("preset-240"));
        QVERIFY(!t.shown("preset-60"));
        QVERIFY(tapKey(t.window(), "preset-custom"));
        QVERIFY(!t.shown("save-preset"));
        t.type("minutes-input", "95");
        QVERIFY(t.createAndWait("create-button"));
        QTest::qWait(20);
        QVERIFY(!t.f.core.settingsValues->values.contains("last_custom_minutes"));
        // The stored voucher presets are not even read while a managed profile is active.
        QVERIFY(t.f.core.settingsValues->calls.filter("read voucher_presets").isEmpty());
    }

    void theResultCardStaysUntilCreateAnotherReturnsTheForm()
    {
        Tab t;
        QVERIFY(t.f.connectProxy(proxyConfigurationJson({ "a" }, allVoucherScopes, limits(5, 10080))));
        // The tab is opened by hand here so that this two-voucher reply is used instead of the one
        // open() would register.
        t.f.core.controller.on("c1", "POST", vouchersPath("a"),
            FakeController::Reply::json(
                200, R"({"data":[{"id":"n1","code":"1234567890"},{"id":"n2","code":"ABCDE12345"}]})"));
        t.tab = new CreateTab(t.f.context());
        t.f.frame()->setContent(t.tab);
        QVERIFY(t.f.show(QSize(720, 900)));
        QVERIFY(spinUntil([&] { return !t.quickKeys().isEmpty(); }));
        t.type("name-input", "Lobby");
        t.type("rx-input", "512");
        QVERIFY(tapKey(t.window(), "preset-1440"));
        auto* slider = qobject_cast<QSlider*>(t.key("count-slider"));
        // The count is set on the slider directly, and the form must remember it after "create
        // another".
        slider->setValue(2);
        QVERIFY(tapKey(t.window(), "create-button"));
        QVERIFY(spinUntil([&] { return !t.f.state().created.isEmpty(); }));

        QVERIFY(t.shown("create-another"));
        QVERIFY(!t.shown("create-button"));
        QVERIFY(byText(t.window(), "2 vouchers created"));
        // The first created voucher becomes the primary code, grouped in fives; the second is
        // listed as a further code.
        QCOMPARE(t.text("primary-code"), "12345-67890");
        QVERIFY(byText(t.window(), "ABCDE-12345"));
        // The created vouchers go to the print wizard from here.
        QVERIFY(waitForKey(t.window(), "open-print-wizard"));
        QVERIFY(tapKey(t.window(), "open-print-wizard"));
        QVERIFY(waitForKey(t.window(), "print-format-a4"));
        QVERIFY(byText(t.window(), "2 vouchers selected"));
        // The print wizard is closed and waited out before the form is brought back.
        QVERIFY(tapKey(t.window(), "editor-close"));
        QVERIFY(spinUntil([&] { return !byKey(t.window(), "print-format-a4"); }));
        QVERIFY(tapKey(t.window(), "create-another"));
        QVERIFY(t.f.state().created.isEmpty());
        QVERIFY(!t.shown("create-another"));
        // Going back keeps the name, the download limit, the validity chip and the count.
        QCOMPARE(t.text("name-input"), "Lobby");
        QCOMPARE(t.text("rx-input"), "512");
        QVERIFY(t.checked("preset-1440"));
        QCOMPARE(t.text("count-value"), "2");
    }

    void theKeyboardReachesTheChipsAndEnterCreates()
    {
        Tab t;
        QVERIFY(t.f.connectPlain());
        QVERIFY(t.open());
        const QStringList chips = keysOnScreen(t.window()).filter(QRegularExpression("^preset-"));
        QVERIFY(chips.size() >= 3);
        auto* name = qobject_cast<QLineEdit*>(t.key("name-input"));
        name->setFocus(Qt::TabFocusReason);
        // From the name, past the site select where there is one, to the first chip.
        QWidget* focused = name;
        // At most three Tab presses are needed; one more is taken only when a site select sits
        // between the name and the chips.
        for (int i = 0; i < 3 && !chips.contains(focused->objectName()); ++i) {
            QTest::keyClick(focused, Qt::Key_Tab);
            focused = QApplication::focusWidget();
        }
        QCOMPARE(focused->objectName(), chips.first());
        // Keyboard focus shows the focus ring.
        QVERIFY(qobject_cast<KitButton*>(focused)->focusRingShown());
        QTest::keyClick(focused, Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget()->objectName(), chips.at(1));
        QVERIFY(qobject_cast<KitButton*>(QApplication::focusWidget())->focusRingShown());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget()->objectName(), chips.first());
        // Down moves to the next chip, as Right did, and Space checks it, unchecking the first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(t.checked(chips.at(1)));
        QVERIFY(!t.checked(chips.first()));

        // Enter in a field runs Create only while it is enabled.
        t.type("guests-input", "0");
        QVERIFY(!t.enabled("create-button"));
        // Return while create is disabled sends nothing; after 50 ms no create has been recorded.
        QTest::keyClick(t.key("guests-input"), Qt::Key_Return);
        QTest::qWait(50);
        QCOMPARE(t.creates(), 0);
        t.type("guests-input", "2");
        t.type("name-input", "Lobby");
        // Return in the name field creates once the form is valid, with the typed name and 2
        // guests.
        QTest::keyClick(t.key("name-input"), Qt::Key_Return);
        QVERIFY(spinUntil([&] { return t.creates() == 1 && !t.f.state().creating; }));
        QCOMPARE(QString::fromStdString(t.lastCreate()["name"].get<std::string>()), QString("Lobby"));
        QCOMPARE(t.lastCreate()["authorizedGuestLimit"].get<int>(), 2);
    }

    void theResultOpensFromItsTop()
    {
        Tab t;
        QVERIFY(t.f.connectPlain());
        // A short window makes the form scroll, so the result card can be checked to open at the
        // top.
        QVERIFY(t.open(QSize(720, 520)));
        QScrollBar* bar = t.tab->verticalScrollBar();
        // The wait lets layout give the form a scroll range before the bar is moved to the bottom.
        QVERIFY(spinUntil([&] { return bar->maximum() > 200; }));
        bar->setValue(bar->maximum());
        QVERIFY(tap(t.key("create-button")));
        QVERIFY(spinUntil([&] { return !t.f.state().created.isEmpty(); }));
        QVERIFY(t.shown("create-another"));
        QCOMPARE(bar->value(), 0);
    }

    void theWifiNetworksLoadAfterTheFirstFrame()
    {
        Tab t;
        QVERIFY(t.f.connectPlain());
        // Wi-Fi requests are counted before the tab opens, so only requests sent after it was
        // shown make the count grow.
        const auto wifiRequests = [&] { return t.f.core.controller.requests.filter("wifi").size(); };
        const qsizetype before = wifiRequests();
        QVERIFY(t.open());
        QVERIFY(spinUntil([&] { return wifiRequests() > before; }));
    }

    void screenshot()
    {
        Tab t;
        QVERIFY(t.f.connectPlain({ "a", "b" }));
        QVERIFY(t.open(QSize(460, 1400)));
        QVERIFY(tapKey(t.window(), "preset-custom"));
        // Two sites, the custom field and an invalid data value put the site select, the minutes
        // input and an error label into the screenshot.
        t.type("data-input", "abc");
        QVERIFY(!grabTo(t.f.window(), "create-tab").isEmpty());
    }
};

QTEST_MAIN(CreateTabTest)
#include "tst_create_tab.moc"
