// The print wizard as the user goes through it: in the window, over the scripted print service,
// the save-dialog fake and templates in memory.

#include "storage/label_template_store.h"
#include "support/fake_key_value_store.h"
#include "support/pdf_tools.h"
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/ui/gated_print_service.h"
#include "support/ui/pending_task.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/voucher_print_actions/format_card.h"
#include "ui/voucher_print_actions/page_preview.h"
#include "ui/voucher_print_actions/print_template_store.h"
#include "ui/voucher_print_actions/print_wizard.h"
#include "ui/voucher_print_actions/step_markers.h"
#include "ui/voucher_print_actions/voucher_print_actions.h"
#include "ui/widgets/button_label.h"
#include "ui/widgets/editor_scaffold.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_check_box.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/theme_holder.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace testsupport;

namespace {

// Drives the voucher print wizard step by step as a user would, in a shown window, with the print
// service replaced by a gated, scripted fake, label templates kept in a fake key-value store and
// saves caught by the fixture's save-dialog fake. Each test builds a Harness, which registers
// those fakes before opening the sheet and waits for the format cards, so every test starts on
// step 0 with A4 selected. Its helpers find widgets by object-name key, tap them after pending
// events run, and read PrintWizardState, so checks cover both widgets and state. Closing and
// opening the fake's gates holds an output or printer query in flight, and kBusy is the caption
// the output button shows meanwhile.
const QString kBusy = QStringLiteral("Preparing \u2026");

// Builds count vouchers with ids v1..vN and codes 1234500000 + i, so voucher 1 has code
// 1234500001; a count of zero or less gives an empty list.
QList<Voucher> vouchers(int count)
{
    QList<Voucher> list;
    for (int i = 1; i <= count; ++i) {
        Voucher v;
        v.id = QStringLiteral("v%1").arg(i);
        v.code = QString::number(1234500000LL + i);
        v.name = QStringLiteral("Lobby");
        v.timeLimitMinutes = 1440;
        list.append(v);
    }
    return list;
}

// Builds one network for the wizard's network list; manual and open default to false, and
// std::nullopt leaves the network without a password. The tests combine guest, manual, open and
// password to decide which networks the wizard offers for QR codes and the Wi-Fi picker.
WifiNetwork network(const QString& id, const QString& name, std::optional<QString> password, bool guest,
    bool manual = false, bool open = false)
{
    WifiNetwork n;
    n.id = id;
    n.name = name;
    n.password = std::move(password);
    n.guest = guest;
    n.manual = manual;
    n.open = open;
    return n;
}

// Owns the window fixture and the fakes for one test. The printer and template store are shared
// pointers, so a test can still script the printer and seed templates after the registry holds
// them. open holds the pending result of showVoucherPrintSheet; its done flag turns true once the
// wizard closes.
class Harness {
public:
    UiFixture ui;
    std::shared_ptr<GatedPrintService> printer = std::make_shared<GatedPrintService>();
    std::shared_ptr<FakeKeyValueStore> kv = std::make_shared<FakeKeyValueStore>();
    // Built over kv, so saved templates live only in memory for this test.
    std::shared_ptr<LabelTemplateStore> templates = std::make_shared<LabelTemplateStore>(kv);
    std::shared_ptr<Pending<bool>> open;

    // The overrides must be registered before showVoucherPrintSheet runs, or the wizard would
    // resolve the normal providers. The constructor returns once the A4 card is on screen, so each
    // test begins on the format step; by default there are two vouchers and no networks.
    explicit Harness(QList<Voucher> list = vouchers(2), QList<WifiNetwork> networks = {})
    {
        ui.registry.overrideWithValue<PrintService>(printServiceProvider, printer);
        ui.registry.overrideWithValue(printLabelTemplatesProvider, templates);
        ui.show(QSize(560, 900));
        open = startVoid(showVoucherPrintSheet(ui.frame(), std::move(list), std::move(networks)));
        waitForKey(window(), QStringLiteral("print-format-a4"));
    }

