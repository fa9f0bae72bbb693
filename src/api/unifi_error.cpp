/*
 * Gives each error code its member name and a prefixed text form. It also builds UnifiException,
 * whose what() text is computed once in the constructor from the same string toString() returns.
 */
#include "api/unifi_error.h"

// A value outside the listed members yields an empty string.
QString unifiErrorCodeName(UnifiErrorCode code)
{
    switch (code) {
    case UnifiErrorCode::unreachable:
        return QStringLiteral("unreachable");
    case UnifiErrorCode::auth:
        return QStringLiteral("auth");
    case UnifiErrorCode::http:
        return QStringLiteral("http");
    case UnifiErrorCode::login:
        return QStringLiteral("login");
    case UnifiErrorCode::noSession:
        return QStringLiteral("noSession");
    case UnifiErrorCode::noClassicSites:
        return QStringLiteral("noClassicSites");
    case UnifiErrorCode::noWifiEndpoint:
        return QStringLiteral("noWifiEndpoint");
    case UnifiErrorCode::proxyConfiguration:
        return QStringLiteral("proxyConfiguration");
    case UnifiErrorCode::proxyPolicy:
        return QStringLiteral("proxyPolicy");
    case UnifiErrorCode::fromController:
        return QStringLiteral("fromController");
    }
    return QString();
}

QString unifiErrorCodeText(UnifiErrorCode code)
{
    return QStringLiteral("UnifiErrorCode.") + unifiErrorCodeName(code);
}

// m_what is declared after the fields toString() reads, so they are already set here. what() then
// returns a pointer into bytes owned by the exception itself.
UnifiException::UnifiException(
    QString message, UnifiErrorCode code, std::optional<int> statusCode, std::optional<QString> detail)
    : m_message(std::move(message))
    , m_code(code)
    , m_statusCode(statusCode)
    , m_detail(std::move(detail))
    , m_what(toString().toUtf8())
{
}

// The status is shown only when one is present. For example, a 401 gives "UnifiException(401):
// message", and no status gives "UnifiException: message".
QString UnifiException::toString() const
{
    if (!m_statusCode)
        return QStringLiteral("UnifiException: ") + m_message;
    return QStringLiteral("UnifiException(%1): ").arg(*m_statusCode) + m_message;
}
