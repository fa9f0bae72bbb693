#pragma once

#include "l10n/app_localizations.h"
#include "models/voucher.h"
#include "models/wifi_network.h"

#include <QString>

// The short texts and file names with which a voucher or a network is handed to a guest. Texts
// follow the catalogue's language; file names are fixed English in every language.

// The access code with its dash, then, for a voucher with a time limit, its validity on a second line.
QString voucherShareText(const AppLocalizations& l10n, const Voucher& voucher);
// The network name, then, when it has a non-empty password, the password on a second line.
QString wifiShareText(const AppLocalizations& l10n, const WifiNetwork& network);

// "wifi-" + the lower-case name with every run of other characters than a-z and 0-9 made one dash
// and the dashes at both ends dropped, or "wifi" when nothing is left.
QString wifiImageFileStem(const WifiNetwork& network);
// "voucher-" + the code as stored + ".png". The code comes from the controller, so the characters
// that could lead the save dialog elsewhere (separators, reserved and control characters, leading
// dots) become dashes; codes of letters and digits are kept as they are.
QString voucherImageFileName(const Voucher& voucher);
