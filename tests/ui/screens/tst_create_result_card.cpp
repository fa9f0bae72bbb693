/*
 * Drives the create tab against the fixture's fake controller until vouchers are created, then
 * checks the result card. The card shows a count-based title, the first voucher's code grouped in
 * fives with its name and validity, the further codes, and a single QR code of the first code.
 * Copy, share and the card's disappearance when the created list empties are tested too. Card
 * connects, registers the controller's POST reply, mounts the tab, taps create and waits for
 * "create-another". createdVoucher turns a compact "code|name|minutes" entry into the controller's
 * voucher JSON.
 */
#include "support/spin_until.h"
#include "support/ui/screenshots.h"
#include "support/ui/ui_finder.h"
#include "support/ui/ui_fixture.h"
#include "support/ui/zbar_decode.h"
#include "support/voucher_replies.h"

#include "ui/qr/qr_view.h"
#include "ui/screens/create_tab/create_tab.h"
#include "ui/share/share_texts.h"
#include "ui/widgets/kit_card.h"

#include <QLabel>
#include <QTest>

using namespace testsupport;

namespace {

// One created voucher as the controller answers a create: "code|name|minutes", an empty part
// leaving the field out.
Json createdVoucher(const QString& id, const QString& entry)
{
    // QStringList::value returns an empty string past the end, so an entry with fewer parts simply
    // leaves the missing fields out.
    const QStringList parts = entry.split('|');
    Json voucher { { "id", id.toStdString() }, { "code", parts.value(0).toStdString() } };
    // For "1111122222||" the parts are "1111122222", "" and "", so the voucher carries only id and
    // code.
    if (!parts.value(1).isEmpty())
        voucher["name"] = parts.value(1).toStdString();
    if (!parts.value(2).isEmpty())
        voucher["timeLimitMinutes"] = parts.value(2).toLongLong();
    return voucher;
}

// Holds a fixture and the tab it shows; `tab` stays null until create has mounted it.
struct Card {
    UiFixture f;
    CreateTab* tab = nullptr;

    // Creates the vouchers through the real controller (the fake controller answers the POST
    // with them) while the create tab is shown.
    bool create(const QStringList& entries)
    {
        // Two sites are connected so that a test can later switch to the second one.
        if (!f.connectPlain({ "a", "b" }))
            return false;
        Json data = Json::array();
        // Ids run n1, n2, … in entry order, and the first entry becomes the card's primary
        // voucher.
        for (qsizetype i = 0; i < entries.size(); ++i)
            data.push_back(createdVoucher(QString("n%1").arg(i + 1), entries.at(i)));
        // The reply is registered before the tab exists, so the POST sent by the tap finds it.
        f.core.controller.on("c1", "POST", vouchersPath("a"),
            FakeController::Reply::json(200, QByteArray::fromStdString(Json { { "data", data } }.dump())));
        tab = new CreateTab(f.context());
        f.frame()->setContent(tab);
        if (!f.show(QSize(720, 1000)))
            return false;
        if (!waitForKey(f.window(), "create-button"))
            return false;
        if (!tapKey(f.window(), "create-button"))
            return false;
        // Both conditions are needed: the state must hold the created vouchers, and the card must
        // have replaced the form.
        return spinUntil([&] { return !f.state().created.isEmpty(); }) && waitForKey(f.window(), "create-another");
    }
    QWidget* key(const QString& k) const { return byKey(f.window(), k); }
    QString text(const QString& k) const
    {
        auto* label = qobject_cast<QLabel*>(key(k));
        // A missing label yields a placeholder naming the key, so a comparison fails with a
        // readable value instead of dereferencing null.
        return label ? label->text() : QStringLiteral("<missing %1>").arg(k);
    }
    QList<QrView*> qrViews() const
    {
        QList<QrView*> shown;
        // isVisibleTo drops views that belong to hidden parts of the tab.
        for (QrView* view : tab->findChildren<QrView*>())
            if (view->isVisibleTo(f.window()))
                shown.append(view);
        return shown;
    }
    // The further codes in the order the rows show them.
    QStringList moreCodes() const
    {
        QStringList codes;
        // Further codes are recognised only by these traits: visible, unnamed, a direct child of a
        // KitCard and a 16-pixel font. Changing any of them in the card empties this list.
        for (QLabel* label : tab->findChildren<QLabel*>())
            if (label->isVisibleTo(f.window()) && label->objectName().isEmpty()
                && qobject_cast<KitCard*>(label->parentWidget()) && label->font().pixelSize() == 16)
                codes.append(label->text());
        return codes;
    }
};

} // namespace

