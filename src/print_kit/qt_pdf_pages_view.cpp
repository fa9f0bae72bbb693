#include "print_kit/qt_pdf_pages_view.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

QtPdfPagesView::QtPdfPagesView(QWidget* parent)
    : PdfPagesView(parent)
    , m_view(new QPdfView(this))
{
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

QtPdfPagesView::~QtPdfPagesView()
{
    // The document reads from the buffer until it is gone.
    m_view->setDocument(nullptr);
    delete m_document;
    delete m_buffer;
}

bool QtPdfPagesView::showPdf(const QByteArray& bytes, std::function<void()> failedLater)
{
    QPdfDocument* oldDocument = m_document;
    QBuffer* oldBuffer = m_buffer;
    // Each buffer holds its own copy, so the old document keeps valid bytes until it is deleted.
    m_buffer = new QBuffer(this);
    m_buffer->setData(bytes);
    m_buffer->open(QIODevice::ReadOnly);
    m_document = new QPdfDocument(this);
    m_document->load(m_buffer);
    m_view->setDocument(m_document);
    delete oldDocument;
    delete oldBuffer;
    if (m_document->status() == QPdfDocument::Status::Error)
        return false;
    // Loading may end later than the call for other devices; an error then shows the text.
    connect(m_document, &QPdfDocument::statusChanged, this,
        [this, document = m_document, failedLater = std::move(failedLater)](QPdfDocument::Status status) {
            if (document == m_document && status == QPdfDocument::Status::Error)
                failedLater();
        });
    return true;
}

int QtPdfPagesView::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}
