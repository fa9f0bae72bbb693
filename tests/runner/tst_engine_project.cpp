/*
 * Checks how EngineProject::onDataFolder fills its fields for either path separator, and how
 * resolveProjectPath joins a relative project path onto the executable folder or refuses to. Each
 * `_data` slot feeds rows to the slot of the same name through Qt's data-driven test columns.
 * Resolution is checked with the working directory moved elsewhere, so only the folder argument
 * can explain the results.
 */
#include "engine_project.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

class EngineProjectTest : public QObject {
    Q_OBJECT
private slots:
    void fieldsOnTheDataFolder_data()
    {
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("assets");
        QTest::addColumn<QString>("icu");
        QTest::addColumn<QString>("library");
        QTest::newRow("windows") << '\\' << "data\\assets"
                                 << "data\\icudtl.dat"
                                 << "data\\app.so";
        QTest::newRow("linux") << '/' << "data/assets"
                               << "data/icudtl.dat"
                               << "data/app.so";
    }
    void fieldsOnTheDataFolder()
    {
        QFETCH(char, separator);
        // "b c" holds a space, so the comparison shows that each argument is kept whole rather
        // than split.
        const EngineProject project = EngineProject::onDataFolder(separator, { "a", "b c" });
        QTEST(QString::fromStdString(project.assetFolder), "assets");
        QTEST(QString::fromStdString(project.icuDataFile), "icu");
        QTEST(QString::fromStdString(project.applicationLibrary), "library");
        // No name is set here, yet entryPoint() still returns the default symbol name, so
        // entryPoint() rather than the raw field is what callers must read.
        QVERIFY(project.entryPointName.empty());
        QCOMPARE(project.entryPoint(), std::string("tessevo_main"));
        QCOMPARE(project.entryPointArguments, (std::vector<std::string> { "a", "b c" }));
    }

    void resolvesAgainstTheExecutableFolderOnly()
    {
        QTemporaryDir elsewhere;
        // The working directory is moved to an unrelated temporary folder, so a result that leaned
        // on it would differ from the expected paths.
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        const EngineProject project = EngineProject::onDataFolder('/', {});
        QCOMPARE(resolveProjectPath("/opt/tessevo", project.applicationLibrary, '/'),
            std::string("/opt/tessevo/data/app.so"));
        // The folder ends in a separator, and the expected result shows that no second separator
        // is added at the join.
        QCOMPARE(
            resolveProjectPath("/opt/tessevo/", project.assetFolder, '/'), std::string("/opt/tessevo/data/assets"));
        QCOMPARE(resolveProjectPath("C:\\Program Files\\Tessevo", "data\\app.so", '\\'),
            std::string("C:\\Program Files\\Tessevo\\data\\app.so"));
    }

    void refusesPathsThatLeaveTheFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("path");
        QTest::newRow("relative folder") << "opt"
                                         << "data/app.so";
        QTest::newRow("absolute path") << "/opt"
                                       << "/tmp/app.so";
        QTest::newRow("climbing path") << "/opt"
                                       << "data/../../app.so";
        // An empty path is refused as well, rather than resolving to the folder itself.
        QTest::newRow("empty path") << "/opt"
                                    << "";
    }
    void refusesPathsThatLeaveTheFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, path);
        // Every row must throw std::invalid_argument: a relative folder, an absolute path, a path
        // that climbs out with "..", or an empty path.
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument, resolveProjectPath(folder.toStdString(), path.toStdString(), '/'));
    }
};

QTEST_GUILESS_MAIN(EngineProjectTest)
#include "tst_engine_project.moc"
