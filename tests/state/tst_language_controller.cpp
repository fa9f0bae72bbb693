/*
 * Checks the language controller against a storage made of two coroutines over one shared Stored
 * record. The record's read can be held at a gate or made to throw, and its writes can be made to
 * throw or are logged. The tests cover the language table and its locale parsing, how a stored
 * code becomes the loaded locale, that a selection waits for the initial load before writing, and
 * that unknown codes and failed writes leave the locale as it was.
 */
#include "models/errors.h"
#include "state/app_languages.h"
#include "state/language_controller.h"

#include "support/expect_failure.h"
#include "support/gate.h"
#include "support/run_task.h"
#include "support/spin_until.h"

#include <QCoroFuture>
#include <QSignalSpy>
#include <QTest>

using testsupport::runTask;

namespace {

// The settings store's language entry with a gate in front of reads and a switch to fail writes.
struct Stored {
    std::optional<QString> code;
    bool readFails = false;
    bool writeFails = false;
    testsupport::Gate readGate;
    QStringList writes;
};

// Waiting at the gate comes first, so a closed gate keeps the controller loading; a failing read
// throws only after the gate opens.
QCoro::Task<std::optional<QString>> readStored(std::shared_ptr<Stored> stored)
{
    co_await stored->readGate.passage();
    if (stored->readFails)
        throw std::runtime_error("store unavailable");
    co_return stored->code;
}

// A failing write throws before anything changes, so code and writes stay as they were.
QCoro::Task<void> writeStored(std::shared_ptr<Stored> stored, std::optional<QString> code)
{
    if (stored->writeFails)
        throw std::runtime_error("store unavailable");
    stored->writes.append(code.value_or(QStringLiteral("<none>")));
    stored->code = code;
    co_return;
}

// Both lambdas hold the same Stored, so what the controller writes is what the next read returns
// and what the test inspects.
LanguageController::Storage storageOf(std::shared_ptr<Stored> stored)
{
    return {
        [stored] { return readStored(stored); },
        [stored](std::optional<QString> code) { return writeStored(stored, std::move(code)); },
    };
}

// done is set only after select returns. The task is started without being awaited, so the test
// can watch select while the load is held.
QCoro::Task<void> selectThenMark(std::shared_ptr<LanguageController> language, QString code, bool* done)
{
    co_await language->select(code);
    *done = true;
}

} // namespace

class LanguageControllerTest : public QObject {
    Q_OBJECT
private slots:
    void tableAndLocales()
    {
        QCOMPARE(appLanguages().size(), 25);
        QCOMPARE(appLanguages().first().code, QStringLiteral("en"));
        QCOMPARE(appLanguages().at(6).name, QStringLiteral("Português (Portugal)"));
        QCOMPARE(appLanguages().last().code, QStringLiteral("sv"));
        // A code with a region is split at the hyphen into language and region; a plain code gives
        // a locale without a region.
        QCOMPARE(appLocale("pt-PT"), AppLocale("pt", "PT"));
        QCOMPARE(appLocale("de"), AppLocale("de"));
    }

    void storedChoice_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<std::optional<AppLocale>>("expected");
        // Codes must match the table exactly, letter case included. A code missing from the table,
        // nothing stored, or a failing read all load as no locale, and loading ends in every row.
        QTest::newRow("pt-PT") << std::optional<QString>("pt-PT") << false
                               << std::optional<AppLocale>(AppLocale("pt", "PT"));
        QTest::newRow("pt") << std::optional<QString>("pt") << false << std::optional<AppLocale>(AppLocale("pt"));
        QTest::newRow("other letter case") << std::optional<QString>("PT-pt") << false << std::optional<AppLocale>();
        QTest::newRow("not in the table") << std::optional<QString>("en-US") << false << std::optional<AppLocale>();
        QTest::newRow("nothing stored") << std::optional<QString>() << false << std::optional<AppLocale>();
        QTest::newRow("read fails") << std::optional<QString>("de") << true << std::optional<AppLocale>();
    }
    void storedChoice()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, readFails);
        QFETCH(std::optional<AppLocale>, expected);
        auto store = std::make_shared<Stored>();
        store->code = stored;
        store->readFails = readFails;
        auto language = LanguageController::create(storageOf(store));
        runTask(language->loaded());
        QVERIFY(!language->isLoading());
        QCOMPARE(language->locale(), expected);
    }

    void selectWaitsForTheLoadAndStores()
    {
        auto store = std::make_shared<Stored>();
        store->code = "fr";
        // With the gate closed, the initial read cannot finish, so the controller is still loading
        // when select is called.
        store->readGate.close();
        auto language = LanguageController::create(storageOf(store));
        QVERIFY(language->isLoading());
        QSignalSpy changes(language.get(), &LanguageController::changed);

        bool selected = false;
        // select is parked behind the pending load: nothing is written until the gate opens, and
        // then "de" is the only write.
        selectThenMark(language, QStringLiteral("de"), &selected);
        QVERIFY(store->writes.isEmpty());
        store->readGate.open();
        QVERIFY(testsupport::spinUntil([&] { return selected; }));
        QCOMPARE(store->writes, QStringList({ "de" }));
        QCOMPARE(language->locale(), std::optional<AppLocale>(AppLocale("de")));
        // changed fired twice in all, across the load ending and the selection.
        QCOMPARE(changes.count(), 2);

        // Selecting no language writes the clearing entry and leaves no locale.
        runTask(language->select(std::nullopt));
        QCOMPARE(store->writes.last(), QStringLiteral("<none>"));
        QCOMPARE(language->locale(), std::nullopt);
    }

    void selectRefusesUnknownCodesAndKeepsTheValueOnStoreFailure()
    {
        auto store = std::make_shared<Stored>();
        store->code = "it";
        auto language = LanguageController::create(storageOf(store));
        runTask(language->loaded());

        // An unknown code fails with an ArgumentError whose message mentions the code, and nothing
        // is written.
        const auto refused = testsupport::expectFailure<ArgumentError>(language->select(QStringLiteral("en-GB")));
        QVERIFY(QString::fromUtf8(refused.what()).contains("code"));
        QVERIFY(store->writes.isEmpty());

        store->writeFails = true;
        // With writes failing, the error reaches the caller and the locale loaded from the store
        // is kept.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(language->select(QStringLiteral("sv"))));
        QCOMPARE(language->locale(), std::optional<AppLocale>(AppLocale("it")));
    }
};

QTEST_GUILESS_MAIN(LanguageControllerTest)
#include "tst_language_controller.moc"
