/*
 * Drives the label template field and the label layout editor through Qt Test the way a user
 * would. Host puts both views into one scrolling column and backs them with a LabelTemplateStore
 * over a FakeKeyValueStore. Through that fake, tests can seed templates, make a read or write
 * fail, hold operations pending, and read back what was persisted. Template-field tests wait with
 * spinUntil for the asynchronous load or write to settle before checking the store, the select
 * caption and which buttons are enabled. Editor tests collect each layout the editor reports in
 * Host::reports and compare it with a copyWith of the start layout.
 */
#include "storage/label_template_store.h"
#include "support/fake_key_value_store.h"
#include "support/run_task.h"
#include "support/spin_until.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "ui/label_layout_editor/label_layout_editor.h"
#include "ui/label_layout_editor/label_template_field.h"
#include "ui/label_layout_editor/layout_slider.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_select.h"
#include "ui/widgets/kit_switch.h"

#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

using namespace testsupport;

namespace {

// The store keeps its JSON list under this key. The failing-load test writes raw JSON here
// directly to plant an entry that the load then refuses.
const QString kStoredKey = QStringLiteral("voucher_label_templates_v1");

// The layout defaults to a default-constructed one, so a stored template compares by value in
// QCOMPARE with one built here from the same name, size and layout.
LabelTemplate labelTemplate(const QString& name, double width, double height, VoucherLabelLayout layout = {})
{
    return LabelTemplate { name, width, height, std::move(layout) };
}

// Reduces a template list to its names in stored order. Tests use it to check replacement,
// appending and deletion without comparing whole templates.
QStringList namesOf(const QList<LabelTemplate>& templates)
{
    QStringList names;
    for (const LabelTemplate& stored : templates)
        names << stored.name;
    return names;
}

// The views as the print wizard's set-up step holds them: one scrolling column.
class Host {
public:
    UiFixture ui;
    // The store and the tests share this one fake. Seeding, failNext, the gate and the calls log
    // all act on the object the store reads from and writes to.
    std::shared_ptr<FakeKeyValueStore> kv = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<LabelTemplateStore> store = std::make_shared<LabelTemplateStore>(kv);

    // The content widget owns the column layout, and the scroll area resizes the content to its
    // width. add() appends each opened view, so a field and an editor sit one above the other.
    Host()
    {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        auto* content = new QWidget;
        m_column = new QVBoxLayout(content);
        m_column->setAlignment(Qt::AlignTop);
        m_column->setContentsMargins(24, 24, 24, 24);
        m_column->setSpacing(24);
        scroll->setWidget(content);
        ui.frame()->setContent(scroll);
    }

    QWidget* window() const { return ui.window(); }

    // Writes through the store itself, so the seeded JSON has the store's own format.
    void seed(const QList<LabelTemplate>& templates)
    {
        runTask(store->save(templates));
        // Clears the log so that later checks on write calls count only the writes made by the
        // views.
        kv->calls.clear();
    }
    // Reads back what the store now holds, separate from what the field has loaded or shows.
    QList<LabelTemplate> stored() { return runTask(store->load()); }

    // The template field, loaded (or failed) and shown.
    LabelTemplateField* openField(std::optional<VoucherLabelSize> size = VoucherLabelSize { 89, 36 })
    {
        // The field starts with a default layout. Every template the user picks reaches the owner
        // through this lambda and is appended to picked. The shared store makes the field's loads
        // and writes hit the same fake.
        field = new LabelTemplateField(
            ui.context(), VoucherLabelLayout {}, size, [this](const LabelTemplate& chosen) { picked << chosen; },
            store);
        add(field);
        return field;
    }

    LabelLayoutEditor* openEditor(const VoucherLabelLayout& layout = {})
    {
        // Every layout the editor reports is appended to reports, so reports.last() is the most
        // recent one and reports.size() counts the reports.
        editor = new LabelLayoutEditor(
            ui.context(), layout, [this](const VoucherLabelLayout& changed) { reports << changed; });
        add(editor);
        return editor;
    }

    // As wide as the wizard's 560 px column.
    bool show() { return ui.show(QSize(560, 900)); }

