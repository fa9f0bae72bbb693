/*
 * Builds one network card once and refreshes it in place. The constructor lays out the controls
 * for every state and wires each one to its action. sync stores the latest network, sets the texts
 * from the localizations, and shows or hides the parts the network's state calls for. The click
 * handlers read m_network when clicked, so they act on whatever the last sync stored. The remove
 * button is the one optional control; it is made only when a remove action was given.
 */
#include "ui/screens/wifi_tab/wifi_row.h"

#include "l10n/app_localizations.h"
#include "ui/screens/wifi_tab/filled_panel.h"
#include "ui/widgets/app_fonts.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_icon.h"
#include "ui/widgets/kit_label.h"
#include "ui/widgets/kit_switch.h"
#include "ui/widgets/plain_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr QChar kDot(0x2022);

// Every small icon button of the row is 36 by 36 with an 18-pixel icon and carries its key as
// object name.
KitButton* iconButton(const QString& key, const QString& icon, QWidget* parent)
{
    auto* button = new KitButton(ButtonKind::plainIcon, parent);
    button->setObjectName(key);
    button->setIconName(icon, 18);
    button->setFixedSize(36, 36);
    return button;
}

// A small rounded tag in the secondary colour.
QWidget* chip(KitLabel** text, QWidget* parent)
{
    // The label goes back through text so sync can set its caption, while the returned panel is
    // what gets shown or hidden.
    auto* panel = new FilledPanel(ThemeRole::secondary, 10, parent);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 2, 8, 2);
    *text = new KitLabel(panel);
    (*text)->setPixelSize(12, QFont::Medium);
    layout->addWidget(*text);
    return panel;
}

} // namespace

QString maskedWifiPassword(const QString& password)
{
    return QString(qBound(qsizetype(6), password.size(), qsizetype(16)), kDot);
}

WifiRow::WifiRow(const WifiNetwork& network, WifiRowActions actions, QWidget* parent)
    : KitCard(parent)
    , m_network(network)
    , m_actions(std::move(actions))
{
    // Each control's object name embeds the network id, so controls can be found by key; the id is
    // copied once because every name uses it.
    setObjectName(QStringLiteral("wifi-") + network.id);
    const QString id = network.id;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 10, 12);
    column->setSpacing(2);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(new KitIcon(QStringLiteral("wifi"), 20, this));
    m_name = new ElidingLabel(QString(), this);
    m_name->setPixelSize(15, QFont::Bold);
    m_name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    top->addWidget(m_name, 1);
    m_guestChip = chip(&m_guestText, this);
    top->addWidget(m_guestChip);
    m_manualChip = chip(&m_manualText, this);
    top->addWidget(m_manualChip);
    m_qr = iconButton(QStringLiteral("wifi-qr-") + id, QStringLiteral("qr-code"), this);
    // The handler passes m_network as it is at click time, not the network given here, so it
    // follows the latest sync.
    connect(m_qr, &QPushButton::clicked, this, [this] { m_actions.showQr(m_network); });
    top->addWidget(m_qr);
    m_setPassword = iconButton(QStringLiteral("wifi-setpass-") + id, QStringLiteral("pencil"), this);
    connect(m_setPassword, &QPushButton::clicked, this, [this] { m_actions.editPassword(m_network); });
    top->addWidget(m_setPassword);
    // Without a remove action no button is made, and m_remove stays null.
    if (m_actions.remove) {
        // Drawn in the destructive colour: the icon is a child so it keeps its own role.
        m_remove = new KitButton(ButtonKind::plainIcon, this);
        m_remove->setObjectName(QStringLiteral("wifi-remove-") + id);
        m_remove->setFixedSize(36, 36);
        auto* bin = new KitIcon(QStringLiteral("trash"), 18, m_remove);
        bin->setRole(ThemeRole::destructive);
        auto* centre = new QHBoxLayout(m_remove);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(bin, 0, Qt::AlignCenter);
        connect(m_remove, &QPushButton::clicked, this, [this] { m_actions.remove(m_network); });
        top->addWidget(m_remove);
    }
    column->addLayout(top);

    auto* hideLine = new QHBoxLayout;
    hideLine->addStretch(1);
    m_hide = new KitButton(ButtonKind::ghost, this);
    m_hide->setObjectName(QStringLiteral("wifi-hide-") + id);
    m_hide->setFixedHeight(32);
    // Up to its caption's width, and narrower (elided) only when the row is.
    m_hide->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The caption is a label laid over the button and passes mouse events through, so clicks still
    // reach the button while the text can elide.
    m_hideCaption = new ElidingLabel(QString(), m_hide);
    m_hideCaption->setPixelSize(13, QFont::Medium);
    m_hideCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* caption = new QHBoxLayout(m_hide);
    caption->setContentsMargins(10, 0, 10, 0);
    caption->addWidget(m_hideCaption);
    connect(m_hide, &QPushButton::clicked, this, [this] { m_actions.hide(m_network); });
    // A stretch of 1000 against the stretch of 1 before it lets the button take almost all the
    // free width, up to the maximum width sync sets.
    hideLine->addWidget(m_hide, 1000);
    column->addLayout(hideLine);

    // Indented under the name, past the WiFi symbol.
    auto* details = new QVBoxLayout;
    details->setContentsMargins(28, 0, 0, 0);
    details->setSpacing(6);
    m_noPassword = new KitLabel(this);
    m_noPassword->setPixelSize(13);
    m_noPassword->setTone(QStringLiteral("muted"));
    m_noPassword->setWordWrap(true);
    details->addWidget(m_noPassword);

    m_openLine = new QWidget(this);
    auto* open = new QHBoxLayout(m_openLine);
    open->setContentsMargins(0, 0, 0, 0);
    m_openLabel = new KitLabel(m_openLine);
    m_openLabel->setPixelSize(13);
    open->addWidget(m_openLabel, 1);
    m_open = new KitSwitch(m_openLine);
    m_open->setObjectName(QStringLiteral("wifi-open-") + id);
    // The switch only reports the requested value to the action; the value it shows is set by sync
    // from network.open.
    connect(m_open, &KitSwitch::changeRequested, this, [this](bool on) { m_actions.setOpen(m_network, on); });
    open->addWidget(m_open);
    details->addWidget(m_openLine);

    m_passwordLine = new QWidget(this);
    auto* password = new QHBoxLayout(m_passwordLine);
    password->setContentsMargins(0, 0, 0, 0);
    password->setSpacing(4);
    m_password = new KitLabel(m_passwordLine);
    m_password->setObjectName(QStringLiteral("wifi-pass-") + id);
    m_password->setTextInteractionFlags(Qt::NoTextInteraction);
    // The width ignores the text's size hint, so a long revealed password does not widen the row;
    // the label takes the space the layout gives it.
    m_password->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    password->addWidget(m_password, 1);
    m_reveal = iconButton(QStringLiteral("wifi-reveal-") + id, QStringLiteral("eye"), m_passwordLine);
    connect(m_reveal, &QPushButton::clicked, this, [this] { m_actions.toggleRevealed(m_network); });
    password->addWidget(m_reveal);
    m_copy = iconButton(QStringLiteral("wifi-copy-") + id, QStringLiteral("copy"), m_passwordLine);
    connect(m_copy, &QPushButton::clicked, this, [this] { m_actions.copyPassword(m_network); });
    password->addWidget(m_copy);
    // Only one of m_passwordLine and m_openLine is shown at a time; sync chooses between them by
    // whether a password exists.
    details->addWidget(m_passwordLine);
    column->addLayout(details);
}