class CreateResultCardTest : public QObject {
    Q_OBJECT
private slots:
    void showsTheCountTheTicketAndTheFurtherCodes_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("more");
        // A single voucher gets the singular title and no list of further codes.
        QTest::newRow("one") << QStringList { "ABCDE12345|Lobby|1440" } << "Voucher created" << QStringList {};
        // The two entries after the first appear as further codes, with a dash after the fifth
        // character.
        QTest::newRow("three") << QStringList { "ABCDE12345|Lobby|1440", "1111122222||", "3333344444||" }
                               << "3 vouchers created" << QStringList { "11111-22222", "33333-44444" };
    }
    void showsTheCountTheTicketAndTheFurtherCodes()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, title);
        QFETCH(QStringList, more);
        Card c;
        QVERIFY(c.create(entries));
        QVERIFY(byText(c.f.window(), title));
        QVERIFY(byText(c.f.window(), "Share the code with your guest."));
        QCOMPARE(c.text("primary-code"), "ABCDE-12345");
        QCOMPARE(c.text("primary-name"), "Lobby");
        // 1440 minutes is read out as one day.
        QVERIFY(byText(c.f.window(), "Valid for 1 day"));
        // The "MORE VOUCHERS" heading appears only when there are further codes.
        QCOMPARE(byText(c.f.window(), "MORE VOUCHERS") != nullptr, !more.isEmpty());
        QCOMPARE(c.moreCodes(), more);
        // The screenshot and QR checks run only for the multi-voucher row.
        if (more.isEmpty())
            return;
        grabTo(c.f.window(), "result-card");
        QCOMPARE(c.qrViews().size(), 1);
        // decodeQrCodes returns no value when the zbarimg tool is missing, and the test then skips
        // instead of failing.
        const std::optional<QStringList> decoded = decodeQrCodes(c.qrViews().first()->grab().toImage());
        if (!decoded)
            QSKIP("zbarimg is not installed");
        // The QR holds the raw code without the display dash, and only the primary voucher gets
        // one.
        QCOMPARE(*decoded, QStringList { "ABCDE12345" });
    }

    void leavesOutWhatTheVoucherLacks_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("name");
        QTest::addColumn<bool>("validity");
        QTest::addColumn<bool>("qr");
        // The name "Voucher" counts as the default and is not shown.
        QTest::newRow("the default name") << "ABCDE12345|Voucher|60" << false << true << true;
        // A name of spaces only is hidden like an empty one.
        QTest::newRow("a blank name") << "ABCDE12345|   |60" << false << true << true;
        QTest::newRow("no name, no time limit") << "ABCDE12345||" << false << false << true;
        // An empty code leaves out the QR view, but the name and validity still show.
        QTest::newRow("an empty code") << "|Lobby|60" << true << true << false;
    }
    void leavesOutWhatTheVoucherLacks()
    {
        QFETCH(QString, entry);
        QFETCH(bool, name);
        QFETCH(bool, validity);
        QFETCH(bool, qr);
        Card c;
        // A second voucher with a code: a reply whose codes are all empty is read again from the
        // listing.
        QVERIFY(c.create({ entry, "9999988888||" }));
        // The name label is absent rather than empty when the voucher has no name to show.
        QCOMPARE(c.key("primary-name") != nullptr, name);
        // 60 minutes is read out as one hour.
        QCOMPARE(byText(c.f.window(), "Valid for 1 hour") != nullptr, validity);
        QCOMPARE(c.qrViews().size(), qr ? 1 : 0);
    }

    void sharesAndCopiesThePrimaryVoucher()
    {
        Card c;
        QVERIFY(c.create({ "ABCDE12345|Lobby|1440", "1111122222||" }));
        QVERIFY(tapKey(c.f.window(), "copy-button"));
        // The clipboard receives the grouped form of the code.
        QCOMPARE(c.f.clipboard->texts, QStringList { "ABCDE-12345" });
        // Copying raises no toast.
        QVERIFY(!c.f.frame()->toastLayer()->isWanted());
        QVERIFY(tapKey(c.f.window(), "share-button"));
        QVERIFY(spinUntil([&] { return !c.f.shareService->shared.isEmpty(); }));
        // The expected text comes from the same helper applied to the first created voucher, so
        // only the link between the button and that helper is tested.
        QCOMPARE(
            c.f.shareService->shared.first().text, voucherShareText(c.f.context().l10n(), c.f.state().created.first()));
        QCOMPARE(c.f.shareService->shared.first().subject, "Your WiFi voucher");
    }

    void goesWhenTheCreatedListEmpties()
    {
        Card c;
        QVERIFY(c.create({ "ABCDE12345|Lobby|1440" }));
        // Switching to the other site empties the created list, which must remove the card and
        // bring back the form.
        c.f.app().selectSite(c.f.state().sites.at(1));
        QVERIFY(spinUntil([&] { return !c.key("primary-code"); }));
        QVERIFY(waitForKey(c.f.window(), "create-button"));
    }
};

QTEST_MAIN(CreateResultCardTest)
#include "tst_create_result_card.moc"
