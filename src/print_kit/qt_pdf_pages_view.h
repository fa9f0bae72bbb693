#pragma once

#include "ui/platform/print_kit.h"

class QBuffer;
class QPdfDocument;
class QPdfView;

// The pages over QPdfView, each document read from a buffer of its own.
class QtPdfPagesView final : public PdfPagesView {
public:
    explicit QtPdfPagesView(QWidget* parent = nullptr);
    ~QtPdfPagesView() override;

    bool showPdf(const QByteArray& bytes, std::function<void()> failedLater) override;
    int pageCount() const override;

private:
    QPdfView* m_view;
    QPdfDocument* m_document = nullptr;
    QBuffer* m_buffer = nullptr;
};