    QWidget* window() const { return ui.window(); }
    // Looks the wizard up on every call instead of keeping a pointer; findChild gives nullptr once
    // no PrintWizard is left in the window.
    PrintWizard* wizard() const { return window()->findChild<PrintWizard*>(); }
    const PrintWizardState& state() const { return wizard()->state(); }
    QWidget* key(const QString& name) const { return byKey(window(), name); }
    // After the layouts of a step just entered have settled, as a user's press would be.
    bool tap(const QString& name) const
    {
        QCoreApplication::processEvents();
        return tapKey(window(), name);
    }
    bool enabled(const QString& name) const
    {
        QWidget* widget = key(name);
        // A key with no widget counts as disabled, so asking about a button of a step that is not
        // shown reads false.
        return widget && widget->isEnabled();
    }
    void type(const QString& name, const QString& text) const
    {
        auto* edit = qobject_cast<QLineEdit*>(key(name));
        QVERIFY2(edit, qPrintable(name));
        // Selecting first makes the typed text replace the field, e.g. a width of "89" becomes
        // "29.9" rather than "8929.9".
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void choose(const QString& select, const QString& value) const
    {
        QVERIFY(tap(select));
        // Options open as widgets keyed select-value, e.g. "label-sheet-format-2"; if it never
        // appears, the failure message lists every key on screen.
        QVERIFY2(waitForKey(window(), select + u'-' + value), qPrintable(keysOnScreen(window()).join(u' ')));
        QVERIFY(tap(select + u'-' + value));
    }
    QString outputCaption() const
    {
        // Takes the caption of the first output button that exists, in this order; with none of
        // them on screen it returns an empty string.
        for (const char* name : { "print-button", "print-label-button", "test-label-button" }) {
            if (auto* button = qobject_cast<KitButton*>(key(QString::fromLatin1(name))))
                return button->buttonLabel()->label()->text();
        }
        return {};
    }
    QList<FormatCard*> selectedCards() const
    {
        QList<FormatCard*> selected;
        for (FormatCard* card : window()->findChildren<FormatCard*>()) {
            // Only visible cards count, so a card that is selected but hidden is left out of the
            // result.
            if (card->isVisible() && card->isSelected())
                selected.append(card);
        }
        return selected;
    }
    // Goes from the format step to the review step in the given format, ready to print.
    void reviewLabels(bool sheet, bool test = false)
    {
        QVERIFY(tap(sheet ? "print-format-sheet" : "print-format-label"));
        QVERIFY(tap("print-next"));
        QVERIFY(waitForKey(window(), "print-test-mode"));
        // Test mode needs neither vouchers nor Wi-Fi; otherwise an SSID plus the open-network
        // switch makes the setup ready without a password.
        if (test) {
            QVERIFY(tap("print-test-mode"));
        } else {
            type("label-ssid", "Guest House");
            QVERIFY(tap("label-open-wifi"));
        }
        QVERIFY(enabled("print-next"));
        QVERIFY(tap("print-next"));
        // Review is step index 2 with both the two- and three-step bars, since the A4 path also
        // lands on 2 after a single next.
        QCOMPARE(state().step, 2);
    }
    bool previewSettled() const
    {
        PagePreview* preview = wizard()->preview();
        // Settled means a preview exists and has at least one page; with no voucher selected there
        // is no preview at all.
        return preview && preview->pageCount() > 0;
    }
    void closeAlert() const
    {
        // The alert's button is found by its visible text, so this needs exactly the "OK" caption
        // on screen.
        QWidget* ok = byText(window(), QStringLiteral("OK"));
        QVERIFY(ok);
        QVERIFY(testsupport::tap(ok));
    }
};

} // namespace

class TestPrintWizard : public QObject {
    Q_OBJECT

private slots:
    // Builds VoucherPrintActions directly with no Harness, so no fakes are registered; the test
    // only checks the button and that it opens the wizard.
    void theButtonOpensTheWizard()
    {
        UiFixture ui;
        ui.show(QSize(560, 700));
        auto* actions = new VoucherPrintActions(ui.context(), vouchers(1), {});
        ui.frame()->setContent(actions);
        auto* button = qobject_cast<KitButton*>(waitForKey(ui.window(), "open-print-wizard"));
        QVERIFY(button);
        QCOMPARE(button->height(), 56);
        QCOMPARE(button->buttonLabel()->label()->text(), QStringLiteral("Print & export"));
        QVERIFY(tap(button));
        QVERIFY(waitForKey(ui.window(), "print-format-a4"));
        auto* scaffold = ui.window()->findChild<EditorScaffold*>();
        QCOMPARE(scaffold->titleLabel()->text(), QStringLiteral("Print & export"));
        // Saves a screenshot of the window under this name.
        grabTo(ui.window(), "print-wizard-format");
    }

    void formatCardsAndSelection()
    {
        Harness h(vouchers(5));
        // A4 is the card selected when the wizard opens.
        QCOMPARE(h.selectedCards().size(), 1);
        QCOMPARE(h.selectedCards().first()->objectName(), QStringLiteral("print-format-a4"));
        QVERIFY(h.tap("print-format-sheet"));
        QCOMPARE(h.selectedCards().size(), 1);
        // Picking sheets sets a default sheet format at once, before the set-up step.
        QCOMPARE(h.state().sheetFormat->name, QStringLiteral("Avery Zweckform 3474"));
        // Announced as buttons with their selected state.
        QAccessibleInterface* sheetCard = QAccessible::queryAccessibleInterface(h.key("print-format-sheet"));
        QAccessibleInterface* a4Card = QAccessible::queryAccessibleInterface(h.key("print-format-a4"));
        QCOMPARE(sheetCard->role(), QAccessible::Button);
        QVERIFY(sheetCard->state().checked);
        QVERIFY(!a4Card->state().checked);
        QCOMPARE(sheetCard->text(QAccessible::Name), QStringLiteral("Label sheets (Avery Zweckform)"));
        QVERIFY(h.tap("print-format-label"));
        QCOMPARE(h.selectedCards().size(), 1);
        // Switching to single labels clears the sheet format and keeps the wizard on the format
        // step.
        QVERIFY(!h.state().sheetFormat);
        QCOMPARE(h.state().step, 0);

        QVERIFY(byText(h.window(), "5 vouchers selected"));
        // The voucher checkboxes exist only after the selection header is opened.
        QVERIFY(!h.key("print-select-v1"));
        QVERIFY(h.tap("print-selection"));
        for (int i = 1; i <= 5; ++i)
            QVERIFY(qobject_cast<QCheckBox*>(h.key(QStringLiteral("print-select-v%1").arg(i)))->isChecked());
        // Code 1234500001 is shown as two groups of five digits joined by a hyphen.
        QCOMPARE(qobject_cast<QCheckBox*>(h.key("print-select-v1"))->text(), QStringLiteral("12345-00001"));
        QVERIFY(h.tap("print-select-v2"));
        QVERIFY(h.tap("print-select-v4"));
        // Unticking two of the five vouchers leaves three.
        QVERIFY(byText(h.window(), "3 vouchers selected"));
        QVERIFY(!qobject_cast<QCheckBox*>(h.key("print-select-v2"))->isChecked());
    }

