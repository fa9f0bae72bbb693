#include "ui/widgets/modal_page.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

ModalPage::ModalPage(Navigator* navigator)
    : m_navigator(navigator)
{
    setBackHook([this] { closeUnlessBlocked(); });
}

void ModalPage::setCentredContent(QWidget* content)
{
    if (m_content)
        m_content->removeEventFilter(this);
    m_content = content;
    if (!content)
        return;
    content->setParent(this);
    content->installEventFilter(this);
    // The page takes the focus when it is pushed and hands it to the box.
    setFocusProxy(content);
    content->show();
    layOutContent();
}

bool ModalPage::event(QEvent* event)
{
    // The box's updateGeometry lands here, since the page has a layout of its own.
    if (event->type() == QEvent::LayoutRequest)
        layOutContent();
    return DialogPage::event(event);
}

bool ModalPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        layOutContent();
    return DialogPage::eventFilter(watched, event);
}

void ModalPage::mousePressEvent(QMouseEvent* event)
{
    // Presses inside the box that its children ignore (a label's) arrive here too: only the
    // position tells an outside press.
    if (m_content && !m_content->geometry().contains(event->position().toPoint()))
        closeUnlessBlocked();
    event->accept();
}

void ModalPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 128));
}

void ModalPage::resizeEvent(QResizeEvent* event)
{
    DialogPage::resizeEvent(event);
    layOutContent();
}

void ModalPage::layOutContent()
{
    if (!m_content)
        return;
    const int width = std::max(0, std::min(m_content->maximumWidth(), this->width() - 2 * kSideGap));
    const int wanted
        = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
    const int height = std::max(0, std::min(wanted, this->height() - 2 * kEndGap));
    const QRect box((this->width() - width) / 2, (this->height() - height) / 2, width, height);
    if (m_content->geometry() != box)
        m_content->setGeometry(box);
}

void ModalPage::closeUnlessBlocked()
{
    if (!m_closeBlocked && m_navigator)
        m_navigator->close(this);
}
