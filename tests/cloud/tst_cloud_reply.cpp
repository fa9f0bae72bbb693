// The strict readers of the cloud service's replies: what each accepts, and that a refusal names
// the key but never the value.

#include "cloud/cloud_reply.h"
#include "models/errors.h"

#include <QTest>

#include <limits>

class CloudReplyTest : public QObject {
    Q_OBJECT

private slots:
    // requireInteger accepts only a JSON integer that fits in qint64.
    void integers_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("value");
        QTest::newRow("integer") << QByteArray(R"({"n":42})") << true << qint64(42);
        QTest::newRow("negative") << QByteArray(R"({"n":-7})") << true << qint64(-7);
        QTest::newRow("largest") << QByteArray(R"({"n":9223372036854775807})") << true
                                 << std::numeric_limits<qint64>::max();
        // 2^63 is one past the largest value and is refused rather than wrapped around.
        QTest::newRow("beyond 64 bits signed") << QByteArray(R"({"n":9223372036854775808})") << false << qint64(0);
        QTest::newRow("beyond 64 bits") << QByteArray(R"({"n":123456789012345678901234})") << false << qint64(0);
        // 1.0 is refused even though its value is whole, because the JSON type is checked and not
        // the value.
        QTest::newRow("one point zero") << QByteArray(R"({"n":1.0})") << false << qint64(0);
        QTest::newRow("fraction") << QByteArray(R"({"n":1.5})") << false << qint64(0);
        QTest::newRow("text") << QByteArray(R"({"n":"5"})") << false << qint64(0);
        QTest::newRow("null") << QByteArray(R"({"n":null})") << false << qint64(0);
        QTest::newRow("absent") << QByteArray(R"({})") << false << qint64(0);
    }

    void integers()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        QFETCH(qint64, value);
        const Json object = Json::parse(reply.toStdString());
        try {
            QCOMPARE(requireInteger(object, "n"), value);
            QVERIFY(accepted);
        } catch (const TypeError& failure) {
            QVERIFY(!accepted);
            // The message names the key "n" and never the value it found.
            QCOMPARE(QString::fromUtf8(failure.what()), QStringLiteral("The reply's \"n\" is not an integer"));
        }
    }

    void textsObjectsAndLists()
    {
        // The "t" value holds the word "secret", so the final check can tell whether a refusal
        // leaks the value.
        const Json reply = Json::parse(R"({"t":"secret-value","o":{"a":1},"l":[1],"x":5})");
        QCOMPARE(requireText(reply, "t"), QStringLiteral("secret-value"));
        QCOMPARE(requireObject(reply, "o").size(), 1u);
        QCOMPARE(requireList(reply, "l").size(), 1u);
        QVERIFY_THROWS_EXCEPTION(TypeError, requireText(reply, "x"));
        QVERIFY_THROWS_EXCEPTION(TypeError, requireObject(reply, "l"));
        QVERIFY_THROWS_EXCEPTION(TypeError, requireList(reply, "o"));
        // A missing key throws TypeError just as a wrong type does.
        QVERIFY_THROWS_EXCEPTION(TypeError, requireText(reply, "missing"));
        try {
            requireObject(reply, "t");
            QFAIL("accepted");
        } catch (const TypeError& failure) {
            // requireObject on a text value must name only the key and must not echo
            // "secret-value".
            QVERIFY(!QString::fromUtf8(failure.what()).contains(QStringLiteral("secret")));
        }
    }
};

QTEST_GUILESS_MAIN(CloudReplyTest)
#include "tst_cloud_reply.moc"
