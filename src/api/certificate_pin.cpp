/*
 * Decides whether a TLS certificate matches the client's pin by comparing SHA-256 fingerprints,
 * and builds the exception reported when it does not.
 */
#include "api/certificate_pin.h"

#include <QCryptographicHash>

CertificatePin::CertificatePin(std::optional<QString> pinnedFingerprint)
    : m_pinned(std::move(pinnedFingerprint))
{
}

bool CertificatePin::accept(const QSslCertificate& certificate)
{
    return acceptFingerprint(fingerprintOf(certificate));
}

void CertificatePin::recordTrusted(const QSslCertificate& certificate)
{
    m_presented = fingerprintOf(certificate);
    // A trusted certificate moves the pin, so a later untrusted one is held to the renewed
    // fingerprint.
    m_pinned = m_presented;
}

bool CertificatePin::acceptFingerprint(const QString& fingerprint)
{
    // Stored before the decision so a refused certificate can still be reported; with nothing
    // pinned the fingerprint is accepted but does not become the pin here.
    m_presented = fingerprint;
    if (!m_pinned || *m_pinned == fingerprint)
        return true;
    m_mismatch = true;
    return false;
}

QString CertificatePin::fingerprintOf(const QSslCertificate& certificate)
{
    return QString::fromLatin1(QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256).toHex());
}

UnifiCertificateException::UnifiCertificateException(
    QString host, QString pinnedFingerprint, QString presentedFingerprint)
    : m_host(std::move(host))
    , m_pinned(std::move(pinnedFingerprint))
    , m_presented(std::move(presentedFingerprint))
    , m_what(toString().toUtf8())
{
}

QString UnifiCertificateException::toString() const
{
    return QStringLiteral("UnifiCertificateException: ") + m_host
        + QStringLiteral(" presented an unexpected certificate");
}
