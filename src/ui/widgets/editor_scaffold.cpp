/*
 * Builds the standard dialog frame. A centred column holds a header row with the wrapping title
 * and the close button, then a divider, then the content, and last an action area behind its own
 * divider. The content sits either inside a scroll area or directly in the column. The constructor
 * assembles the frame once and passes the first actions to setActions, which owners call again on
 * each sync to swap them. The close button goes through closeRequested, which runs the caller's
 * callback or else closes the enclosing dialog page through its frame's navigator.
 */
#include "ui/widgets/editor_scaffold.h"

#include "ui/widgets/app_frame.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/text_block.h"
#include "ui/widgets/toolkit_texts.h"
#include "ui/widgets/clear_scroll_area.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A 1 px styled strip; WA_StyledBackground lets the style sheet paint it by its object name.
QWidget* divider(QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("divider"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setFixedHeight(1);
    return line;
}

} // namespace

EditorScaffold::EditorScaffold(EditorScaffoldOptions options, QWidget* parent)
    : QWidget(parent)
    , m_onClose(std::move(options.onClose))
    , m_column(new QWidget(this))
    , m_title(new KitLabel(options.title, m_column))
    , m_close(new KitButton(ButtonKind::tonalIcon, m_column))
{
    // The column's stretch of 1000 against 1 on each side gives it nearly all the width until
    // kMaxWidth caps it; the two equal stretches then split the rest. In an 800 px window the
    // column is 560 px, with 120 px on either side.
    auto* centring = new QHBoxLayout(this);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addStretch(1);
    centring->addWidget(m_column, 1000);
    centring->addStretch(1);
    m_column->setMaximumWidth(kMaxWidth);
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 16, 16, 16);
    header->setSpacing(12);
    m_title->setPixelSize(22, QFont::Bold);
    m_title->setWordWrap(true);
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    header->addWidget(m_title, 1);
    m_close->setObjectName(QStringLiteral("editor-close"));
    m_close->setIconName(QStringLiteral("close"), 20);
    m_close->setFixedSize(44, 44);
    m_close->setEnabled(options.closeEnabled);
    nameIconButton(m_close, ToolkitTexts().dismiss());
    connect(m_close, &QPushButton::clicked, this, &EditorScaffold::closeRequested);
    header->addWidget(m_close, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(divider(m_column));

    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setSpacing(0);
    if (options.intro) {
        contentLayout->addWidget(options.intro);
        contentLayout->addSpacing(24);
    }
    if (options.body)
        contentLayout->addWidget(options.body);
    // Scrollable content gets margins and a trailing stretch, so short content sits at the top of
    // the viewport. Otherwise the content fills the column with no margins and m_scroll stays
    // null.
    if (options.scrollable) {
        contentLayout->setContentsMargins(24, 20, 24, 24);
        contentLayout->addStretch(1);
        m_scroll = new QScrollArea(m_column);
        m_scroll->setObjectName(QStringLiteral("editor-scroll"));
        makeClearScrollArea(m_scroll);
        setClearWidget(m_scroll, content);
        column->addWidget(m_scroll, 1);
    } else {
        contentLayout->setContentsMargins(0, 0, 0, 0);
        content->setParent(m_column);
        column->addWidget(content, 1);
    }

    // The divider and the area always exist, so setActions can show or hide them later.
    m_actionDivider = divider(m_column);
    column->addWidget(m_actionDivider);
    m_actionArea = new QWidget(m_column);
    m_actionArea->setObjectName(QStringLiteral("editor-actions"));
    m_actionLayout = new QVBoxLayout(m_actionArea);
    m_actionLayout->setContentsMargins(24, 12, 24, 16);
    m_actionLayout->setSpacing(8);
    column->addWidget(m_actionArea);
    setActions(options.actions);
}

void EditorScaffold::setCloseEnabled(bool enabled)
{
    m_close->setEnabled(enabled);
}

void EditorScaffold::setTitle(const QString& title)
{
    m_title->setText(title);
}

void EditorScaffold::setActions(const QList<QWidget*>& actions)
{
    // Old actions missing from the new list are deleted. QPointer skips any already destroyed, and
    // actions passed again survive and are only re-added.
    for (const QPointer<QWidget>& old : m_actions) {
        if (old && !actions.contains(old.data()))
            delete old.data();
    }
    m_actions.clear();
    // takeAt removes only the layout items; the widgets are re-added below.
    while (m_actionLayout->count() > 0)
        delete m_actionLayout->takeAt(0);
    // The last action stands on top, the first at the bottom.
    for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
        QWidget* action = *it;
        action->setParent(m_actionArea);
        action->setFixedHeight(kActionHeight);
        action->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_actionLayout->addWidget(action);
        action->show();
    }
    // m_actions keeps the caller's order, not the drawn one: for [Cancel, Save] it holds Cancel
    // then Save, while Save is drawn on top.
    for (QWidget* action : actions)
        m_actions.append(action);
    // An empty list hides both the divider and the area, so the dialog ends at its content.
    m_actionDivider->setVisible(!actions.isEmpty());
    m_actionArea->setVisible(!actions.isEmpty());
}

QWidget* EditorScaffold::introText(const QString& text, int extraTop)
{
    auto* block = new TextBlock(text, 1.5);
    block->setPixelSize(14);
    block->setTone(QStringLiteral("muted"));
    block->setContentsMargins(0, extraTop, 0, 0);
    return block;
}

// The caller's callback wins. Otherwise only the nearest DialogPage ancestor is closed, and
// nothing happens when there is no page or the page has no frame.
void EditorScaffold::closeRequested()
{
    if (m_onClose) {
        m_onClose();
        return;
    }
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* page = qobject_cast<DialogPage*>(up)) {
            if (AppFrame* frame = AppFrame::of(page))
                frame->context().navigator().close(page);
            return;
        }
    }
}
