#include "ui/platform/print_service.h"

#include "ui/platform/print_kit.h"

#include <memory>

namespace {

// The system's print service, from the print library, which it loads at the first print or
// printer check: reading the provider loads nothing. A library that cannot be loaded fails each
// call, which the callers tell the user.
class LoadedPrintService final : public PrintService {
public:
    QCoro::Task<bool> print(
        QString jobName, QPageLayout initial, bool dynamic, PrintDetail detail, Build build) override
    {
        const std::shared_ptr<PrintService> service = loaded();
        co_return co_await service->print(
            std::move(jobName), std::move(initial), dynamic, detail, std::move(build));
    }

    QCoro::Task<QStringList> printers() override
    {
        const std::shared_ptr<PrintService> service = loaded();
        co_return co_await service->printers();
    }

private:
    // On the UI thread only, as every call of a print service is.
    std::shared_ptr<PrintService> loaded()
    {
        if (!m_service)
            m_service = printKit().printService();
        return m_service;
    }

    std::shared_ptr<PrintService> m_service;
};

} // namespace

QPageLayout a4PrintLayout()
{
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
}

QPageLayout labelPrintLayout(double widthMm, double heightMm)
{
    // Matched exactly: a fuzzy match could turn a label into the nearest standard paper.
    const QPageSize size(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

const RegistryEntry<PrintService> printServiceProvider("printServiceProvider",
    [](Registry&) -> std::shared_ptr<PrintService> { return std::make_shared<LoadedPrintService>(); });
