#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// Request paths of the cloud service, built from segments. Profile ids, grant hashes and locators
// come from outside (the service's listings, sharing codes, share envelopes), so each segment is
// percent-encoded on its own and the dot segments that the network stack would resolve away (a
// revoke of the grant ".." would otherwise delete the whole profile) are refused.

// "/" + the encoded segments joined with "/"; ArgumentError("Invalid cloud path segment") for a
// segment that is empty, "." or "..".
QString servicePath(const QStringList& segments);
// The origin with that path, and the query "after=<n>" when given.
QUrl serviceUrl(const QString& origin, const QStringList& segments, std::optional<qint64> after = std::nullopt);