    // Views are looked up by key. A null result means no view has that key or the view is of
    // another type, because qobject_cast returns null on a type mismatch.
    QLineEdit* edit(const QString& key) const { return qobject_cast<QLineEdit*>(byKey(window(), key)); }
    KitSelect* select() const { return qobject_cast<KitSelect*>(byKey(window(), "layout-templates")); }
    KitButton* button(const QString& key) const { return qobject_cast<KitButton*>(byKey(window(), key)); }
    // Used for visible messages and for slider captions such as "Margin (mm): 2.5".
    bool shows(const QString& text) const { return byText(window(), text) != nullptr; }

    // Types into a field the way a user does: focus, then keys.
    void type(const QString& key, const QString& text)
    {
        QLineEdit* target = edit(key);
        // If the key is missing, QVERIFY2 records the failure with the key as its message and
        // returns from this helper only.
        QVERIFY2(target, qPrintable(key));
        target->setFocus();
        QTest::keyClicks(target, text);
    }

    // Opens the select, then taps the option whose key is the select's key plus "-" plus the
    // template name. Returns false if either tap cannot be made.
    bool pick(const QString& name)
    {
        if (!tapKey(window(), "layout-templates"))
            return false;
        // For "Lobby" the option key is "layout-templates-Lobby".
        QWidget* option = byKey(window(), "layout-templates-" + name);
        return option && tap(option);
    }

    // Each call appends below the views already added.
    void add(QWidget* view) { m_column->addWidget(view); }

    // These are QPointer, so deleting a view, as two tests do, leaves them null rather than
    // dangling.
    QPointer<LabelTemplateField> field;
    QPointer<LabelLayoutEditor> editor;
    QList<LabelTemplate> picked;
    QList<VoucherLabelLayout> reports;

private:
    QVBoxLayout* m_column;
};

} // namespace

// Registers the optional size type so QTest::addColumn and QFETCH can carry it as a data column.
Q_DECLARE_METATYPE(std::optional<VoucherLabelSize>)

class LabelLayoutEditorTest : public QObject {
    Q_OBJECT
private slots:
    // Template field ----------------------------------------------------------------------

    void saveStoresTheTrimmedNameAndReplacesOnlyAnExactMatch()
    {
        Host h;
        // Lobby is seeded at 89 x 36 and the field is opened with 62 x 29. A replaced Lobby must
        // therefore carry the new size and the layout set below.
        h.seed({ labelTemplate("Lobby", 89, 36), labelTemplate("Bar", 54, 25) });
        VoucherLabelLayout layout;
        layout.heading = "Front desk";
        layout.marginMm = 1.5;
        h.openField(VoucherLabelSize { 62, 29 });
        QVERIFY(h.show());
        h.field->setLabelLayout(layout); // the layout the owner holds when save is pressed
        // Waits for the first load so that the save acts on the seeded list.
        QVERIFY(spinUntil([&] { return h.field->templates().has_value(); }));

        // The stored name is trimmed to "Lobby", so it matches the first entry exactly.
        h.type("layout-template-name", "  Lobby  ");
        QVERIFY(h.button("layout-save")->isEnabled());
        QVERIFY(tapKey(h.window(), "layout-save"));
        QVERIFY(spinUntil([&] { return !h.field->isBusy(); }));

        // Same name, another size: the template is replaced where it stood.
        QList<LabelTemplate> stored = h.stored();
        QCOMPARE(namesOf(stored), (QStringList { "Lobby", "Bar" }));
        // The entry stays at index 0 and now holds the field's size 62 x 29 and the layout from
        // setLabelLayout.
        QCOMPARE(stored[0], labelTemplate("Lobby", 62, 29, layout));
        // After a save, the saved name becomes the selection and the select's caption.
        QCOMPARE(h.field->selectedName(), std::optional<QString>("Lobby"));
        QCOMPARE(h.select()->caption(), QStringLiteral("Lobby"));
        QCOMPARE(h.edit("layout-template-name")->text(), QStringLiteral("  Lobby  ")); // the field keeps its text
        QVERIFY(h.picked.isEmpty()); // saving picks nothing for the owner

        // A name that differs only in case is a further template.
        h.edit("layout-template-name")->clear();
        // "lobby" differs from "Lobby" only in case. It is appended as a third entry, and the
        // select moves to it.
        h.type("layout-template-name", "lobby");
        QVERIFY(tapKey(h.window(), "layout-save"));
        QVERIFY(spinUntil([&] { return !h.field->isBusy(); }));
        QCOMPARE(namesOf(h.stored()), (QStringList { "Lobby", "Bar", "lobby" }));
        QCOMPARE(h.select()->options().size(), 3);
        QCOMPARE(h.select()->caption(), QStringLiteral("lobby"));
    }

