/*
 * Wraps a code in the what() text "CloudException(code)". For example, http(409) gives the code
 * "http_409".
 */
#include "cloud/cloud_exception.h"

CloudException::CloudException(const QString& code)
    : std::runtime_error(QStringLiteral("CloudException(%1)").arg(code).toStdString())
    , m_code(code)
{
}

QString CloudException::toString() const
{
    return QString::fromStdString(what());
}

CloudException CloudException::http(int status)
{
    return CloudException(QStringLiteral("http_%1").arg(status));
}
