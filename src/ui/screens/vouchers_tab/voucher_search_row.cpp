/*
 * Builds the search field, with a search icon and a clear button laid over the input, and one
 * filter button for each entry of allVoucherFilters. User actions go out as searchEdited and
 * filterChosen. The widget keeps no search state of its own. sync receives the tab's current text
 * and filter and sets the placeholder, the captions, whether the clear button shows and which
 * filter button is primary.
 */
#include "ui/screens/vouchers_tab/voucher_search_row.h"

#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/theme_holder.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kIconBox = 36;

} // namespace

VoucherSearchRow::VoucherSearchRow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("voucher-search-row"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("voucher-search"));
    m_input->setMinimumHeight(40);
    // The margins keep the typed text clear of the icon on the left and the clear button on the
    // right, since both are children painted over the input.
    m_input->setTextMargins(kIconBox - 8, 0, kIconBox - 8, 0);
    auto* search = new KitIcon(QStringLiteral("search"), 18, m_input);
    search->setRole(ThemeRole::mutedForeground);
    search->move(12, 11);
    m_clear = new KitButton(ButtonKind::plainIcon, m_input);
    m_clear->setObjectName(QStringLiteral("clear-search"));
    m_clear->setFixedSize(kIconBox - 4, kIconBox - 4);
    m_clear->setIconName(QStringLiteral("close"), 16);
    m_clear->hide();
    // The input has no layout for its children, so the clear button is moved by hand through
    // eventFilter on every resize of the input.
    m_input->installEventFilter(this);
    column->addWidget(m_input);

    auto* filters = new QHBoxLayout;
    filters->setSpacing(8);
    for (VoucherFilter filter : allVoucherFilters) {
        auto* button = new KitButton(ButtonKind::outline, this);
        button->setObjectName(QStringLiteral("filter-") + voucherFilterName(filter));
        button->setMinimumHeight(30);
        connect(button, &QPushButton::clicked, this, [this, filter] { emit filterChosen(filter); });
        filters->addWidget(button);
        m_filters.append(button);
    }
    filters->addStretch(1);
    column->addLayout(filters);

    connect(m_input, &QLineEdit::textEdited, this, &VoucherSearchRow::searchEdited);
    // Clearing the field in code emits no textEdited, so the empty text is reported by hand.
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_input->clear();
        emit searchEdited(QString());
    });
}

void VoucherSearchRow::sync(const QString& searchText, VoucherFilter filter, const AppLocalizations& l10n)
{
    // The text is only set when it differs, so a sync that follows the user's own typing leaves
    // the cursor where it is.
    if (m_input->text() != searchText)
        m_input->setText(searchText);
    m_input->setPlaceholderText(l10n.vouchersSearchPlaceholder());
    m_clear->setVisible(!searchText.isEmpty());
    // Captions are matched to buttons by index, so this order must follow allVoucherFilters.
    const QString captions[] = { l10n.vouchersFilterAll(), l10n.vouchersFilterActive(), l10n.vouchersFilterExpired() };
    for (qsizetype i = 0; i < m_filters.size(); ++i) {
        KitButton* button = m_filters.at(i);
        button->setCaption(captions[i]);
        // The chosen filter's button is primary and the others are outline; the kind is only set
        // when it changes.
        const ButtonKind kind = allVoucherFilters[size_t(i)] == filter ? ButtonKind::primary : ButtonKind::outline;
        if (button->kind() != kind)
            button->setKind(kind);
    }
}

bool VoucherSearchRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_input && event->type() == QEvent::Resize)
        placeClear();
    return QWidget::eventFilter(watched, event);
}

void VoucherSearchRow::placeClear()
{
    m_clear->move(m_input->width() - m_clear->width() - 4, (m_input->height() - m_clear->height()) / 2);
}
