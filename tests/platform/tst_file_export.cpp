/*
 * Tests exportFile. For each file in a ShareRequest, exportFile asks a save dialog for a target,
 * suggesting a name. It then writes the file's in-memory bytes, or copies the file found at its
 * path when it has no bytes. The scripted dialog is given a queue of answers (a path, a cancel or
 * a failure) and lists every name it was offered. The tests check naming, order, stopping at a
 * cancel, replacing an existing file, and how write and dialog failures reach the caller.
 */
#include "platform/file_export.h"
#include "support/expect_failure.h"
#include "support/fake_save_dialog.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace testsupport;

namespace {

// With the default empty path the file exists only in memory and carries no name of its own.
ShareFile inMemory(const QByteArray& bytes, const QString& path = QString())
{
    return ShareFile { bytes, QStringLiteral("text/csv"), path };
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // The marker makes a missing file compare unequal to any expected contents, including an empty
    // one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Comparing the count written with the size catches short writes; a failed check returns from
    // this helper and fails the test.
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class FileExportTest : public QObject {
    Q_OBJECT
private slots:
    void suggestsTheGivenNameElseThePathsLastPart_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("suggested");
        // An entry in fileNames takes precedence over the last part of the path.
        QTest::newRow("given name wins") << "C:\\out\\a.pdf" << QStringList { "b.pdf" } << "b.pdf";
        QTest::newRow("after the last backslash") << "C:\\dir\\x.png" << QStringList() << "x.png";
        QTest::newRow("after the last slash") << "/tmp/cards/y.png" << QStringList() << "y.png";
        // Backslash and slash both separate parts, and the name starts after whichever comes last.
        QTest::newRow("mixed separators") << "C:\\dir/sub\\z.csv" << QStringList() << "z.csv";
        // With no name and no path the suggestion is empty, yet the dialog is still asked.
        QTest::newRow("in-memory file without a name") << "" << QStringList() << "";
    }
    void suggestsTheGivenNameElseThePathsLastPart()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, names);
        QFETCH(QString, suggested);
        FakeSaveDialog dialog;
        ShareRequest request;
        request.files.append(inMemory("x", path));
        if (!names.isEmpty())
            request.fileNames = names;
        runTask(exportFile(dialog, request));
        QCOMPARE(dialog.suggestedNames, QStringList { suggested });
    }

    void savesEachFileInTurnAndStopsAtTheFirstCancel()
    {
        QTemporaryDir dir;
        FakeSaveDialog dialog;
        dialog.answers
            = { FakeSaveDialog::path(dir.filePath("one.csv")), FakeSaveDialog::path(dir.filePath("two.csv")) };
        ShareRequest request;
        request.files = { inMemory("first"), inMemory("second") };
        request.fileNames = QStringList { "a.csv", "b.csv" };
        runTask(exportFile(dialog, request));
        // fileNames pair with files by position: the first file gets a.csv, the second b.csv.
        QCOMPARE(dialog.suggestedNames, (QStringList { "a.csv", "b.csv" }));
        QCOMPARE(contents(dir.filePath("one.csv")), QByteArray("first"));
        QCOMPARE(contents(dir.filePath("two.csv")), QByteArray("second"));

        // A cancelled first dialog saves nothing and asks no further.
        FakeSaveDialog cancelling;
        // A cancel at the first file ends the export, so the second answer is never used.
        cancelling.answers = { FakeSaveDialog::cancel(), FakeSaveDialog::path(dir.filePath("three.csv")) };
        runTask(exportFile(cancelling, request));
        QCOMPARE(cancelling.suggestedNames, QStringList { "a.csv" });
        QVERIFY(!QFile::exists(dir.filePath("three.csv")));
    }

    void replacesAnExistingFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("vouchers.csv");
        // The old content is longer than the new, so leftover tail bytes would show if the file
        // were not truncated.
        writeFile(target, "an older and longer export");
        FakeSaveDialog dialog;
        dialog.answers = { FakeSaveDialog::path(target) };
        ShareRequest request;
        request.files = { inMemory("new") };
        runTask(exportFile(dialog, request));
        QCOMPARE(contents(target), QByteArray("new"));
        // Nothing is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "vouchers.csv" });
    }

    void copiesAFileWithoutBytesFromItsPath()
    {
        QTemporaryDir dir;
        // 300,000 bytes, far more than a single small write, and not all the same value.
        QByteArray large(300'000, '\0');
        for (int i = 0; i < large.size(); ++i)
            large[i] = char(i * 7);
        writeFile(dir.filePath("source.pdf"), large);
        FakeSaveDialog dialog;
        dialog.answers = { FakeSaveDialog::path(dir.filePath("copy.pdf")) };
        ShareRequest request;
        // Empty bytes with a path mean the file is copied from disk, and its name is taken from
        // that path.
        request.files = { inMemory(QByteArray(), dir.filePath("source.pdf")) };
        runTask(exportFile(dialog, request));
        QCOMPARE(dialog.suggestedNames, QStringList { "source.pdf" });
        QCOMPARE(contents(dir.filePath("copy.pdf")), large);
    }

    void aFailedWriteReachesTheCallerAndKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("labels.pdf");
        writeFile(target, "the user's old file");
        // saved-first.csv starts out empty, so its later contents prove the first file was
        // written.
        writeFile(dir.filePath("saved-first.csv"), "");
        FakeSaveDialog dialog;
        dialog.answers = { FakeSaveDialog::path(dir.filePath("saved-first.csv")), FakeSaveDialog::path(target) };
        ShareRequest request;
        // The second file's source is gone, so its write fails after the target was opened.
        request.files = { inMemory("kept"), inMemory(QByteArray(), dir.filePath("vanished.pdf")) };
        // expectFailure returns the exception the task threw, so its message can be checked.
        const FileExportError failure = expectFailure<FileExportError>(exportFile(dialog, request));
        QVERIFY(QString::fromUtf8(failure.what()).startsWith("The file could not be saved: "));
        // The failed write leaves the user's existing target exactly as it was.
        QCOMPARE(contents(target), QByteArray("the user's old file"));
        // A file saved earlier in the same request stays saved; a later failure does not undo it.
        QCOMPARE(contents(dir.filePath("saved-first.csv")), QByteArray("kept"));

        // A target that cannot be created at all.
        FakeSaveDialog nowhere;
        // labels.pdf is a regular file, so no file can be created inside it.
        nowhere.answers = { FakeSaveDialog::path(dir.filePath("labels.pdf/inside.pdf")) };
        ShareRequest one;
        one.files = { inMemory("bytes") };
        expectFailure<FileExportError>(exportFile(nowhere, one));
    }

    void aFailingDialogReachesTheCaller()
    {
        FakeSaveDialog dialog;
        dialog.answers = { FakeSaveDialog::fail() };
        ShareRequest request;
        request.files = { inMemory("x") };
        // The dialog's own failure reaches the caller as a std::runtime_error.
        expectFailure<std::runtime_error>(exportFile(dialog, request));
    }
};

QTEST_GUILESS_MAIN(FileExportTest)
#include "tst_file_export.moc"
