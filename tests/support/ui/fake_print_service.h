#pragma once

#include "ui/platform/print_kit.h"
#include "ui/platform/print_service.h"

#include <QList>
#include <QPageLayout>
#include <QString>

#include <optional>
#include <stdexcept>

namespace testsupport {

// Records each job and answers as scripted: printed, cancelled, a failure or, for printing and the
// printer list alike, the print library missing. It calls the
// document callback as the real dialog would: with the scripted page, or the initial one.
class FakePrintService final : public PrintService {
public:
    enum class Answer { Print, Cancel, Fail, LibraryMissing };
    struct Job {
        QString name;
        QPageLayout initial;
        bool dynamic = false;
        PrintDetail detail = PrintDetail::sheet;
        QByteArray bytes;
    };

    Answer answer = Answer::Print;
    std::optional<QPageLayout> chosenPage; // the page "picked in the dialog"
    QStringList printerNames;
    QList<Job> jobs;

    QCoro::Task<bool> print(
        QString jobName, QPageLayout initial, bool dynamic, PrintDetail detail, Build build) override
    {
        jobs.append({ jobName, initial, dynamic, detail, {} });
        if (answer == Answer::Fail)
            throw std::runtime_error("the printing service failed");
        if (answer == Answer::LibraryMissing)
            throw PrintKitUnavailable("the print library is missing");
        if (answer == Answer::Cancel)
            co_return false;
        const QByteArray bytes = co_await build(chosenPage.value_or(initial));
        jobs.last().bytes = bytes;
        co_return true;
    }

    QCoro::Task<QStringList> printers() override
    {
        if (answer == Answer::LibraryMissing)
            throw PrintKitUnavailable("the print library is missing");
        co_return printerNames;
    }
};

} // namespace testsupport
