// The recovery password derivation: the library's vector with four lanes, two runs at once, and the
// UI thread left free while it runs.

#include "cloud/argon2id.h"
#include "support/run_task.h"

#include <QTest>
#include <QTimer>

using testsupport::runTask;

class Argon2idTest : public QObject {
    Q_OBJECT

private slots:
    void theVectorWithFourLanes()
    {
        // With one lane (libsodium's crypto_pwhash) the key would be dmStS6GjyZn83QmR_8InD3gwLSODIz215778hdG7GBk.
        QCOMPARE(runTask(argon2id(QByteArray("password"), QByteArray("somesaltsomesalt"))),
            QByteArray("gduXp-Z6iReEolmbyHn5V8s1EtJzmEvZfYoY_Fn_AeI"));
    }

    void twoRunsAtOnceKeepTheUiThreadResponsive()
    {
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(10);
        auto first = argon2id(QByteArray("password"), QByteArray("somesaltsomesalt"));
        auto second = argon2id(QByteArray("another password"), QByteArray("somesaltsomesalt"));
        const QByteArray one = runTask(std::move(first));
        const QByteArray other = runTask(std::move(second));
        timer.stop();
        QCOMPARE(one, QByteArray("gduXp-Z6iReEolmbyHn5V8s1EtJzmEvZfYoY_Fn_AeI"));
        QVERIFY(other != one);
        QCOMPARE(other.size(), 43);
        // A derivation takes about half a second: a UI thread that were blocked would not tick at all.
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }

    void aSaltTooShortFailsWithTheLibrarysMessage()
    {
        try {
            runTask(argon2id(QByteArray("secret password"), QByteArray("short")));
            QFAIL("a salt of 5 bytes was accepted");
        } catch (const std::runtime_error& failure) {
            const QString text = QString::fromUtf8(failure.what());
            QVERIFY(text.startsWith(QStringLiteral("Argon2id failed: ")));
            QVERIFY(!text.contains(QStringLiteral("secret password")));
        }
    }
};

QTEST_GUILESS_MAIN(Argon2idTest)
#include "tst_argon2id.moc"
