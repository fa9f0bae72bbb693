#include "ui/widgets/app_frame.h"

#include "ui/widgets/navigator.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/toaster.h"

#include <QMouseEvent>
#include <QVBoxLayout>

AppFrameLayer::AppFrameLayer(const QString& name, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    hide();
}

void AppFrameLayer::setWanted(bool wanted)
{
    m_wanted = wanted;
    apply();
}

void AppFrameLayer::setCovered(bool covered)
{
    m_covered = covered;
    apply();
}

void AppFrameLayer::apply()
{
    setVisible(m_wanted && !m_covered);
}

void AppFrameLayer::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit backgroundPressed();
}

AppFrame::AppFrame(UiServices services, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    // Created in stacking order: each later sibling lies on top and comes later in children().
    m_contentLayer = new QWidget(this);
    m_contentLayer->setObjectName(QStringLiteral("content-layer"));
    m_contentLayer->setAttribute(Qt::WA_StyledBackground);
    auto* contentLayout = new QVBoxLayout(m_contentLayer);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_pages = new AppFrameLayer(QStringLiteral("page-layer"), this);
    m_popups = new AppFrameLayer(QStringLiteral("popup-layer"), this);
    m_toasts = new AppFrameLayer(QStringLiteral("toast-layer"), this);
    m_notices = new AppFrameLayer(QStringLiteral("notice-layer"), this);
    // Children of a transparent widget are skipped too: a click on a notice reaches the button under it.
    m_notices->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* theme = new ThemeHolder(this);
    auto* toaster = new Toaster(m_toasts, services.toastDuration, this);
    m_navigator = new Navigator(m_pages, this);
    m_context = std::make_unique<UiContext>(std::move(services), theme, toaster, m_navigator);
    connect(theme, &ThemeHolder::changed, this, &AppFrame::applyTheme);
    applyTheme();
}

AppFrame::~AppFrame()
{
    // The views go first: they may still read the context while they are destroyed. Open pages
    // die with the frame, which ends every dialog that waits for one.
    delete m_contentLayer;
    m_navigator->detach();
    delete m_pages;
    delete m_popups;
    delete m_toasts;
    delete m_notices;
}

AppFrame* AppFrame::of(const QWidget* widget)
{
    for (const QWidget* up = widget; up; up = up->parentWidget()) {
        if (auto* frame = qobject_cast<AppFrame*>(const_cast<QWidget*>(up)))
            return frame;
    }
    return nullptr;
}

void AppFrame::setContent(QWidget* content)
{
    delete m_content.data();
    m_content = content;
    if (content)
        m_contentLayer->layout()->addWidget(content);
}

void AppFrame::setCovered(bool covered)
{
    m_covered = covered;
    m_pages->setCovered(covered);
    m_popups->setCovered(covered);
    m_toasts->setCovered(covered);
    // What was just done is no one's business at the lock page.
    m_notices->setCovered(covered);
}

void AppFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_contentLayer->setGeometry(rect());
    m_pages->setGeometry(rect());
    m_popups->setGeometry(rect());
    m_notices->setGeometry(rect());
    if (m_context)
        m_context->toaster().place();
}

void AppFrame::applyTheme()
{
    const Theme& theme = m_context->theme().theme();
    setPalette(theme.palette());
    setStyleSheet(theme.styleSheet());
    // Custom-painted widgets read the theme when they paint.
    update();
}
