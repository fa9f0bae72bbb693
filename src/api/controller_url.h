#pragma once

#include <QString>
#include <QUrl>

// Address normalisation shared by the controller client and the saved-controller ids.
// QUrl keeps an explicit default port (":443"), so the default port is dropped by hand.

// The host trimmed, "https://" put in front unless it starts with "http://" or "https://",
// every trailing "/" removed; scheme and host lower case, the scheme's default port left out.
QUrl normalizeRoot(const QString& host);
// normalizeRoot(host) followed by "/proxy/network/integration/v1".
QUrl normalizeBase(const QString& host);
// The text of a normalised URI (the identity of a saved controller for a base URI).
QString urlText(const QUrl& url);
// urlText(normalizeBase(host)): the id of a saved controller typed as host.
QString controllerIdFor(const QString& host);