    void theStepBarFollowsTheChosenFormatAtOnce_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("individual labels")
            << "print-format-label" << QStringList { "1. Format", "2. Set up", "3. Preview" };
        QTest::newRow("label sheets") << "print-format-sheet" << QStringList { "1. Format", "2. Set up", "3. Preview" };
        // A4 skips the set-up step, so its bar has two markers while labels and sheets have three.
        QTest::newRow("back to the A4 sheet") << "print-format-a4" << QStringList { "1. Format", "2. Preview" };
    }
    void theStepBarFollowsTheChosenFormatAtOnce()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, steps);
        Harness h;
        // For the A4 row the wizard first leaves A4, so the tap back onto A4 is a real change of
        // format.
        if (format == "print-format-a4")
            QVERIFY(h.tap("print-format-label"));
        QVERIFY(h.tap(format));
        QCOMPARE(h.state().step, 0);
        auto* markers = h.window()->findChild<StepMarkers*>();
        QCOMPARE(markers->count(), steps.size());
        for (int i = 0; i < steps.size(); ++i)
            QCOMPARE(qobject_cast<QLabel*>(h.key(QStringLiteral("print-step-%1").arg(i)))->text(), steps.at(i));
        // One marker past the last must not exist, so stale markers from a longer bar would fail
        // here.
        QVERIFY(!h.key(QStringLiteral("print-step-%1").arg(steps.size())));
        if (format == "print-format-label")
            grabTo(h.window(), "print-wizard-label-steps");
    }

    void theSelectionOpensWithATurningChevronAndKitCheckBoxes()
    {
        Harness h(vouchers(3));
        auto* header = qobject_cast<KitButton*>(h.key("print-selection"));
        QCOMPARE(header->buttonLabel()->icon()->name(), QStringLiteral("chevron-right"));
        QVERIFY(h.tap("print-selection"));
        QCOMPARE(header->buttonLabel()->icon()->name(), QStringLiteral("chevron-down"));
        auto* row = qobject_cast<KitCheckBox*>(h.key("print-select-v1"));
        QVERIFY(row);
        QVERIFY(row->isChecked());
        // A tick in the primary colour on its box.
        const QImage drawn = row->grab().toImage();
        const QColor primary = ThemeHolder::of(row).primary;
        int filled = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < KitCheckBox::kBoxSize; ++x)
                filled += drawn.pixelColor(x, y).rgb() == primary.rgb();
        QVERIFY2(filled > 100, qPrintable(QString::number(filled)));
        QVERIFY(h.tap("print-select-v1"));
        QVERIFY(!row->isChecked());
        QVERIFY(byText(h.window(), "2 vouchers selected"));
        QVERIFY(h.tap("print-selection"));
        QCOMPARE(header->buttonLabel()->icon()->name(), QStringLiteral("chevron-right"));
    }

    void leavingSheetsForgetsTheSheet()
    {
        Harness h;
        QVERIFY(h.tap("print-format-sheet"));
        QVERIFY(h.tap("print-next"));
        QVERIFY(waitForKey(h.window(), "label-sheet-format"));
        // Sheets fix the label size, so the set-up step has no width field.
        QVERIFY(!h.key("label-width"));
        // Option "2" of the sheet list is L7163, whose caption gives 2 × 7 labels of 99.1 × 38.1
        // mm.
        h.choose("label-sheet-format", "2");
        QCOMPARE(h.state().sheetFormat->name, QStringLiteral("Avery Zweckform L7163"));
        QCOMPARE(qobject_cast<KitSelect*>(h.key("label-sheet-format"))->caption(),
            QStringLiteral("Avery Zweckform L7163 \u00B7 2 \u00D7 7 \u00B7 99.1 \u00D7 38.1 mm"));
        QVERIFY(h.tap("print-back"));
        QVERIFY(h.tap("print-format-sheet")); // still sheets: the choice stays
        QCOMPARE(h.state().sheetFormat->name, QStringLiteral("Avery Zweckform L7163"));
        // Passing through single labels and back resets the sheet to the default, unlike staying
        // on sheets.
        QVERIFY(h.tap("print-format-label"));
        QVERIFY(h.tap("print-format-sheet"));
        QCOMPARE(h.state().sheetFormat->name, QStringLiteral("Avery Zweckform 3474"));
    }

    void a4Navigation()
    {
        Harness h(vouchers(2));
        // The A4 next button already names the preview, since A4 has no set-up step.
        QCOMPARE(qobject_cast<KitButton*>(h.key("print-next"))->caption(), QStringLiteral("Preview & output"));
        QVERIFY(h.tap("print-next"));
        QCOMPARE(h.state().step, 2);
        QCOMPARE(h.window()->findChild<StepMarkers*>()->count(), 2);
        QVERIFY(byText(h.window(), "2. Preview"));
        QVERIFY(h.key("print-button"));
        // Preview building is asynchronous, so the test waits up to ten seconds for the first
        // page.
        QVERIFY(QTest::qWaitFor([&] { return h.previewSettled(); }, 10000));
        QTest::qWait(300); // the view draws its pages a moment after loading
        grabTo(h.window(), "print-wizard-a4-review");
        QVERIFY(h.tap("print-back"));
        QCOMPARE(h.state().step, 0);
        // A back request at the first step closes the wizard.
        h.ui.context().navigator().popRoute();
        // The pending result completing shows the wizard really closed.
        QVERIFY(QTest::qWaitFor([&] { return h.open->done; }, 5000));
    }

    void labelNavigationAndReadiness()
    {
        Harness h(vouchers(2));
        QVERIFY(h.tap("print-format-label"));
        QCOMPARE(qobject_cast<KitButton*>(h.key("print-next"))->caption(), QStringLiteral("Set up label"));
        QVERIFY(h.tap("print-next"));
        QCOMPARE(h.window()->findChild<StepMarkers*>()->count(), 3);
        QVERIFY(h.key("label-wifi-required"));
        // With no SSID and no test mode the next button stays disabled.
        QVERIFY(!h.enabled("print-next"));
        h.type("label-ssid", "Guest House");
        QVERIFY(!h.enabled("print-next"));
        // Marking the network open removes the password field and the Wi-Fi warning, so an SSID
        // alone is enough.
        QVERIFY(h.tap("label-open-wifi"));
        QVERIFY(!h.key("label-wifi-password"));
        QVERIFY(!h.key("label-wifi-required"));
        QVERIFY(h.enabled("print-next"));
        // Turning open off brings the password field back; with a password typed the setup is
        // ready again.
        QVERIFY(h.tap("label-open-wifi"));
        h.type("label-wifi-password", "secret");
        QVERIFY(h.enabled("print-next"));
        grabTo(h.window(), "print-wizard-label-setup");

        // A width of 29.9 mm is rejected with a size warning and blocks next, while 89,5 shows
        // that a comma decimal is accepted.
        h.type("label-width", "29.9");
        QVERIFY(h.key("label-size-invalid"));
        QVERIFY(!h.enabled("print-next"));
        h.type("label-width", "89,5");
        QVERIFY(!h.key("label-size-invalid"));
        QVERIFY(h.enabled("print-next"));

        QVERIFY(h.tap("print-next"));
        QCOMPARE(h.state().step, 2);
        // The summary keeps the width as typed and the default height of 36 mm.
        QVERIFY(byText(h.window(), QStringLiteral("2 vouchers selected \u00B7 89,5 \u00D7 36 mm")));
        // Single labels are printed only; no save-PDF button is offered.
        QVERIFY(!h.key("save-pdf-button"));
        QVERIFY(h.key("print-label-button"));
        QVERIFY(QTest::qWaitFor([&] { return h.previewSettled(); }, 10000));
        // Two vouchers give two pages, one label per page.
        QCOMPARE(h.wizard()->preview()->pageCount(), 2);
        QTest::qWait(300);
        grabTo(h.window(), "print-wizard-label-review");
        // Back requests step back one at a time, then close.
        h.ui.context().navigator().popRoute();
        QCOMPARE(h.state().step, 1);
        h.ui.context().navigator().popRoute();
        QCOMPARE(h.state().step, 0);
        // Stepping back keeps the label mode and the typed SSID.
        QVERIFY(h.state().labelMode);
        QCOMPARE(h.state().ssidText, QStringLiteral("Guest House"));
    }

    void testModeIsReadyWithoutVouchersOrWifi()
    {
        Harness h(vouchers(1));
        QVERIFY(h.tap("print-selection"));
        // Unticking the only voucher leaves none selected.
        QVERIFY(h.tap("print-select-v1"));
        QVERIFY(h.tap("print-format-label"));
        QVERIFY(h.tap("print-next"));
        QVERIFY(!h.enabled("print-next"));
        QVERIFY(byText(h.window(), "Select at least one voucher to preview."));
        QVERIFY(h.tap("print-test-mode"));
        // Test mode hides the Wi-Fi fields and makes the step ready even with no voucher.
        QVERIFY(!h.key("label-ssid"));
        QVERIFY(h.enabled("print-next"));
        QVERIFY(h.tap("print-next"));
        QVERIFY(h.key("test-label-button"));
        QCOMPARE(h.outputCaption(), QStringLiteral("Print test label"));
        // The test label uses the default 89 × 36 mm size.
        QVERIFY(byText(h.window(), QStringLiteral("Test label \u00B7 89 \u00D7 36 mm")));
        QVERIFY(QTest::qWaitFor([&] { return h.previewSettled(); }, 10000));
    }

    void controllerNetworkFillsTheWifi()
    {
        Harness h(vouchers(1),
            { network("n1", "Office", QStringLiteral("office-pw"), false),
                network("n2", "Guest", QStringLiteral("guest-pw"), true),
                network("n3", "Cafe", std::nullopt, false, true, true) });
        QVERIFY(h.tap("print-format-label"));
        QVERIFY(h.tap("print-next"));
        auto* select = qobject_cast<KitSelect*>(h.key("label-controller-wifi"));
        QVERIFY(select);
        // Of the three networks, the office one is left out because a guest network exists,
        // leaving Guest and Cafe.
        QCOMPARE(select->options().size(), 2); // a guest network hides the office one
        // Nothing is picked at first, so the SSID field starts empty.
        QVERIFY(!select->value());
        // Option "1" is the open manual network, so choosing it fills the SSID and sets open
        // Wi-Fi.
        h.choose("label-controller-wifi", "1");
        QCOMPARE(h.state().ssidText, QStringLiteral("Cafe"));
        QVERIFY(h.state().openWifi);
        QVERIFY(!h.key("label-wifi-password"));
        QCOMPARE(qobject_cast<QLineEdit*>(h.key("label-ssid"))->text(), QStringLiteral("Cafe"));
        // Option "0" is the guest network; its password fills the field and open is cleared.
        h.choose("label-controller-wifi", "0");
        QVERIFY(!h.state().openWifi);
        QCOMPARE(qobject_cast<QLineEdit*>(h.key("label-wifi-password"))->text(), QStringLiteral("guest-pw"));
        QVERIFY(h.enabled("print-next"));
    }

    void noNetworksNoDropDown()
    {
        Harness h;
        QVERIFY(h.tap("print-format-label"));
        QVERIFY(h.tap("print-next"));
        // Without networks no picker is shown, and the SSID is typed by hand.
        QVERIFY(!h.key("label-controller-wifi"));
        QVERIFY(h.key("label-ssid"));
    }

    void chipsAndTemplates()
    {
        Harness h;
        // The template is saved after the wizard opened; the template select turns enabled once
        // templates have loaded, which is waited for below.
        runTask(h.templates->save({ LabelTemplate {
            "Desk", 89, 36, VoucherLabelLayout {}.copyWith({ .heading = QStringLiteral("Welcome") }) } }));
        QVERIFY(h.tap("print-format-label"));
        QVERIFY(h.tap("print-next"));
        // A size chip writes its numbers into both fields and marks itself checked while the other
        // chip is cleared.
        QVERIFY(h.tap("label-size-54x25"));
        QCOMPARE(qobject_cast<QLineEdit*>(h.key("label-width"))->text(), QStringLiteral("54"));
        QCOMPARE(qobject_cast<QLineEdit*>(h.key("label-height"))->text(), QStringLiteral("25"));
        QVERIFY(qobject_cast<KitButton*>(h.key("label-size-54x25"))->isChecked());
        QVERIFY(!qobject_cast<KitButton*>(h.key("label-size-89x36"))->isChecked());

        QVERIFY(h.tap("layout-editor-toggle"));
        QVERIFY(waitForKey(h.window(), "layout-heading"));
        QVERIFY(spinUntil([&] { return qobject_cast<KitSelect*>(h.key("layout-templates"))->isEnabled(); }));
        h.choose("layout-templates", "Desk");
        // A template writes its size with one decimal, and 89.0 × 36.0 still checks the matching
        // 89x36 chip.
        QCOMPARE(qobject_cast<QLineEdit*>(h.key("label-width"))->text(), QStringLiteral("89.0"));
        QCOMPARE(qobject_cast<QLineEdit*>(h.key("label-height"))->text(), QStringLiteral("36.0"));
        QVERIFY(qobject_cast<KitButton*>(h.key("label-size-89x36"))->isChecked());
        QCOMPARE(h.state().layout.heading, QStringLiteral("Welcome"));
        // Applying one template raises the layout version to 1, which the rebuilt editor uses to
        // show the template's heading.
        QCOMPARE(h.state().layoutVersion, 1);
        // A fresh editor shows the template's heading.
        QCOMPARE(qobject_cast<QLineEdit*>(h.key("layout-heading"))->text(), QStringLiteral("Welcome"));
    }

    void aTemplateOnSheetsChangesOnlyTheLayout()
    {
        Harness h;
        runTask(h.templates->save({ LabelTemplate {
            "Wide", 120, 50, VoucherLabelLayout {}.copyWith({ .footer = QStringLiteral("Bye") }) } }));
        QVERIFY(h.tap("print-format-sheet"));
        QVERIFY(h.tap("print-next"));
        QVERIFY(spinUntil([&] { return qobject_cast<KitSelect*>(h.key("layout-templates"))->isEnabled(); }));
        h.choose("layout-templates", "Wide");
        QCOMPARE(h.state().layout.footer, QStringLiteral("Bye"));
        // On sheets the template's 120 × 50 size is ignored and the width and height texts keep 89
        // and 36.
        QCOMPARE(h.state().widthText, QStringLiteral("89"));
        QCOMPARE(h.state().heightText, QStringLiteral("36"));
        grabTo(h.window(), "print-wizard-sheet-setup");
    }

    void a4QrSection()
    {
        Harness h(vouchers(1),
            { network("g", "Guest", QStringLiteral("pw"), true),
                network("m", "Lobby", std::nullopt, false, true, true) });
        QVERIFY(h.tap("print-next"));
        auto* select = qobject_cast<KitSelect*>(h.key("a4-qr-network"));
        QVERIFY(select);
        QCOMPARE(select->options().first().text, QStringLiteral("No QR code"));
        // The guest network is preselected for the QR code, behind the "No QR code" option at the
        // top.
        QCOMPARE(select->caption(), QStringLiteral("Guest"));
        auto hint = [&] { return qobject_cast<QLabel*>(h.key("a4-qr-hint"))->text(); };
        QVERIFY(hint().startsWith(QStringLiteral("Scanning joins Guest. The QR code contains its password")));
        QVERIFY(QTest::qWaitFor([&] { return h.previewSettled(); }, 10000));
        // QPointer turns null once the old preview is deleted, which the checks below rely on.
        QPointer<PagePreview> first = h.wizard()->preview();
        h.choose("a4-qr-network", "1");
        QCOMPARE(hint(), QStringLiteral("Scanning joins Lobby."));
        // Choosing another network builds a new preview and destroys the old one.
        QVERIFY(h.wizard()->preview() != first.data()); // another network, another preview
        QVERIFY(!first);
        // The no-QR option is keyed "none" rather than by index.
        h.choose("a4-qr-network", "none");
        QCOMPARE(hint(), h.ui.context().l10n().printQrOffHint());
        // Going back and returning keeps the user's choice.
        QVERIFY(h.tap("print-back"));
        QVERIFY(h.tap("print-next"));
        QCOMPARE(qobject_cast<KitSelect*>(h.key("a4-qr-network"))->caption(), QStringLiteral("No QR code"));
    }

    void a4WithoutJoinableNetworks()
    {
        // A network with no password that is neither guest nor open gives nothing to join, so no
        // QR picker is shown and a set-up hint takes its place.
        Harness h(vouchers(1), { network("o", "Office", std::nullopt, false) });
        QVERIFY(h.tap("print-next"));
        QVERIFY(!h.key("a4-qr-network"));
        QCOMPARE(qobject_cast<QLabel*>(h.key("a4-qr-hint"))->text(), h.ui.context().l10n().printQrSetupHint());
    }

    void a4WithoutSelection()
    {
        Harness h(vouchers(1));
        QVERIFY(h.tap("print-selection"));
        QVERIFY(h.tap("print-select-v1"));
        // On A4, next stays enabled with no voucher selected; the review step then shows the
        // message and no preview.
        QVERIFY(h.enabled("print-next"));
        QVERIFY(h.tap("print-next"));
        QVERIFY(byText(h.window(), "Select at least one voucher to preview."));
        QVERIFY(!h.wizard()->preview());
        QVERIFY(!h.enabled("print-button"));
        QVERIFY(!h.enabled("save-pdf-button"));
        // The printer check needs no vouchers, so it stays enabled.
        QVERIFY(h.enabled("check-printers-button"));
    }

    void outputs_data()
    {
        QTest::addColumn<QString>("format"); // "a4", "label", "sheet"
        QTest::addColumn<bool>("test");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("job"); // empty: saved instead
        QTest::addColumn<QString>("saved");
        // dynamic is true only for single labels, the one format sent as a dynamic job.
        QTest::addColumn<bool>("dynamic");
        QTest::newRow("sheets, save") << "sheet" << false << "save-pdf-button"
                                      << ""
                                      << "unifi-voucher-sheet.pdf" << false;
        QTest::newRow("sheets, print") << "sheet" << false << "print-label-button"
                                       << "unifi-voucher-sheet.pdf"
                                       << "" << false;
        QTest::newRow("sheets, test") << "sheet" << true << "test-label-button"
                                      << "unifi-voucher-sheet.pdf"
                                      << "" << false;
        QTest::newRow("A4, save") << "a4" << false << "save-pdf-button"
                                  << ""
                                  << "unifi-vouchers.pdf" << false;
        QTest::newRow("labels, print") << "label" << false << "print-label-button"
                                       << "unifi-voucher-labels.pdf"
                                       << "" << true;
        QTest::newRow("labels, test") << "label" << true << "test-label-button"
                                      << "unifi-voucher-labels.pdf"
                                      << "" << true;
        QTest::newRow("A4, print") << "a4" << false << "print-button"
                                   << "unifi-vouchers.pdf"
                                   << "" << false;
    }
    void outputs()
    {
        QFETCH(QString, format);
        QFETCH(bool, test);
        QFETCH(QString, button);
        QFETCH(QString, job);
        QFETCH(QString, saved);
        QFETCH(bool, dynamic);
        Harness h(vouchers(2));
        // A4 reaches review with one next; labels and sheets go through the set-up step first.
        if (format == QStringLiteral("a4"))
            QVERIFY(h.tap("print-next"));
        else
            h.reviewLabels(format == QStringLiteral("sheet"), test);
        QVERIFY(h.tap(button));
        // The output runs asynchronously, so the check waits until the wizard is no longer busy.
        QVERIFY(spinUntil([&] { return !h.state().busy; }));
        if (job.isEmpty()) {
            // A save passes exactly one suggested name to the dialog and sends no print job.
            QCOMPARE(h.ui.saveDialog->suggestedNames, QStringList { saved });
            QVERIFY(h.printer->script.jobs.isEmpty());
        } else {
            QCOMPARE(h.printer->script.jobs.size(), 1);
            QCOMPARE(h.printer->script.jobs[0].name, job);
            QCOMPARE(h.printer->script.jobs[0].dynamic, dynamic);
            // The job's bytes must start with the PDF header, so only real PDF output passes.
            QVERIFY(h.printer->script.jobs[0].bytes.startsWith("%PDF"));
            QVERIFY(h.ui.saveDialog->suggestedNames.isEmpty());
        }
        QVERIFY(!byText(h.window(), h.ui.context().l10n().printFailed()));
    }

    void busyLocksTheWizard()
    {
        Harness h(vouchers(1));
        QVERIFY(h.tap("print-next"));
        // Closing the gate holds the print job inside the fake until it opens again.
        h.printer->gate.close();
        QVERIFY(h.tap("print-button"));
        // Waits until the job has reached the gate and the wizard reports busy.
        QVERIFY(spinUntil([&] { return h.printer->gate.isClosed() && h.state().busy; }));
        QCOMPARE(h.outputCaption(), kBusy);
        // While busy, every output button, the printer check and back are disabled, as is the
        // close button.
        for (const char* name : { "print-button", "save-pdf-button", "check-printers-button", "print-back" })
            QVERIFY2(!h.enabled(QString::fromLatin1(name)), name);
        QVERIFY(!h.wizard()->scaffold()->closeButton()->isEnabled());
        grabTo(h.window(), "print-wizard-busy");
        // A back request while busy is ignored: the step stays 2 and the wizard stays open.
        h.ui.context().navigator().popRoute();
        QCOMPARE(h.state().step, 2);
        QVERIFY(!h.open->done);
        // The held job is answered with a cancel, after which the caption returns to the idle A4
        // text.
        h.printer->script.answer = FakePrintService::Answer::Cancel;
        h.printer->gate.open();
        QVERIFY(spinUntil([&] { return !h.state().busy; }));
        QCOMPARE(h.outputCaption(), QStringLiteral("Print A4 sheet"));
        QVERIFY(!byText(h.window(), h.ui.context().l10n().printFailed())); // a cancel is no failure
        QVERIFY(h.wizard()->scaffold()->closeButton()->isEnabled());
    }

    void aFailureShowsOneAlertAndStaysBusyUntilItCloses()
    {
        Harness h(vouchers(1));
        QVERIFY(h.tap("print-next"));
        h.printer->script.answer = FakePrintService::Answer::Fail;
        QVERIFY(h.tap("print-button"));
        const QString failed = h.ui.context().l10n().printFailed();
        // A failure shows the alert while busy is still true; busy clears only once the alert is
        // closed.
        QVERIFY(spinUntil([&] { return byText(h.window(), failed) != nullptr; }));
        QVERIFY(h.state().busy);
        h.closeAlert();
        QVERIFY(spinUntil([&] { return !h.state().busy; }));
        QVERIFY(!byText(h.window(), failed));
        QCOMPARE(h.state().step, 2);
    }

    void aMissingPrintLibraryIsToldAsSuch()
    {
        Harness h(vouchers(1));
        QVERIFY(h.tap("print-next"));
        // A missing print library is reported as printing unavailable, not as a generic failure,
        // for printing and for the printer check alike.
        h.printer->script.answer = FakePrintService::Answer::LibraryMissing;
        const AppLocalizations l10n = h.ui.context().l10n();
        QVERIFY(h.tap("print-button"));
        QVERIFY(spinUntil([&] { return byText(h.window(), l10n.printingUnavailable()) != nullptr; }));
        QVERIFY(!byText(h.window(), l10n.printFailed()));
        h.closeAlert();
        QVERIFY(spinUntil([&] { return !h.state().busy; }));
        QVERIFY(h.tap("check-printers-button"));
        QVERIFY(spinUntil([&] { return byText(h.window(), l10n.printingUnavailable()) != nullptr; }));
        QVERIFY(!byText(h.window(), l10n.printerCheckFailed()));
        h.closeAlert();
        QCOMPARE(h.state().step, 2);
    }

    void closingWhileAnOutputRunsDropsIt()
    {
        Harness h(vouchers(1));
        QVERIFY(h.tap("print-next"));
        // The print is held at the gate and scripted to fail, so a failure would surface only
        // after the gate opens.
        h.printer->gate.close();
        h.printer->script.answer = FakePrintService::Answer::Fail;
        QVERIFY(h.tap("print-button"));
        QVERIFY(spinUntil([&] { return h.state().busy; }));
        DialogPage* page = h.ui.context().navigator().top();
        // Closing the page while the output runs ends the wizard's pending result.
        h.ui.context().navigator().close(page);
        QVERIFY(QTest::qWaitFor([&] { return h.open->done; }, 5000));
        h.printer->gate.open();
        QTest::qWait(50);
        // After the held job fails, no failure alert appears, since the output was dropped with
        // the closed wizard.
        QVERIFY(!byText(h.window(), h.ui.context().l10n().printFailed()));
    }

    void testLabelPrintsTheSample()
    {
        // Reading the PDF needs the external PDF tools, so the test is skipped without them.
        if (!PdfTools::available())
            QSKIP("poppler tools are not installed");
        // With no vouchers, only test mode can make the set-up ready, which reviewLabels(false,
        // true) uses.
        Harness h(QList<Voucher> {});
        h.reviewLabels(false, true);
        QVERIFY(h.tap("test-label-button"));
        QVERIFY(spinUntil([&] { return !h.state().busy; }));
        QCOMPARE(h.printer->script.jobs.size(), 1);
        const PdfTools pdf(h.printer->script.jobs[0].bytes);
        // A test label is a single page carrying the sample TEST network text.
        QCOMPARE(pdf.pages(), 1);
        const QString text = pdf.text();
        QVERIFY2(text.contains(QStringLiteral("TEST")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("TEST WLAN")), qPrintable(text));
        const QStringList codes
            = pdf.decodeQr(0, QRectF(0, 0, 89 * kPointsPerMillimetre, 36 * kPointsPerMillimetre), 300);
        // The QR check runs only when a code was decoded or the decoder exists at that path, so a
        // machine without it skips the comparison.
        if (!codes.isEmpty() || QFile::exists(QStringLiteral("/usr/bin/zbarimg")))
            QCOMPARE(codes, QStringList { QStringLiteral("WIFI:T:nopass;S:TEST;;") });
    }

    void testSheetPrintsOneFullSheet_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("labels");
        // The first value is the sheet option key, the second the labels on one such sheet; L7163
        // holds 2 × 7 = 14.
        QTest::newRow("3474") << "0" << 24;
        QTest::newRow("L7163") << "2" << 14;
    }
    void testSheetPrintsOneFullSheet()
    {
        if (!PdfTools::available())
            QSKIP("poppler tools are not installed");
        QFETCH(QString, sheet);
        QFETCH(int, labels);
        Harness h(QList<Voucher> {});
        QVERIFY(h.tap("print-format-sheet"));
        QVERIFY(h.tap("print-next"));
        h.choose("label-sheet-format", sheet);
        QVERIFY(h.tap("print-test-mode"));
        QVERIFY(h.tap("print-next"));
        QVERIFY(h.tap("test-label-button"));
        QVERIFY(spinUntil([&] { return !h.state().busy; }));
        QCOMPARE(h.printer->script.jobs.size(), 1);
        QCOMPARE(h.printer->script.jobs[0].name, QStringLiteral("unifi-voucher-sheet.pdf"));
        const PdfTools pdf(h.printer->script.jobs[0].bytes);
        QCOMPARE(pdf.pages(), 1);
        // Each label prints "TEST WLAN" once, so the count equals the labels on one full sheet.
        QCOMPARE(pdf.text().count(QStringLiteral("TEST WLAN")), labels);
    }

    void printerCheck()
    {
        Harness h(vouchers(1));
        QVERIFY(h.tap("print-next"));
        // Holding the printers gate keeps the query pending while the wizard is inspected.
        h.printer->printersGate.close();
        QVERIFY(h.tap("check-printers-button"));
        QVERIFY(spinUntil([&] { return h.printer->printerQueries == 1; }));
        // A pending printer check does not lock the wizard: the button stays enabled and busy
        // stays false.
        QVERIFY(h.enabled("check-printers-button"));
        QVERIFY(!h.state().busy);
        h.printer->printersGate.open();
        const AppLocalizations l10n = h.ui.context().l10n();
        // With no scripted printers, opening the gate shows the no-printers alert under the
        // available-printers title.
        QVERIFY(spinUntil([&] { return byText(h.window(), l10n.noPrintersFound()) != nullptr; }));
        QVERIFY(byText(h.window(), l10n.availablePrinters()));
        grabTo(h.window(), "print-wizard-printers");
        h.closeAlert();
        QVERIFY(spinUntil([&] { return byText(h.window(), l10n.noPrintersFound()) == nullptr; }));

        h.printer->script.printerNames = { "Front desk", "DYMO LabelWriter" };
        QVERIFY(h.tap("check-printers-button"));
        // Scripted printer names are listed one per line in the alert.
        QVERIFY(spinUntil([&] { return byText(h.window(), "Front desk\nDYMO LabelWriter") != nullptr; }));
        h.closeAlert();

        // A failing printer query shows the check-failed alert and leaves the wizard on review.
        h.printer->failPrinters = true;
        QVERIFY(h.tap("check-printers-button"));
        QVERIFY(spinUntil([&] { return byText(h.window(), l10n.printerCheckFailed()) != nullptr; }));
        h.closeAlert();
        QCOMPARE(h.state().step, 2);
    }

    void previewFailureShowsItsText()
    {
        int builds = 0;
        // Builds a preview alone whose builder counts its calls and returns bytes that are not a
        // PDF.
        PagePreview preview(
            [&builds]() -> QCoro::Task<QByteArray> {
                ++builds;
                co_return QByteArray("no pdf");
            },
            QStringLiteral("Could not load the print preview."));
        preview.rebuild();
        preview.rebuild();
        QVERIFY(QTest::qWaitFor([&] { return preview.hasFailed(); }, 5000));
        // Two rebuilds in one event-loop turn lead to a single build, which fails and leaves zero
        // pages.
        QCOMPARE(builds, 1); // two requests in one turn are one build
        QCOMPARE(preview.pageCount(), 0);
    }
};

QTEST_MAIN(TestPrintWizard)
#include "tst_print_wizard.moc"
