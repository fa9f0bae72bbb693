/*
 * Runs the catalogue generator script as an external Python process on small JSON registries and
 * locale tables written into a temporary directory. The compiled per-locale output is loaded with
 * l10n::MessageTable::fromJson and rendered by key index. Indices follow registry order: 0 title,
 * 1 sameTitle, 2 hello, 3 days, 4 details, 5 brand. init() rewrites the registry and English table
 * before every slot and clears the output folder, so each test starts from the same inputs. The
 * data-driven slot feeds faulty tables and expects exit code 1, the fault named on standard error,
 * and no output written.
 */
#include "l10n/message_table.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A registry of six keys: a plain one, one with the text of another, a text with an argument,
// two counted ones and one whose text is the same in every locale.
const char* const registry
    = "{'keys': [ "
      "{'key': 'title'}, "
      "{'key': 'sameTitle', 'sameAs': 'title'}, "
      "{'key': 'hello', 'params': [{'name': 'who', 'kind': 'text'}]}, "
      "{'key': 'days', 'params': [{'name': 'count', 'kind': 'int'}]}, "
      "{'key': 'details', 'params': [{'name': 'what', 'kind': 'text'}, {'name': 'guests', 'kind': 'int'}]}, "
      "{'key': 'brand', 'everyLocale': true} "
      "]}";

// French table used by fixedOneFormOnlyForOne. The days key writes its one form with a fixed "1",
// while the guests choice in details writes its one form with {guests}.
const char* const french
    = "{'locale': 'fr', 'texts': { "
      "'title': 'Titre', "
      "'hello': 'Bonjour {who}', "
      "'days': {'count': 'count', 'one': '1 jour', 'other': '{count} jours'}, "
      "'details': ['{what} · ', {'count': 'guests', 'one': '{guests} invité', 'other': '{guests} invités'}], "
      "'brand': 'Tessevo' "
      "}}";

// Test data is written with single quotes, which no text here contains, for double quotes.
QByteArray json(const char* text)
{
    // Every single quote in the copy is replaced, so the data can be written inside C++ string
    // literals without escapes.
    return QByteArray(text).replace('\'', '"');
}

// Exit code and standard error of one generator run.
struct Run {
    int exitCode = -1;
    QString errors;
};

} // namespace

class TestGenerator : public QObject {
    Q_OBJECT

private:
    // One temporary directory lives as long as the test object and is shared by all slots. init()
    // resets its contents.
    QTemporaryDir dir;

