#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QString>

#include <exception>
#include <optional>

// Trust on first use with certificate continuity. One pin per client, consulted from the TLS handshake.
// A certificate the system does not trust must match the pinned fingerprint (or is pinned when there is
// none). A certificate the system trusts is accepted and its fingerprint becomes the pin, so that a
// renewal stays silent while a later untrusted certificate (an interceptor's) must still match it.
class CertificatePin {
public:
    explicit CertificatePin(std::optional<QString> pinnedFingerprint = std::nullopt);

    const std::optional<QString>& pinnedFingerprint() const { return m_pinned; }
    // The fingerprint of the last certificate seen, accepted or not: the one to record after a connect.
    const std::optional<QString>& presentedFingerprint() const { return m_presented; }
    // Set once a presented fingerprint differed from the pinned one; never cleared.
    bool mismatch() const { return m_mismatch; }

    // A certificate the system does not trust.
    bool accept(const QSslCertificate& certificate);
    // A certificate the system trusts, after its handshake succeeded: it replaces the pin.
    void recordTrusted(const QSslCertificate& certificate);
    // Nothing pinned, or the exact same text (case-sensitive): accepted.
    bool acceptFingerprint(const QString& fingerprint);

    // SHA-256 of the DER encoding, 64 lower-case hexadecimal digits.
    static QString fingerprintOf(const QSslCertificate& certificate);

private:
    std::optional<QString> m_pinned;
    std::optional<QString> m_presented;
    bool m_mismatch = false;
};

// The client's failure when its pin refused the certificate (and every connection failure after that).
class UnifiCertificateException : public std::exception {
public:
    UnifiCertificateException(QString host, QString pinnedFingerprint, QString presentedFingerprint);

    // The host part of the client's address: no scheme, no port.
    const QString& host() const { return m_host; }
    // "" when nothing was pinned.
    const QString& pinnedFingerprint() const { return m_pinned; }
    // "" when no certificate was presented.
    const QString& presentedFingerprint() const { return m_presented; }

    // "UnifiCertificateException: <host> presented an unexpected certificate".
    QString toString() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_host;
    QString m_pinned;
    QString m_presented;
    QByteArray m_what;
};
