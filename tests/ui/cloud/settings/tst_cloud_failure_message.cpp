/*
 * Table-driven check of cloudFailureMessage, which turns a caught failure into the English message
 * the cloud settings show. Each row gives a thrown failure, whether the action passes its own
 * text, whether the action is an upload, and the expected message. The rows show an order of
 * precedence. A platform error beats the action's text. Time-outs and transport failures read as
 * network failures. CloudException codes map by code, and 401 and 403 depend on the upload flag.
 * Store failures and unlisted codes give the action's text when there is one, and the generic
 * failure message otherwise.
 */
#include "api/http_transport.h"
#include "async/timeout_failure.h"
#include "cloud/cloud_exception.h"
#include "l10n/locale_lookup.h"
#include "platform/windows_error.h"
#include "storage/store_errors.h"
#include "ui/cloud/settings/cloud_failure_message.h"

#include <QTest>

namespace {

// The table and the call under test both use this lookup, so expected strings always match what
// the function receives.
AppLocalizations en()
{
    return lookupAppLocalizations(AppLocale(QStringLiteral("en")));
}

// Wraps a code string in a CloudException held in an exception_ptr, the form the function under
// test takes.
std::exception_ptr code(const char* text)
{
    return std::make_exception_ptr(CloudException(QString::fromLatin1(text)));
}

} // namespace

// Lets QTest store std::exception_ptr in a data column.
Q_DECLARE_METATYPE(std::exception_ptr)

class CloudFailureMessageTest : public QObject {
    Q_OBJECT
private slots:
    void theFirstRuleThatHoldsGivesTheMessage_data()
    {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<bool>("withText");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<QString>("message");
        const AppLocalizations l = en();
        // Must equal the text the test function passes when withText is set, since rows expecting
        // the action's own text compare against it.
        const QString own = QStringLiteral("The action's own text");
        // The same platform error is used twice, to show it outranks the action's text.
        const auto windows = std::make_exception_ptr(platform::WindowsError(-2147023728, "CredReadW"));

        QTest::newRow("a platform error") << windows << false << false << l.cloudSecureStorageFailed();
        QTest::newRow("a platform error over the action's text") << windows << true << false << l.cloudSecureStorageFailed();
        QTest::newRow("a time-out") << std::make_exception_ptr(TimeoutFailure()) << true << false << l.cloudNetworkFailed();
        QTest::newRow("a connection failure")
            << std::make_exception_ptr(TransportFailure(QStringLiteral("Connection refused"))) << true << false
            << l.cloudNetworkFailed();
        // ClientClosed falls to the generic message, while TimeoutFailure and TransportFailure
        // give the network message.
        QTest::newRow("a closed client is no network failure")
            << std::make_exception_ptr(ClientClosed()) << false << false << l.cloudFailure();
        QTest::newRow("a store failure without a text")
            << std::make_exception_ptr(StateError(QStringLiteral("missing part"))) << false << false << l.cloudFailure();
        QTest::newRow("a store failure with a text")
            << std::make_exception_ptr(StateError(QStringLiteral("missing part"))) << true << false << own;

        QTest::newRow("registration closed") << code("registration_closed") << true << true << l.cloudRegistrationClosed();
        QTest::newRow("507") << code("http_507") << true << false << l.cloudRegistrationFull();
        QTest::newRow("an invalid address") << code("invalid_service_url") << true << false << l.cloudInvalidServer();
        QTest::newRow("another service") << code("service_mismatch") << false << false << l.cloudInvalidServer();
        // 401 and 403 read as closed registration only when the upload flag is set; the next two
        // rows expect access denied otherwise.
        QTest::newRow("401 on an upload") << code("http_401") << true << true << l.cloudRegistrationClosed();
        QTest::newRow("403 on an upload") << code("http_403") << false << true << l.cloudRegistrationClosed();
        QTest::newRow("401 otherwise") << code("http_401") << true << false << l.cloudAccessDenied();
        QTest::newRow("403 otherwise") << code("http_403") << false << false << l.cloudAccessDenied();
        QTest::newRow("409") << code("http_409") << true << false << l.cloudSaveConflict();
        QTest::newRow("a stale configuration") << code("stale_configuration") << false << false << l.cloudSaveConflict();
        QTest::newRow("404") << code("http_404") << false << false << l.cloudEndpointUnavailable();
        QTest::newRow("405") << code("http_405") << false << false << l.cloudEndpointUnavailable();
        QTest::newRow("429") << code("http_429") << false << false << l.cloudTooManyRequests();
        // Four 5xx codes share one message; 501, in the last row, gets the generic one.
        for (const char* status : { "http_500", "http_502", "http_503", "http_504" })
            QTest::newRow(status) << code(status) << true << false << l.cloudServerUnavailable();
        QTest::newRow("sync pending") << code("sync_pending") << false << false << l.cloudFailure();
        QTest::newRow("refresh failed with the action's text") << code("refresh_failed") << true << false << own;
        QTest::newRow("501 is no listed status") << code("http_501") << false << false << l.cloudFailure();
    }
    void theFirstRuleThatHoldsGivesTheMessage()
    {
        QFETCH(std::exception_ptr, failure);
        QFETCH(bool, withText);
        QFETCH(bool, upload);
        QFETCH(QString, message);
        // Either the fixed text used by the rows or no text at all.
        const std::optional<QString> text
            = withText ? std::optional<QString>(QStringLiteral("The action's own text")) : std::nullopt;
        QCOMPARE(cloudFailureMessage(failure, text, upload, en()), message);
    }
};

QTEST_GUILESS_MAIN(CloudFailureMessageTest)
#include "tst_cloud_failure_message.moc"
