#pragma once

#include "support/gate.h"
#include "support/ui/fake_print_service.h"

#include <QCoroFuture>

#include <stdexcept>

namespace testsupport {

// The scripted print service with doors: a job waits behind `gate` before it answers, so a test
// can look at the window while printing runs; the printer list waits behind `printersGate` and
// fails when `failPrinters` is set.
class GatedPrintService final : public PrintService {
public:
    FakePrintService script;
    Gate gate;
    Gate printersGate;
    bool failPrinters = false;
    int printerQueries = 0;

    QCoro::Task<bool> print(
        QString jobName, QPageLayout initial, bool dynamic, PrintDetail detail, Build build) override
    {
        co_await gate.passage();
        co_return co_await script.print(std::move(jobName), std::move(initial), dynamic, detail, std::move(build));
    }

    QCoro::Task<QStringList> printers() override
    {
        ++printerQueries;
        co_await printersGate.passage();
        if (failPrinters)
            throw std::runtime_error("the printer list could not be read");
        co_return co_await script.printers();
    }
};

} // namespace testsupport
