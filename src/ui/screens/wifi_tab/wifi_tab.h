#pragma once

#include "models/wifi_network.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>

class ElidingLabel;
class KitButton;
class KitLabel;
class QStackedWidget;
class QVBoxLayout;
class TextBlock;
class UiContext;
class WifiRow;

// Opens a network's join QR dialog; the tab is given the real one, tests a recorder.
using WifiQrOpener = std::function<QCoro::Task<void>(QWidget* context, WifiNetwork network)>;

// The home tab "WiFi": the active controller's guest networks and the networks added by hand,
// with the passwords this app keeps for them. Nothing here changes the controller. Which rows
// show their password in clear lives only as long as the tab, per network id.
class WifiTab : public QWidget {
    Q_OBJECT
public:
    explicit WifiTab(UiContext& context, QWidget* parent = nullptr);
    WifiTab(UiContext& context, WifiQrOpener openQr, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void syncRows(const QList<WifiNetwork>& networks);
    WifiRow* makeRow(const WifiNetwork& network);
    QCoro::Task<void> editPassword(WifiNetwork network);
    QCoro::Task<void> addNetwork();

    UiContext& m_context;
    WifiQrOpener m_openQr;
    ElidingLabel* m_title;
    KitButton* m_add;
    KitButton* m_refresh;
    TextBlock* m_notice;
    QWidget* m_banner;
    TextBlock* m_bannerText;
    QStackedWidget* m_list;
    QWidget* m_progress;
    QWidget* m_rowPage;
    QWidget* m_empty;
    KitLabel* m_emptyTitle;
    KitLabel* m_emptyBody;
    QVBoxLayout* m_rowLayout;
    QList<WifiRow*> m_rows;
    QStringList m_rowIds;
    QSet<QString> m_revealed;
    KitButton* m_manageHidden;
    bool m_shownOnce = false;
};
