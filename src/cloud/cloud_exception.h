#pragma once

#include <QString>

#include <stdexcept>

// The one failure type of the cloud layer. Callers tell failures apart by code alone
// ("http_409", "read_only", "stale_configuration", ...); it never carries a user message
// and never any data from the request, so it is safe to log.
class CloudException : public std::runtime_error {
public:
    explicit CloudException(const QString& code);

    const QString& code() const { return m_code; }
    // "CloudException(" + code + ")"
    QString toString() const;

    static CloudException http(int status);

private:
    QString m_code;
};
