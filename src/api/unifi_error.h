#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

// The kind of a client failure; the application controller and the MCP tools branch on it.
enum class UnifiErrorCode {
    unreachable,
    auth,
    http,
    login,
    noSession,
    noClassicSites,
    noWifiEndpoint,
    proxyConfiguration,
    proxyPolicy,
    fromController,
};

// The member's own name ("noSession").
QString unifiErrorCodeName(UnifiErrorCode code);
// "UnifiErrorCode." followed by the member's name.
QString unifiErrorCodeText(UnifiErrorCode code);

// A failure of the controller or proxy client. The message is English and shown as it is, so it never
// carries a credential.
class UnifiException : public std::exception {
public:
    UnifiException(QString message, UnifiErrorCode code, std::optional<int> statusCode = std::nullopt,
        std::optional<QString> detail = std::nullopt);

    const QString& message() const { return m_message; }
    UnifiErrorCode code() const { return m_code; }
    // The HTTP status of the failed answer; absent when there was no answer.
    const std::optional<int>& statusCode() const { return m_statusCode; }
    // For unreachable: the network failure's own message; for noWifiEndpoint: the tried paths.
    const std::optional<QString>& detail() const { return m_detail; }

    // "UnifiException: message", or "UnifiException(status): message".
    QString toString() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    UnifiErrorCode m_code;
    std::optional<int> m_statusCode;
    std::optional<QString> m_detail;
    QByteArray m_what;
};
