/*
 * Shows a PDF that the owner builds, in a stacked layout that switches between the print library's
 * page view and a failure label. rebuild() defers the build to a zero-delay timer. runBuild() then
 * awaits the owner's build function and numbers each run, so only the newest result is applied.
 * show() hands the bytes to the view, which can also report a failure later through a callback.
 * settled() fires once the newest build's result is showing.
 */
#include "ui/voucher_print_actions/page_preview.h"

#include "async/spawn.h"
#include "ui/platform/print_kit.h"
#include "ui/widgets/kit_label.h"

#include <QPointer>
#include <QStackedLayout>
#include <QTimer>

PagePreview::PagePreview(Build build, QString failureText, QString unavailableText, QWidget* parent)
    : QWidget(parent)
    , m_build(std::move(build))
    , m_failure(new KitLabel(failureText, this))
{
    setObjectName(QStringLiteral("print-preview"));
    setFixedHeight(kHeight);
    try {
        // Throws when the print library cannot be loaded, leaving m_view null for the widget's
        // whole life.
        m_view = printKit().pdfPagesView(this);
    } catch (const PrintKitUnavailable& unavailable) {
        qWarning("The print preview cannot be shown: %s", unavailable.what());
        if (!unavailableText.isEmpty())
            m_failure->setText(unavailableText);
    }
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_failure->setPixelSize(14);
    m_failure->setTone(QStringLiteral("muted"));
    auto* stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    if (m_view) {
        stack->addWidget(m_view);
        stack->addWidget(m_failure);
        stack->setCurrentWidget(m_view);
    } else {
        stack->addWidget(m_failure);
        // With no view, pageCount stays 0 and show() is never reached.
        m_failed = true;
    }
}

PagePreview::~PagePreview() = default;

void PagePreview::rebuild()
{
    if (m_pending)
        return;
    m_pending = true;
    // A second rebuild in the same event-loop turn returns at the m_pending check above, so all of
    // them start one build.
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        spawn(runBuild(), "print preview");
    });
}

int PagePreview::pageCount() const
{
    return m_failed || !m_view ? 0 : m_view->pageCount();
}

QCoro::Task<void> PagePreview::runBuild()
{
    QPointer<PagePreview> self(this);
    // Each run takes a fresh number; a run that finishes after a newer one started sees a
    // different m_generation and returns without touching the widget.
    const int generation = ++m_generation;
    QByteArray bytes;
    bool built = true;
    try {
        bytes = co_await m_build();
    } catch (...) {
        built = false;
    }
    // The build may finish after this widget is deleted; the QPointer turns null then, so no
    // member is read.
    if (!self || generation != m_generation)
        co_return;
    if (built && m_view)
        show(bytes);
    else
        showFailure();
    emit settled();
}

void PagePreview::show(const QByteArray& bytes)
{
    QPointer<PagePreview> self(this);
    // The callback covers a failure the view reports after accepting the bytes; it checks self
    // because it may run after this widget is gone.
    if (!m_view->showPdf(bytes, [self] {
            if (self)
                self->showFailure();
        })) {
        showFailure();
        return;
    }
    m_failed = false;
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(m_view);
}

void PagePreview::showFailure()
{
    m_failed = true;
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(m_failure);
}
