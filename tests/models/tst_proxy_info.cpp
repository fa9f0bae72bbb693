/*
 * Table-driven checks of ProxyInfo. The fromJson rows reduce each parsed reply to one line through
 * readResult, so that recognition, defaults, lenient field conversion and hard format errors all
 * compare as plain strings. The summary rows build a ProxyInfo by hand. They check its
 * human-readable summary line and isSiteScoped, which is expected to be true exactly when the site
 * list has no "*" entry.
 */
#include "models/proxy_format_error.h"
#include "models/proxy_info.h"

#include <QTest>

namespace {

// "none" when the reply is not the proxy's, "error" when the read fails, else the fields in one line.
QString readResult(const QString& text)
{
    try {
        // fromJson returns an empty optional for any reply it does not recognise as the proxy's. A
        // wrong service name, a missing service and a non-object all end up as "none".
        const std::optional<ProxyInfo> info = ProxyInfo::fromJson(Json::parse(text.toStdString()));
        if (!info)
            return QStringLiteral("none");
        // An absent limit prints as "-" so that it stays distinct from a real 0, which the
        // out-of-range row keeps as "max=0".
        const auto limit
            = [](const std::optional<qint64>& value) { return value ? QString::number(*value) : QStringLiteral("-"); };
        return QStringLiteral("token=%1 sites=%2 scopes=%3 max=%4 validity=%5")
            .arg(info->token, info->sites.join(','), info->scopes.join(','), limit(info->maxVouchersPerRequest),
                limit(info->maxValidityMinutes));
    } catch (const ProxyFormatError&) {
        // Only ProxyFormatError maps to "error"; any other exception propagates out of the test
        // function.
        return QStringLiteral("error");
    }
}

} // namespace

class ProxyInfoTest : public QObject {
    Q_OBJECT
private slots:
    void fromJson_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("result");
        // With only the service key, the token and scopes are expected empty, sites default to
        // "*", and both limits are absent.
        QTest::newRow("only the service") << R"({"service":"unifi-voucher-proxy"})"
                                          << "token= sites=* scopes= max=- validity=-";
        QTest::newRow("full reply")
            << R"({"service":"unifi-voucher-proxy","token":"tok-1","sites":["a","b"],"scopes":["vouchers:read"],
                   "limits":{"maxVouchersPerRequest":20,"maxValidityMinutes":1440}})"
            << "token=tok-1 sites=a,b scopes=vouchers:read max=20 validity=1440";
        // Numeric text "20" is converted to 20, while unconvertible text "a lot" silently becomes
        // an absent limit instead of raising an error.
        QTest::newRow("limits as text") << R"({"service":"unifi-voucher-proxy","limits":{"maxVouchersPerRequest":"20",
                                               "maxValidityMinutes":"a lot"}})"
                                        << "token= sites=* scopes= max=20 validity=-";
        // No range check is applied: 0 and -5 are stored as given.
        QTest::newRow("limits out of range are kept")
            << R"({"service":"unifi-voucher-proxy","limits":{"maxVouchersPerRequest":0,"maxValidityMinutes":-5}})"
            << "token= sites=* scopes= max=0 validity=-5";
        QTest::newRow("limits not an object") << R"({"service":"unifi-voucher-proxy","limits":[20]})"
                                              << "token= sites=* scopes= max=- validity=-";
        // JSON null for a list or the token is treated exactly like a missing key.
        QTest::newRow("null lists and token") << R"({"service":"unifi-voucher-proxy","sites":null,"scopes":null,
                                                     "token":null})"
                                              << "token= sites=* scopes= max=- validity=-";
        // Non-string scalars are turned into text: the number 5 becomes site "5" and 12 becomes
        // token "12".
        QTest::newRow("numbers in lists as text") << R"({"service":"unifi-voucher-proxy","sites":[5],"token":12})"
                                                  << "token=12 sites=5 scopes= max=- validity=-";
        QTest::newRow("other service") << R"({"service":"unifi-network"})"
                                       << "none";
        QTest::newRow("no service") << R"({"token":"x"})"
                                    << "none";
        QTest::newRow("not an object") << R"(["unifi-voucher-proxy"])"
                                       << "none";
        // Unlike the lenient limits, a sites or scopes value of the wrong container type is a hard
        // ProxyFormatError.
        QTest::newRow("sites as text") << R"({"service":"unifi-voucher-proxy","sites":"*"})"
                                       << "error";
        QTest::newRow("scopes as object") << R"({"service":"unifi-voucher-proxy","scopes":{}})"
                                          << "error";
    }
    void fromJson()
    {
        QFETCH(QString, reply);
        QFETCH(QString, result);
        QCOMPARE(readResult(reply), result);
    }

    void summary_data()
    {
        QTest::addColumn<QStringList>("sites");
        QTest::addColumn<QStringList>("scopes");
        QTest::addColumn<std::optional<qint64>>("maxVouchers");
        QTest::addColumn<QString>("summary");
        // With all three scopes present the summary carries no capability note, as the "one site,
        // everything" row expects.
        const QStringList all { "vouchers:read", "vouchers:create", "vouchers:revoke" };
        // Parts are joined with a middle dot (U+00B7). Read and create without revoke adds "cannot
        // revoke", two sites give "2 sites", and a limit adds "max N per request".
        QTest::newRow("two sites, cannot revoke, limit")
            << QStringList { "a", "b" } << QStringList { "vouchers:read", "vouchers:create" }
            << std::optional<qint64>(20)
            << QStringLiteral("via proxy \u00B7 2 sites \u00B7 cannot revoke \u00B7 max 20 per request");
        // A "*" site drops the site count, and an empty scope list yields "read-only".
        QTest::newRow("every site, no scopes") << QStringList { "*" } << QStringList {} << std::optional<qint64>()
                                               << QStringLiteral("via proxy \u00B7 read-only");
        QTest::newRow("one site, everything")
            << QStringList { "a" } << all << std::optional<qint64>() << QStringLiteral("via proxy \u00B7 1 site");
        // A "*" anywhere in the list, even beside "a", drops the site count. Revoke alone adds no
        // capability note.
        QTest::newRow("revoke without create")
            << QStringList { "*", "a" } << QStringList { "vouchers:revoke" } << std::optional<qint64>(5)
            << QStringLiteral("via proxy \u00B7 max 5 per request");
    }
    void summary()
    {
        QFETCH(QStringList, sites);
        QFETCH(QStringList, scopes);
        QFETCH(std::optional<qint64>, maxVouchers);
        QFETCH(QString, summary);
        ProxyInfo info;
        info.sites = sites;
        info.scopes = scopes;
        info.maxVouchersPerRequest = maxVouchers;
        QCOMPARE(info.summary(), summary);
        // Every row also checks isSiteScoped against the presence of "*".
        QCOMPARE(info.isSiteScoped(), !sites.contains("*"));
    }
};

QTEST_GUILESS_MAIN(ProxyInfoTest)
#include "tst_proxy_info.moc"