    void saveNeedsALabelSizeAndAName_data()
    {
        // Save is enabled only when a size is present and the name has non-space text. Each row
        // breaks one of the two conditions, or neither.
        QTest::addColumn<std::optional<VoucherLabelSize>>("size");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("size and name") << std::optional(VoucherLabelSize { 89, 36 }) << "Lobby" << true;
        QTest::newRow("no valid size") << std::optional<VoucherLabelSize>() << "Lobby" << false;
        QTest::newRow("blank name") << std::optional(VoucherLabelSize { 89, 36 }) << "   " << false;
        QTest::newRow("no name") << std::optional(VoucherLabelSize { 89, 36 }) << "" << false;
    }
    void saveNeedsALabelSizeAndAName()
    {
        QFETCH(std::optional<VoucherLabelSize>, size);
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        Host h;
        h.openField(size);
        QVERIFY(h.show());
        QVERIFY(spinUntil([&] { return h.field->templates().has_value(); }));

        h.type("layout-template-name", name);
        KitButton* save = h.button("layout-save");
        QCOMPARE(save->isEnabled(), enabled);
        // The tap is made even when save is disabled, so the write log can show that a disabled
        // save stores nothing.
        QVERIFY(tap(save));
        QVERIFY(spinUntil([&] { return !h.field->isBusy(); }));
        // seed is never called here, so the log holds only the field's own calls, and a write
        // appears only when save was enabled.
        QCOMPARE(h.kv->calls.filter("write").isEmpty(), !enabled);

        // The owner's size fields going out of range disable it at once.
        h.field->setLabelSize(std::nullopt);
        // The save button reacts to setLabelSize directly, with no reload or wait.
        QVERIFY(!save->isEnabled());
    }

    void deleteRemovesEveryTemplateOfTheSelectedName()
    {
        Host h;
        // The store keeps what another device wrote, duplicates included.
        h.seed({ labelTemplate("A", 89, 36), labelTemplate("B", 54, 25), labelTemplate("A", 70, 37) });
        h.openField();
        QVERIFY(h.show());
        QVERIFY(spinUntil([&] { return h.field->templates().has_value(); }));
        QVERIFY(!byKey(h.window(), "layout-delete")); // nothing selected yet

        // Two entries share the name A, but the owner receives a single template.
        QVERIFY(h.pick("A"));
        QCOMPARE(h.picked.size(), 1);
        QCOMPARE(h.picked[0], labelTemplate("A", 89, 36)); // the first of that name
        // The delete button appears only once a name is selected.
        QVERIFY(h.shows("Delete template"));
        QVERIFY(tapKey(h.window(), "layout-delete"));
        QVERIFY(spinUntil([&] { return !h.field->isBusy(); }));

        // Both A entries are removed, the 89 x 36 one and the 70 x 37 one, leaving only B.
        QCOMPARE(namesOf(h.stored()), QStringList { "B" });
        // Delete clears the selection and removes the delete button. The name field still keeps
        // the text A that the pick filled in.
        QCOMPARE(h.field->selectedName(), std::nullopt);
        QVERIFY(!byKey(h.window(), "layout-delete"));
        QCOMPARE(h.select()->caption(), QStringLiteral("Load template"));
        QCOMPARE(h.edit("layout-template-name")->text(), QStringLiteral("A"));
    }

