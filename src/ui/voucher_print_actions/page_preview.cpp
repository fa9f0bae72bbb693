#include "ui/voucher_print_actions/page_preview.h"

#include "async/spawn.h"
#include "ui/widgets/kit_label.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>

PagePreview::PagePreview(Build build, QString failureText, QWidget* parent)
    : QWidget(parent)
    , m_build(std::move(build))
    , m_view(new QPdfView(this))
    , m_failure(new KitLabel(failureText, this))
{
    setObjectName(QStringLiteral("print-preview"));
    setFixedHeight(kHeight);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_failure->setPixelSize(14);
    m_failure->setTone(QStringLiteral("muted"));
    auto* stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_view);
    stack->addWidget(m_failure);
    stack->setCurrentWidget(m_view);
}

PagePreview::~PagePreview()
{
    // The document reads from the buffer until it is gone.
    m_view->setDocument(nullptr);
    delete m_document;
    delete m_buffer;
}

void PagePreview::rebuild()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        spawn(runBuild(), "print preview");
    });
}

QPdfDocument* PagePreview::document() const
{
    return m_failed ? nullptr : m_document;
}

QCoro::Task<void> PagePreview::runBuild()
{
    QPointer<PagePreview> self(this);
    const int generation = ++m_generation;
    QByteArray bytes;
    bool built = true;
    try {
        bytes = co_await m_build();
    } catch (...) {
        built = false;
    }
    if (!self || generation != m_generation)
        co_return;
    if (built)
        show(bytes);
    else
        showFailure();
    emit settled();
}

void PagePreview::show(const QByteArray& bytes)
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
    if (m_document->status() == QPdfDocument::Status::Error) {
        showFailure();
        return;
    }
    m_failed = false;
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(m_view);
    // Loading may end later than the call for other devices; an error then shows the text.
    connect(m_document, &QPdfDocument::statusChanged, this, [this, document = m_document](QPdfDocument::Status status) {
        if (document == m_document && status == QPdfDocument::Status::Error)
            showFailure();
    });
}

void PagePreview::showFailure()
{
    m_failed = true;
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(m_failure);
}
