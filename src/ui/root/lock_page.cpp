/*
 * Builds the lock screen as one centred column of icon, title, body text and unlock button, with
 * stretches above and below that keep it vertically centred. Its texts come from the current
 * localizations and are set again whenever the localization scope changes. A click on the button
 * is only forwarded as unlockPressed; the page itself starts nothing.
 */
#include "ui/root/lock_page.h"

#include "l10n/localization_scope.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/theme_holder.h"
#include "ui/widgets/ui_context.h"

#include <QPainter>
#include <QVBoxLayout>

LockPage::LockPage(UiContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("lock-page"));
    auto* icon = new KitIcon(QStringLiteral("lock"), 40);
    icon->setRole(ThemeRole::mutedForeground);
    m_title = new KitLabel;
    m_title->setPixelSize(17, QFont::DemiBold);
    m_title->setAlignment(Qt::AlignCenter);
    m_body = new KitLabel;
    m_body->setPixelSize(13);
    m_body->setTone(QStringLiteral("muted"));
    m_body->setAlignment(Qt::AlignCenter);
    m_body->setWordWrap(true);
    m_unlock = new KitButton(ButtonKind::primary);
    m_unlock->setObjectName(QStringLiteral("biometric-unlock"));
    // Signal to signal: the owner listening to unlockPressed decides what an unlock press does.
    connect(m_unlock, &QPushButton::clicked, this, &LockPage::unlockPressed);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 0, 40, 0);
    column->setSpacing(0);
    column->addStretch();
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    column->addWidget(m_title);
    column->addSpacing(6);
    column->addWidget(m_body);
    column->addSpacing(18);
    column->addWidget(m_unlock, 0, Qt::AlignHCenter);
    column->addStretch();

    // retranslate runs once below for the first texts and then again on every locale change.
    connect(&m_context.localization(), &LocalizationScope::changed, this, &LockPage::retranslate);
    retranslate();
}

void LockPage::retranslate()
{
    const AppLocalizations l10n = m_context.l10n();
    m_title->setText(l10n.lockTitle());
    m_body->setText(l10n.lockBody());
    m_unlock->setCaption(l10n.lockUnlock());
}

void LockPage::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // Fills the whole page with the current theme's background on each paint, so a theme switch
    // shows at the next repaint.
    painter.fillRect(rect(), ThemeHolder::of(this).background);
}