    void aLoadThatFailsBlocksEveryTemplateUntilRetried_data()
    {
        QTest::addColumn<bool>("readFails");
        QTest::newRow("one invalid stored entry") << false;
        QTest::newRow("the store cannot be read") << true;
    }
    void aLoadThatFailsBlocksEveryTemplateUntilRetried()
    {
        QFETCH(bool, readFails);
        Host h;
        // In the first row the store's read itself reports an error. In the second, the JSON is
        // readable, but its second entry has a width the load refuses.
        if (readFails) {
            h.seed({ labelTemplate("A", 89, 36) });
            h.kv->failNext("read", "locked");
        } else {
            // One entry out of range makes the whole list unavailable, the valid one too.
            h.kv->values.insert(kStoredKey,
                R"([{"name":"A","width":89.0,"height":36.0,"layout":{}},)"
                R"({"name":"Wide","width":200.0,"height":36.0,"layout":{}}])");
        }
        h.openField();
        QVERIFY(h.show());
        // Waits until the field reports failure instead of a loaded list.
        QVERIFY(spinUntil([&] { return h.field->hasFailed(); }));

        QVERIFY(h.shows("Could not load or save templates."));
        QVERIFY(h.shows("Retry loading"));
        // With no list loaded, the select is disabled, and save stays disabled even with a name
        // typed.
        QVERIFY(!h.select()->isEnabled());
        QCOMPARE(h.select()->caption(), QStringLiteral("No templates saved yet"));
        h.type("layout-template-name", "Lobby");
        QVERIFY(!h.button("layout-save")->isEnabled());

        // Readable again: retry loads the list and the message goes.
        h.seed({ labelTemplate("A", 89, 36) });
        // In the second row, seed replaces the planted JSON with a valid list. Retry starts a new
        // load, which must then succeed.
        QVERIFY(tapKey(h.window(), "layout-retry"));
        QVERIFY(spinUntil([&] { return h.field->templates().has_value(); }));
        QVERIFY(!h.field->hasFailed());
        QVERIFY(!h.shows("Could not load or save templates."));
        QVERIFY(!byKey(h.window(), "layout-retry"));
        QVERIFY(h.select()->isEnabled());
        QCOMPARE(h.select()->caption(), QStringLiteral("Load template"));
        // Once the list loads, save enables again because the typed name "Lobby" is still in the
        // field.
        QVERIFY(h.button("layout-save")->isEnabled());
    }