    // QVERIFY returns only from this helper on failure. The calling slot carries on and fails at
    // its own later checks.
    void write(const QString& name, const QByteArray& content)
    {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // The command is the Python interpreter given at build time, running the generator script with
    // --registry and --out, followed by each table file in the given order.
    Run generate(const QStringList& tables)
    {
        QProcess process;
        QStringList args { QStringLiteral(TESSEVO_CATALOGUE_GENERATOR), QStringLiteral("--registry"),
            dir.filePath(QStringLiteral("keys.json")), QStringLiteral("--out"), dir.filePath(QStringLiteral("out")) };
        for (const QString& table : tables)
            args << dir.filePath(table);
        process.start(QStringLiteral(TESSEVO_PYTHON), args);
        // A run that takes longer than 30 seconds is killed, and the exit code then reflects the
        // killed process.
        if (!process.waitForFinished(30000))
            process.kill();
        // Only standard error is kept, since the fault tests match their messages there.
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardError()) };
    }

    // Returns a null pointer when the generator wrote no file for the locale. The 6 passed to
    // fromJson matches the six keys in the registry.
    std::shared_ptr<const l10n::MessageTable> compiled(const QString& locale)
    {
        QFile file(dir.filePath(QStringLiteral("out/catalogue/%1.json").arg(locale)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return l10n::MessageTable::fromJson(file.readAll(), 6);
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        // Clearing out stops files left by an earlier slot from satisfying compiled() or the
        // no-output check in faultyDataStopsTheBuild.
        QDir(dir.filePath(QStringLiteral("out"))).removeRecursively();
        write(QStringLiteral("keys.json"), json(registry));
        // The English table gives every key except sameTitle, which always takes its text from
        // title.
        write(QStringLiteral("en.json"),
            json("{'locale': 'en', 'texts': { "
                 "'title': 'Title', 'hello': 'Hello {who}', "
                 "'days': {'count': 'count', 'one': '1 day', 'other': '{count} days'}, "
                 "'details': ['{what} · ', {'count': 'guests', 'one': '1 guest', 'other': '{guests} guests'}], "
                 "'brand': 'Tessevo'}}"));
    }

    // A form written with a fixed "1" is kept for the count 1; French puts 0 in the one
    // category too, which must not read "1 jour".
    void fixedOneFormOnlyForOne()
    {
        write(QStringLiteral("fr.json"), json(french));
        const Run run = generate({ QStringLiteral("en.json"), QStringLiteral("fr.json") });
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        const auto table = compiled(QStringLiteral("fr"));
        QVERIFY(table);
        // Renders key 3 (days) with a single 64-bit integer argument.
        auto days = [&](qint64 n) {
            const l10n::MessageArg args[] = { n };
            return table->render(3, QStringLiteral("fr"), args);
        };
        // The French rule puts 0 in the one category, but the fixed "1 jour" form is kept for 1
        // only, so 0 falls to the other form.
        QCOMPARE(days(0), QStringLiteral("0 jours"));
        QCOMPARE(days(1), QStringLiteral("1 jour"));
        QCOMPARE(days(2), QStringLiteral("2 jours"));
        // Negative counts take the other form.
        QCOMPARE(days(-1), QStringLiteral("-1 jours"));
        // A one form with its count keeps the rule's choice: 0 is singular in French.
        const l10n::MessageArg zero[] = { QStringLiteral("Salle"), qint64(0) };
        QCOMPARE(table->render(4, QStringLiteral("fr"), zero), QStringLiteral("Salle · 0 invité"));
        // Key 1 (sameTitle) is not in the French table and yields title's French text.
        QCOMPARE(table->render(1, QStringLiteral("fr"), {}), QStringLiteral("Titre"));
    }

    // A table with a base answers the keys it leaves out with the base table's texts.
    void baseTableFillsMissingKeys()
    {
        // A full Portuguese table, which serves as the base for pt_PT.
        write(QStringLiteral("pt.json"),
            json("{'locale': 'pt', 'texts': { "
                 "'title': 'Título', 'hello': 'Olá {who}', "
                 "'days': {'count': 'count', 'one': '1 dia', 'other': '{count} dias'}, "
                 "'details': ['{what} · ', {'count': 'guests', 'one': '1 convidado', 'other': '{guests} "
                 "convidados'}], 'brand': 'Tessevo'}}"));
        // pt_PT gives only hello and names pt as its base for everything else.
        write(
            QStringLiteral("pt_PT.json"), json("{'locale': 'pt_PT', 'base': 'pt', 'texts': {'hello': 'Olá, {who}'}}"));
        const Run run
            = generate({ QStringLiteral("en.json"), QStringLiteral("pt.json"), QStringLiteral("pt_PT.json") });
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        const auto table = compiled(QStringLiteral("pt_PT"));
        QVERIFY(table);
        const l10n::MessageArg who[] = { QStringLiteral("Ana") };
        // Key 0 comes from the base table, and key 1 follows it because it has title's text.
        QCOMPARE(table->render(0, QStringLiteral("pt_PT"), {}), QStringLiteral("Título"));
        QCOMPARE(table->render(1, QStringLiteral("pt_PT"), {}), QStringLiteral("Título"));
        QCOMPARE(table->render(2, QStringLiteral("pt_PT"), who), QStringLiteral("Olá, Ana"));
        // The plural rule is the table's own locale's: 0 is plural in pt_PT.
        const l10n::MessageArg zero[] = { qint64(0) };
        QCOMPARE(table->render(3, QStringLiteral("pt_PT"), zero), QStringLiteral("0 dias"));
    }

    // Each row gives a table file's content, a substring expected on standard error, and the
    // locale used as the file name.
    void faultyDataStopsTheBuild_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("locale");
        // details is left out, so the table misses a key.
        QTest::newRow("missing key") << json("{'locale': 'fr', 'texts': {'title': 'T', 'hello': 'B {who}', "
                                             "'days': '{count} j'}}")
                                     << "missing key details"
                                     << "fr";
        QTest::newRow("unknown key") << json("{'locale': 'fr', 'texts': {'title': 'T', 'hello': 'B {who}', "
                                             "'days': '{count} j', 'details': '{what} {guests}', 'extra': 'x'}}")
                                     << "unknown key extra"
                                     << "fr";
        // sameTitle may not be given, because its text is always derived from title.
        QTest::newRow("derived key given")
            << json("{'locale': 'fr', 'texts': {'title': 'T', "
                    "'sameTitle': 'T', 'hello': 'B {who}', 'days': '{count} j', 'details': '{what} {guests}'}}")
            << "sameTitle always has the text of title"
            << "fr";
        QTest::newRow("empty text") << json("{'locale': 'fr', 'texts': {'title': '', 'hello': 'B {who}', "
                                            "'days': '{count} j', 'details': '{what} {guests}'}}")
                                    << "title: empty"
                                    << "fr";
        QTest::newRow("unknown placeholder")
            << json("{'locale': 'fr', 'texts': {'title': 'T', "
                    "'hello': 'B {name}', 'days': '{count} j', 'details': '{what} {guests}'}}")
            << "unknown placeholder {name}"
            << "fr";
        // hello drops its {who} parameter, which is reported as unused.
        QTest::newRow("unused parameter") << json("{'locale': 'fr', 'texts': {'title': 'T', 'hello': 'Bonjour', "
                                                  "'days': '{count} j', 'details': '{what} {guests}'}}")
                                          << "parameters ['who'] are not in the text"
                                          << "fr";
        QTest::newRow("literal brace") << json(
            "{'locale': 'fr', 'texts': {'title': 'T {', "
            "'hello': 'B {who}', 'days': '{count} j', 'details': '{what} {guests}'}}")
                                       << "literal brace"
                                       << "fr";
        // A plural choice counted by the text parameter who is refused, because a choice needs an
        // integer parameter.
        QTest::newRow("choice by text") << json("{'locale': 'fr', 'texts': {'title': 'T', 'hello': "
                                                "{'count': 'who', 'one': 'a {who}', 'other': 'b {who}'}, 'days': "
                                                "'{count} j', 'details': '{what} {guests}'}}")
                                        << "needs an integer parameter"
                                        << "fr";
        // A choice needs at least the one and the other form.
        QTest::newRow("no other form") << json(
            "{'locale': 'fr', 'texts': {'title': 'T', 'hello': 'B {who}', "
            "'days': {'count': 'count', 'one': '1 j'}, 'details': '{what} {guests}'}}")
                                       << "one and the other form"
                                       << "fr";
        // Plural texts supply exactly the forms their language tells apart: French has no
        // few form, Czech needs one.
        QTest::newRow("extra plural form")
            << json("{'locale': 'fr', 'texts': {'title': 'T', 'hello': 'B {who}', "
                    "'days': {'count': 'count', 'one': '{count} j', 'few': '{count} j', 'other': '{count} j'}, "
                    "'details': '{what} {guests}', 'brand': 'Tessevo'}}")
            << "plural forms ['one', 'few', 'other'] are not the language's forms ['one', 'other']"
            << "fr";
        QTest::newRow("missing plural form")
            << json("{'locale': 'cs', 'texts': {'title': 'T', 'hello': 'B {who}', "
                    "'days': {'count': 'count', 'one': '{count} den', 'other': '{count} dní'}, "
                    "'details': '{what} {guests}', 'brand': 'Tessevo'}}")
            << "cs.json: days: the plural forms ['one', 'other'] are not the language's forms ['one', 'few', "
               "'other']"
            << "cs";
        // French has no two form. The fault is located inside the list as details[1].
        QTest::newRow("form in a list") << json("{'locale': 'fr', 'texts': {'title': 'T', 'hello': 'B {who}', "
                                                "'days': '{count} j', 'details': ['{what} ', {'count': 'guests', "
                                                "'one': '{guests}', 'two': '{guests}', 'other': '{guests}'}], "
                                                "'brand': 'Tessevo'}}")
                                        << "details[1]: the plural forms"
                                        << "fr";
        // A locale without a known plural rule stops the build.
        QTest::newRow("no rule for locale")
            << json("{'locale': 'xx', 'texts': {'title': 'T', 'hello': 'B {who}', 'days': '{count} j', "
                    "'details': '{what} {guests}', 'brand': 'Tessevo'}}")
            << "no plural forms known for locale 'xx'"
            << "xx";
        // A text made only of spaces and a newline counts as empty.
        QTest::newRow("blank text") << json("{'locale': 'fr', 'texts': {'title': ' \\n ', 'hello': 'B {who}', "
                                            "'days': '{count} j', 'details': '{what} {guests}', 'brand': 'Tessevo'}}")
                                    << "title: empty text (blanks only)"
                                    << "fr";
        // brand is declared the same in every locale, so a French text that differs from English
        // is refused.
        QTest::newRow("one text for all translated")
            << json("{'locale': 'fr', 'texts': {'title': 'T', 'hello': 'B {who}', 'days': '{count} j', "
                    "'details': '{what} {guests}', 'brand': 'Tessévo'}}")
            << "fr: brand has one text in every locale"
            << "fr";
        // The file is fr.json, but its content names de.
        QTest::newRow("wrong locale name") << json("{'locale': 'de', 'texts': {}}") << "does not match"
                                           << "fr";
    }

    void faultyDataStopsTheBuild()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, error);
        QFETCH(QString, locale);
        write(locale + QStringLiteral(".json"), table);
        const Run run = generate({ QStringLiteral("en.json"), locale + QStringLiteral(".json") });
        // Exit code 1 marks a refused table.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(error), qPrintable(run.errors));
        // Even the valid English table is not written, so one fault anywhere stops all output.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out/catalogue/en.json"))));
    }
};

QTEST_GUILESS_MAIN(TestGenerator)
#include "tst_generator.moc"
