#pragma once

#include "models/voucher.h"
#include "models/wifi_network.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class UiContext;

// The result of the last create, shown by the create tab while the state holds created vouchers:
// the title with the count, the first voucher's ticket (name, QR code, code, validity), share,
// copy and print, the further codes, and the way back to the form. It keeps no state of its own:
// its content is rebuilt from the state whenever the created vouchers or the networks shown
// change, so the print entry always gets the lists as they are.
class CreateResultCard : public QWidget {
    Q_OBJECT
public:
    explicit CreateResultCard(UiContext& context, QWidget* parent = nullptr);

    void sync();

private:
    void rebuild(const QList<Voucher>& created, const QList<WifiNetwork>& networks);

    UiContext& m_context;
    QPointer<QWidget> m_content;
    QList<Voucher> m_shownVouchers;
    QList<WifiNetwork> m_shownNetworks;
    QString m_shownLocale;
    bool m_built = false;
};