    void aFailedWriteKeepsTheListAndTheSelection_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("save") << false;
        QTest::newRow("delete") << true;
    }
    void aFailedWriteKeepsTheListAndTheSelection()
    {
        QFETCH(bool, remove);
        Host h;
        const QList<LabelTemplate> before { labelTemplate("A", 89, 36), labelTemplate("B", 54, 25) };
        h.seed(before);
        h.openField();
        QVERIFY(h.show());
        QVERIFY(spinUntil([&] { return h.field->templates().has_value(); }));
        // A is selected and the name is changed to C. Save would append C, and delete would remove
        // A.
        QVERIFY(h.pick("A"));
        h.edit("layout-template-name")->clear();
        h.type("layout-template-name", "C");

        // The next write fails, whichever of the two buttons is tapped.
        h.kv->failNext("write", "disk full");
        QVERIFY(tapKey(h.window(), remove ? "layout-delete" : "layout-save"));
        QVERIFY(spinUntil([&] { return h.field->hasFailed(); }));

        // The field's list is still the one it loaded, and A stays selected, for both save and
        // delete.
        QCOMPARE(h.field->templates(), std::optional(before));
        QCOMPARE(h.field->selectedName(), std::optional<QString>("A"));
        QCOMPARE(h.select()->caption(), QStringLiteral("A"));
        QVERIFY(h.shows("Could not load or save templates."));
        QVERIFY(!byKey(h.window(), "layout-retry")); // the list is loaded: nothing to retry
        QVERIFY(byKey(h.window(), "layout-delete"));
        // The store also still holds exactly what was seeded.
        QCOMPARE(h.stored(), before);

        // The message stays until the next write starts.
        QVERIFY(tapKey(h.window(), "layout-save"));
        // This save writes successfully and clears the failure message.
        QVERIFY(spinUntil([&] { return !h.field->isBusy(); }));
        QVERIFY(!h.shows("Could not load or save templates."));
        // C is appended after A and B, because the name field still reads C.
        QCOMPARE(namesOf(h.stored()), (QStringList { "A", "B", "C" }));
    }

    void aRunningWriteDisablesPickingSavingAndDeleting()
    {
        Host h;
        h.seed({ labelTemplate("A", 89, 36) });
        h.openField();
        QVERIFY(h.show());
        QVERIFY(spinUntil([&] { return h.field->templates().has_value(); }));
        QVERIFY(h.pick("A"));

        // Closing the gate holds the store's operations pending, so the busy state can be
        // inspected while the write runs.
        h.kv->gate.close();
        QVERIFY(tapKey(h.window(), "layout-save"));
        // isBusy is true right after the tap, without waiting for any events.
        QVERIFY(h.field->isBusy());
        QVERIFY(!h.select()->isEnabled());
        QVERIFY(!h.button("layout-save")->isEnabled());
        QVERIFY(!h.button("layout-delete")->isEnabled());

        h.kv->gate.open();
        // Opening the gate lets the held write finish, and the controls enable again.
        QVERIFY(spinUntil([&] { return !h.field->isBusy(); }));
        QVERIFY(h.select()->isEnabled());
        QVERIFY(h.button("layout-save")->isEnabled());
        QVERIFY(h.button("layout-delete")->isEnabled());
        // A single tap on save led to exactly one write.
        QCOMPARE(h.kv->calls.filter("write").size(), 1);
    }

    void resultsArrivingAfterTheFieldIsGoneAreDropped_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::newRow("a load") << false;
        QTest::newRow("a write") << true;
    }
    void resultsArrivingAfterTheFieldIsGoneAreDropped()
    {
        QFETCH(bool, writing);
        Host h;
        h.seed({ labelTemplate("A", 89, 36) });
        // For a load, the gate is closed before the field exists, so its first read is held. For a
        // write, the load is allowed to finish, and only the save is held.
        if (!writing)
            h.kv->gate.close();
        h.openField();
        QVERIFY(h.show());
        if (writing) {
            QVERIFY(spinUntil([&] { return h.field->templates().has_value(); }));
            h.kv->gate.close();
            h.type("layout-template-name", "B");
            QVERIFY(tapKey(h.window(), "layout-save"));
            QVERIFY(h.field->isBusy());
        }
        // Deleting through data() also sets the QPointer to null. The held operation is released
        // only after the view is gone.
        delete h.field.data();
        h.kv->gate.open();
        QTest::qWait(50); // the awaiting tasks resume over the deleted view
        // A write that was already issued still lands, so B is appended. A held load changes
        // nothing in the store.
        QCOMPARE(namesOf(h.stored()), writing ? (QStringList { "A", "B" }) : QStringList { "A" });
    }

    void pickingATemplateFillsTheNameAndGivesAFreshEditor()
    {
        Host h;
        VoucherLabelLayout lobbyLayout;
        lobbyLayout.heading = "Welcome";
        lobbyLayout.footer = "Enjoy your stay";
        lobbyLayout.qrPosition = "top";
        h.seed({ labelTemplate("Bar", 54, 25), labelTemplate("Lobby", 89, 36, lobbyLayout) });
        h.openField();
        h.openEditor();
        QVERIFY(h.show());
        QVERIFY(spinUntil([&] { return h.field->templates().has_value(); }));
        // Text typed into the current editor before any pick.
        h.type("layout-heading", "typed before");

        QVERIFY(h.pick("Lobby"));
        QCOMPARE(h.edit("layout-template-name")->text(), QStringLiteral("Lobby"));
        // The owner receives the whole stored template, layout included.
        QCOMPARE(h.picked, QList<LabelTemplate> { labelTemplate("Lobby", 89, 36, lobbyLayout) });
        QCOMPARE(h.select()->caption(), QStringLiteral("Lobby"));
        QVERIFY(byKey(h.window(), "layout-delete"));

        // The owner applies the template with a new editor, which reads its texts once.
        delete h.editor.data();
        h.openEditor(h.picked[0].layout);
        // Waits until the new editor's heading field can be found in the window.
        QVERIFY(spinUntil([&] { return h.edit("layout-heading") != nullptr; }));
        // The new editor shows the template's texts, not the text typed into the deleted editor.
        QCOMPARE(h.edit("layout-heading")->text(), QStringLiteral("Welcome"));
        QCOMPARE(h.edit("layout-footer")->text(), QStringLiteral("Enjoy your stay"));
        // The template's QR position "top" selects the Top chip.
        QVERIFY(h.button("layout-qr-top")->isChecked());
    }

    void templateNamesShowAsPlainText()
    {
        Host h;
        // The name contains markup and an ampersand. It must appear literally, both as the select
        // caption and as visible text.
        h.seed({ labelTemplate("<b>Bar</b> & Grill", 54, 25) });
        h.openField();
        QVERIFY(h.show());
        QVERIFY(spinUntil([&] { return h.field->templates().has_value(); }));
        QVERIFY(h.pick("<b>Bar</b> & Grill"));
        QCOMPARE(h.select()->caption(), QStringLiteral("<b>Bar</b> & Grill"));
        QVERIFY(h.shows("<b>Bar</b> & Grill"));
    }

    void nameAndTextsAreCutToTheirLengths()
    {
        Host h;
        h.openField();
        h.openEditor();
        QVERIFY(h.show());
        // 70 characters are typed, and the name field keeps 60.
        h.type("layout-template-name", QString(70, 'n'));
        QCOMPARE(h.edit("layout-template-name")->text().size(), 60);
        // 120 characters are typed, and the footer keeps 100. The editor reports the cut text.
        h.type("layout-footer", QString(120, 'f'));
        QCOMPARE(h.edit("layout-footer")->text().size(), 100);
        QCOMPARE(h.reports.last().footer, QString(100, 'f'));
    }

    // Layout editor -----------------------------------------------------------------------

    void slidersStepInExactTenths_data()
    {
        // Each row gives the slider key, its value at position 0, its number of steps and its
        // caption title. Position p stands for minimum + p / 10: text size runs 0.7 to 1.5, QR
        // size 0.6 to 1.2, and margin 1.0 to 5.0.
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<int>("divisions");
        QTest::addColumn<QString>("title");
        QTest::newRow("text size") << "layout-font-scale" << 0.7 << 8 << "Text size (scale)";
        QTest::newRow("QR size") << "layout-qr-scale" << 0.6 << 6 << "QR size (scale)";
        QTest::newRow("margin") << "layout-margin" << 1.0 << 40 << "Margin (mm)";
    }
    void slidersStepInExactTenths()
    {
        QFETCH(QString, key);
        QFETCH(double, minimum);
        QFETCH(int, divisions);
        QFETCH(QString, title);
        Host h;
        h.openEditor();
        QVERIFY(h.show());
        auto* slider = qobject_cast<QSlider*>(byKey(h.window(), key));
        QVERIFY(slider);
        // The slider works on integer positions 0 to divisions. The decimal value exists only in
        // the report and in the caption.
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), divisions);

        for (int position = 0; position <= divisions; ++position) {
            slider->setValue(position);
            // The expected value is built as text with one decimal. For example, margin at
            // position 15 is 1.0 + 1.5, giving "2.5".
            const QString decimal = QString::number(minimum + position / 10.0, 'f', 1);
            // Exactly the decimal value, as its JSON form shows: never 0.7999999999999999.
            const double reported = key == "layout-font-scale" ? h.reports.last().fontScale
                : key == "layout-qr-scale"                     ? h.reports.last().qrScale
                                                               : h.reports.last().marginMm;
            // Uses == against the parsed decimal instead of QCOMPARE, which compares doubles
            // fuzzily. Any binary rounding left over therefore fails, and the message prints the
            // value with 17 significant digits.
            QVERIFY2(reported == decimal.toDouble(), qPrintable(QString::number(reported, 'g', 17)));
            QVERIFY(h.shows(title + ": " + decimal));
        }
        // One report for each position, position 0 included.
        QCOMPARE(h.reports.size(), divisions + 1);
    }

    void theMarginSliderAtItsLeftEndReportsOne()
    {
        Host h;
        h.openEditor();
        QVERIFY(h.show());
        // The default margin is 2.5, which is position 15 on this slider.
        QVERIFY(h.shows("Margin (mm): 2.5"));
        auto* slider = qobject_cast<QSlider*>(byKey(h.window(), "layout-margin"));
        QVERIFY(slider);

        // Dragged from the handle to the left end: each position on the way is reported.
        const QStyleOptionSlider option = [&] {
            // Copies the slider's state into a style option, so the style can give the handle's
            // rectangle on screen.
            QStyleOptionSlider o;
            o.initFrom(slider);
            o.orientation = slider->orientation();
            o.maximum = slider->maximum();
            o.sliderPosition = slider->sliderPosition();
            o.sliderValue = slider->value();
            return o;
        }();
        const QPoint handle
            = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
        // Presses on the handle centre, moves left in 20 px steps to x = -10, just past the left
        // edge, and releases there.
        QTest::mousePress(slider, Qt::LeftButton, {}, handle);
        for (int x = handle.x(); x >= -10; x -= 20)
            QTest::mouseMove(slider, QPoint(x, handle.y()));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(-10, handle.y()));

        // The drag is reported several times on its way, not only at the release.
        QVERIFY(h.reports.size() > 1);
        QVERIFY(h.reports.last().marginMm == 1.0);
        // The margin is the only field that differs from the default layout.
        QCOMPARE(h.reports.last(), VoucherLabelLayout {}.copyWith({ .marginMm = 1.0 }));
        QVERIFY(h.shows("Margin (mm): 1.0"));
    }

    void everyControlReportsTheLayoutWithItsOneFieldChanged()
    {
        Host h;
        VoucherLabelLayout start;
        start.heading = "Hi";
        start.qrPosition = "right";
        start.fontScale = 1.2;
        start.centerText = true;
        h.openEditor(start);
        QVERIFY(h.show());
        QVERIFY(h.shows("Text size (scale): 1.2"));
        // The start layout shows on every control at once: the caption, the QR chip and the
        // switch.
        QVERIFY(h.button("layout-qr-right")->isChecked());
        QCOMPARE(qobject_cast<KitSwitch*>(byKey(h.window(), "layout-center-text"))->value(), true);

        // Typing appends to the existing "Hi".
        h.type("layout-heading", "!");
        QCOMPARE(h.reports.last(), start.copyWith({ .heading = "Hi!" }));

        // The chip already selected reports too.
        QVERIFY(tap(byText(h.window(), "Right")));
        // Tapping Right again is the second report, after the heading.
        QCOMPARE(h.reports.size(), 2);
        QCOMPARE(h.reports.last().qrPosition, QStringLiteral("right"));
        QVERIFY(tap(byText(h.window(), "Top")));
        QCOMPARE(h.reports.last(), start.copyWith({ .heading = "Hi!", .qrPosition = "top" }));
        QVERIFY(h.button("layout-qr-top")->isChecked());
        QVERIFY(!h.button("layout-qr-right")->isChecked());

        // Each switch is tapped once and must end off. Its report may differ from the previous
        // report only in its own field.
        const QList<std::pair<QString, VoucherLabelLayoutChanges>> switches {
            { "layout-center-text", { .centerText = false } },
            { "layout-show-qr", { .showQr = false } },
            { "layout-show-wifi", { .showWifi = false } },
            { "layout-show-name", { .showName = false } },
            { "layout-show-duration", { .showDuration = false } },
        };
        for (const auto& [key, change] : switches) {
            const VoucherLabelLayout before = h.reports.last();
            QVERIFY(tapKey(h.window(), key));
            QCOMPARE(h.reports.last(), before.copyWith(change));
            QCOMPARE(qobject_cast<KitSwitch*>(byKey(h.window(), key))->value(), false);
        }
        // Eight reports in all: one for the heading, two for the chips and five for the switches.
        QCOMPARE(h.reports.size(), 8);
    }

    void resetEmptiesTheTextsAndReportsTheDefaultLayout_data()
    {
        QTest::addColumn<bool>("changedFirst");
        QTest::newRow("nothing changed") << false;
        QTest::newRow("after edits") << true;
    }
    void resetEmptiesTheTextsAndReportsTheDefaultLayout()
    {
        QFETCH(bool, changedFirst);
        Host h;
        VoucherLabelLayout start;
        if (changedFirst) {
            // This start layout differs from the default in its texts, QR position and scale,
            // margin and Wi-Fi switch.
            start = start.copyWith({ .heading = "Lobby",
                .footer = "Thanks",
                .qrPosition = "top",
                .qrScale = 0.6,
                .marginMm = 4.0,
                .showWifi = false });
        }
        h.openEditor(start);
        QVERIFY(h.show());
        if (changedFirst) {
            // Edits are also made after opening, so reset must undo these live changes and not
            // just the start layout.
            h.type("layout-heading", " desk");
            QVERIFY(tapKey(h.window(), "layout-show-qr"));
        }
        const qsizetype reportsBefore = h.reports.size();

        QVERIFY(tapKey(h.window(), "layout-reset"));
        // Reset sends exactly one report, and that report is the default layout.
        QCOMPARE(h.reports.size(), reportsBefore + 1);
        QCOMPARE(h.reports.last(), VoucherLabelLayout {});
        // Every control returns to its default: empty texts, QR size 1.0, margin 2.5, QR on the
        // left, and the switches on.
        QCOMPARE(h.edit("layout-heading")->text(), QString());
        QCOMPARE(h.edit("layout-footer")->text(), QString());
        QVERIFY(h.shows("QR size (scale): 1.0"));
        QVERIFY(h.shows("Margin (mm): 2.5"));
        QVERIFY(h.button("layout-qr-left")->isChecked());
        QCOMPARE(qobject_cast<KitSwitch*>(byKey(h.window(), "layout-show-qr"))->value(), true);
        QCOMPARE(qobject_cast<KitSwitch*>(byKey(h.window(), "layout-show-wifi"))->value(), true);
    }

    void textsFollowTheLocale()
    {
        Host h;
        h.openField();
        h.openEditor();
        QVERIFY(h.show());
        // The locale is switched after the views are already shown, so the views must retranslate
        // in place.
        h.ui.localization.setLocale(AppLocale(QStringLiteral("de")));
        const AppLocalizations german = h.ui.context().l10n();
        // If the German text equaled the English one, the checks below would pass without any
        // retranslation.
        QVERIFY(german.layoutReset() != QStringLiteral("Reset layout"));
        QVERIFY(h.shows(german.layoutReset()));
        QVERIFY(h.shows(german.layoutMargin() + ": 2.5"));
        QVERIFY(h.shows(german.layoutSaveTemplate()));
    }

    void screenshots()
    {
        Host h;
        VoucherLabelLayout lobbyLayout;
        lobbyLayout.heading = "Welcome to the lobby";
        h.seed({ labelTemplate("Lobby 89 x 36", 89, 36, lobbyLayout), labelTemplate("Bar 54 x 25", 54, 25) });
        h.openField();
        h.openEditor(lobbyLayout.copyWith({ .footer = "Enjoy your stay", .fontScale = 1.2 }));
        QVERIFY(h.show());
        QVERIFY(spinUntil([&] { return h.field->templates().has_value(); }));
        // Picking fills the select caption and brings up the delete button before the grabs.
        QVERIFY(h.pick("Lobby 89 x 36"));
        // Each grab must produce a non-empty result.
        QVERIFY(!grabTo(h.field, "label_template_field").isEmpty());
        QVERIFY(!grabTo(h.editor, "label_layout_editor").isEmpty());
    }
};

// Builds a main() that creates the application object and runs each private slot as a test, with
// every _data slot feeding rows to its test.
QTEST_MAIN(LabelLayoutEditorTest)
#include "tst_label_layout_editor.moc"
