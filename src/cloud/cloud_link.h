#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The app's own links (kivora://cloud for invitations, kivora://recover for recovery): the reading
// that both share.

// The text as a URL when it parses strictly and its scheme is "kivora" (QUrl lower-cases it);
// none for anything else, which the callers read as a bare code or id.
std::optional<QUrl> kivoraUrl(const QString& text);
// The values of the names, in their order, when the link names the host, has no user info, port or
// path, and its query holds exactly these names, each once (decoded), with "v" equal to "1"; none
// otherwise.
std::optional<QStringList> linkValues(const QUrl& url, const QString& host, const QStringList& names);
// "kivora://" + host + "?v=1&server=" + the origin encoded as a query component. Built by hand:
// QUrlQuery would leave its ":" and "/" unencoded.
QString linkStart(const QString& host, const QString& server);