void WifiRow::sync(const WifiNetwork& network, bool revealed, const AppLocalizations& l10n)
{
    // Stored first, because every button handler reads m_network when clicked.
    m_network = network;
    m_name->setText(network.name);
    m_guestText->setText(l10n.wifiChipGuest());
    m_guestChip->setVisible(network.guest);
    m_manualText->setText(l10n.wifiChipManual());
    m_manualChip->setVisible(network.manual);
    // The QR button shows only when the network yields join data.
    m_qr->setVisible(network.joinQrData().has_value());
    nameIconButton(m_qr, l10n.wifiJoinTitle());
    nameIconButton(m_setPassword, l10n.labelWifiPassword());
    m_hideCaption->setText(l10n.wifiHideNetwork());
    m_hide->setAccessibleName(l10n.wifiHideNetwork());
    // The caption's width, the caption's margins and the button's own padding.
    m_hide->setMaximumWidth(m_hideCaption->fontMetrics().horizontalAdvance(l10n.wifiHideNetwork()) + 20 + 28 + 2);

    const std::optional<QString>& password = network.password;
    // A password that is present but empty counts as none.
    const bool hasPassword = password && !password->isEmpty();
    m_noPassword->setText(l10n.wifiNoPassword());
    // The no-password hint shows only for a network that is neither passworded nor open. The open
    // line shows whenever there is no password, so an open network shows its switch on and no
    // hint.
    m_noPassword->setVisible(!hasPassword && !network.open);
    m_openLabel->setText(l10n.labelOpenWifi());
    m_open->setValue(network.open);
    m_open->setAccessibleName(l10n.labelOpenWifi());
    m_openLine->setVisible(!hasPassword);
    m_passwordLine->setVisible(hasPassword);
    // Clearing drops the text of a password the network no longer has from the now hidden label.
    if (!hasPassword) {
        m_password->clear();
        return;
    }
    // Noto Sans draws its figures at one width, so a revealed key lines up digit by digit.
    QFont font(QString::fromLatin1(app_fonts::kNotoSansFamily));
    font.setPixelSize(15);
    // Masked dots get 2 pixels of spacing so they read as separate marks; revealed characters get
    // 0.5.
    font.setLetterSpacing(QFont::AbsoluteSpacing, revealed ? 0.5 : 2);
    m_password->setFont(font);
    m_password->setText(revealed ? *password : maskedWifiPassword(*password));
    m_reveal->setIconName(revealed ? QStringLiteral("eye-off") : QStringLiteral("eye"), 18);
    const QString revealText = revealed ? l10n.wifiHidePassword() : l10n.wifiShowPassword();
    nameIconButton(m_reveal, revealText);
    nameIconButton(m_copy, l10n.wifiQrCopy());
}
