#pragma once

#include "l10n/app_localizations.h"
#include "models/voucher.h"
#include "models/wifi_network.h"

#include <QByteArray>

#include <stdexcept>

// The PNG cards (800 x 1000 px) that hand a voucher or a network to a guest: a blue gradient, a
// white card with the texts and a QR code a phone camera reads, and the product's web address.
// Built on the UI thread, since fonts need the GUI application.

// A card's QR code cannot hold its data, or the picture could not be encoded.
class ShareCardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name, a QR code of the code as stored, the code with its dash, and its validity.
QByteArray buildVoucherImage(const AppLocalizations& l10n, const Voucher& voucher);
// The network name, a QR code that joins it, and its password.
QByteArray buildWifiImage(const AppLocalizations& l10n, const WifiNetwork& network);
