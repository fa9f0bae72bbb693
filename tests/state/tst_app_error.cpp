/*
 * Checks how AppError turns into display text and how AppError::unknown builds errors from plain
 * text and from exceptions. The data-driven test pairs one error per code and per optional part
 * with the exact English sentence that localized() must return for the "en" lookup. The second
 * test covers the fallback code and shows that such errors keep their raw message in any locale.
 */
#include "l10n/locale_lookup.h"
#include "state/app_error.h"

#include <QTest>

#include <stdexcept>

// Registered so that whole AppError values can be stored as a QTest data column and read back with
// QFETCH.
Q_DECLARE_METATYPE(AppError)

namespace {

// Every error gets the same fixed English message, so a row whose expected text is "English
// message" proves that localized() fell back to the stored message.
AppError error(UnifiErrorCode code, std::optional<int> status = {}, std::optional<QString> detail = {},
    std::optional<QString> host = {})
{
    return AppError { code, QStringLiteral("English message"), status, std::move(detail), std::move(host) };
}

} // namespace

class AppErrorTest : public QObject {
    Q_OBJECT
private slots:
    // Each row varies one optional part: detail, status or host. This shows which code reads which
    // part, and what appears when that part is absent.
    void localizedTexts_data()
    {
        QTest::addColumn<AppError>("error");
        QTest::addColumn<QString>("text");
        using C = UnifiErrorCode;
        QTest::newRow("unreachable with detail")
            << error(C::unreachable, {}, "connection refused") << "Cannot reach the controller: connection refused";
        QTest::newRow("unreachable without detail")
            << error(C::unreachable) << "Cannot reach the controller: English message";
        QTest::newRow("auth") << error(C::auth, 401) << "Authentication failed \u2014 check the API key";
        QTest::newRow("http with status") << error(C::http, 502) << "Request failed (HTTP 502)";
        // An absent status is not left out of the text; it is shown as 0.
        QTest::newRow("http without status") << error(C::http) << "Request failed (HTTP 0)";
        QTest::newRow("login") << error(C::login) << "Controller login failed \u2014 check the username/password";
        QTest::newRow("no session") << error(C::noSession)
                                    << "Controller login succeeded but no session cookie was returned";
        QTest::newRow("no classic sites")
            << error(C::noClassicSites) << "No classic sites available for this controller";
        QTest::newRow("no WiFi endpoint with tried paths") << error(C::noWifiEndpoint, 404,
            "/wlans, /wifi") << "No WiFi list endpoint on this controller (tried: /wlans, /wifi)";
        // Without a detail, the list of tried paths stays empty instead of falling back to the
        // message.
        QTest::newRow("no WiFi endpoint without detail")
            << error(C::noWifiEndpoint) << "No WiFi list endpoint on this controller (tried: )";
        QTest::newRow("proxy configuration") << error(
            C::proxyConfiguration) << "The proxy returned invalid or unsupported settings. Contact your administrator.";
        QTest::newRow("proxy policy") << error(C::proxyPolicy)
                                      << "This voucher is outside the settings allowed by your proxy.";
        // A fromController error that carries a host becomes the certificate sentence; row 51
        // shows that without a host the stored message is returned as it is.
        QTest::newRow("certificate") << error(C::fromController, {}, {}, "gw.lan")
                                     << "gw.lan presented a certificate it was not trusted with.";
        QTest::newRow("from controller without host") << error(C::fromController, 400) << "English message";
    }
    void localizedTexts()
    {
        QFETCH(AppError, error);
        QFETCH(QString, text);
        // All rows use the "en" lookup, so the expected strings are the English translations.
        QCOMPARE(error.localized(lookupAppLocalizations(AppLocale(QStringLiteral("en")))), text);
    }

    // Both overloads give code fromController with status, detail and host unset. For an exception
    // the message is taken from its what() text.
    void unknownFailures()
    {
        const AppError fromText = AppError::unknown(QStringLiteral("disk full"));
        QCOMPARE(fromText.code, UnifiErrorCode::fromController);
        QCOMPARE(fromText.message, QStringLiteral("disk full"));
        QVERIFY(!fromText.status && !fromText.detail && !fromText.host);

        const AppError fromException = AppError::unknown(std::runtime_error("store refused"));
        QCOMPARE(fromException.message, QStringLiteral("store refused"));
        // Looked up in "de", the message still comes back unchanged, because fromController
        // without a host uses the stored text and does not translate it.
        QCOMPARE(fromException.localized(lookupAppLocalizations(AppLocale(QStringLiteral("de")))),
            QStringLiteral("store refused"));
    }
};

QTEST_GUILESS_MAIN(AppErrorTest)
#include "tst_app_error.moc"
