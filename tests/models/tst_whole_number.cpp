/*
 * Tests fix how text from a number field is classified as empty, a whole number, out of range or
 * not a number, and that within accepts only numbers in an inclusive range.
 */
#include "models/whole_number.h"

#include <QTest>

using Kind = WholeNumber::Kind;
// Registers the enum so it can serve as a QTest column type.
Q_DECLARE_METATYPE(Kind)

class WholeNumberTest : public QObject {
    Q_OBJECT
private slots:
    void readsWhatANumberFieldHolds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<qint64>("value");

        QTest::newRow("blank") << "  " << Kind::empty << qint64(0);
        QTest::newRow("trimmed") << " 42 " << Kind::number << qint64(42);
        QTest::newRow("plus sign") << "+7" << Kind::number << qint64(7);
        QTest::newRow("minus sign") << "-3" << Kind::number << qint64(-3);
        // The qint64 maximum is accepted; one more, or any longer run of digits, is out of range
        // rather than not a number.
        QTest::newRow("largest") << "9223372036854775807" << Kind::number << qint64(9223372036854775807);
        QTest::newRow("one past the largest") << "9223372036854775808" << Kind::outOfRange << qint64(0);
        QTest::newRow("many digits") << "-99999999999999999999999" << Kind::outOfRange << qint64(0);
        QTest::newRow("letters") << "abc" << Kind::notANumber << qint64(0);
        // A lone sign, a decimal point, an inner space or non-ASCII digits make the text not a
        // number; only the outer blanks are trimmed.
        QTest::newRow("sign alone") << "-" << Kind::notANumber << qint64(0);
        QTest::newRow("fraction") << "1.5" << Kind::notANumber << qint64(0);
        QTest::newRow("inner blank") << "1 000" << Kind::notANumber << qint64(0);
        QTest::newRow("other digits") << "١٢" << Kind::notANumber << qint64(0);
    }

    void readsWhatANumberFieldHolds()
    {
        QFETCH(QString, text);
        QFETCH(Kind, kind);
        QFETCH(qint64, value);
        const WholeNumber number = WholeNumber::parse(text);
        QCOMPARE(number.kind, kind);
        if (kind == Kind::number)
            QCOMPARE(number.value, value);
        // within(1, 100) is true only for a parsed number from 1 to 100 inclusive, so non-numbers
        // never count as inside.
        QCOMPARE(number.within(1, 100), kind == Kind::number && value >= 1 && value <= 100);
    }
};

QTEST_GUILESS_MAIN(WholeNumberTest)
#include "tst_whole_number.moc"
