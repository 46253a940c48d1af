/*
 * Checks FormatTrackNumber. A plain decimal number, with an optional sign, fraction and
 * surrounding spaces, is rounded half away from zero, loses its leading zeros and is padded to two
 * digits. Any other text comes back unchanged.
 */
#include "naming/TrackNumber.h"

#include <QTest>

class TestTrackNumber : public QObject
{
    Q_OBJECT
private slots:
    void formats_data();
    void formats();
};

void TestTrackNumber::formats_data()
{
    QTest::addColumn<QString>("track");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one digit gets a zero") << "7" << "07";
    QTest::newRow("leading zeros dropped") << "007" << "07";
    QTest::newRow("two digits") << "12" << "12";
    QTest::newRow("three digits") << "123" << "123";
    QTest::newRow("zero") << "0" << "00";
    QTest::newRow("zeros") << "000" << "00";
    QTest::newRow("fraction down") << "2.4" << "02";
    // Half goes away from zero: 2.5 gives 03, and -2.5 gives -03 further down.
    QTest::newRow("half away from zero") << "2.5" << "03";
    QTest::newRow("rounds into two digits") << "9.5" << "10";
    // Rounding can add a digit: 99.9 gives 100, which needs no padding.
    QTest::newRow("rounds into three digits") << "99.9" << "100";
    QTest::newRow("fraction only") << ".5" << "01";
    QTest::newRow("point without fraction") << "7." << "07";
    QTest::newRow("plus sign") << "+3" << "03";
    QTest::newRow("minus sign kept") << "-7" << "-07";
    QTest::newRow("negative half") << "-2.5" << "-03";
    // -0.4 rounds to zero and loses its sign: "00", not "-00".
    QTest::newRow("no negative zero") << "-0.4" << "00";
    QTest::newRow("spaces around") << " 7 " << "07";
    // The number is far too long for a 64-bit integer, yet it is still rounded exactly, ...234.5
    // becoming ...235.
    QTest::newRow("longer than any integer") << "123456789012345678901234.5" << "123456789012345678901235";
    QTest::newRow("empty unchanged") << "" << "";
    // A "track of total" value is not a plain number, so it is kept whole rather than cut at the
    // slash.
    QTest::newRow("track of total unchanged") << "3/12" << "3/12";
    QTest::newRow("word unchanged") << "seven" << "seven";
    QTest::newRow("exponent unchanged") << "1e3" << "1e3";
    QTest::newRow("hex unchanged") << "0x10" << "0x10";
    QTest::newRow("comma unchanged") << "1,5" << "1,5";
    QTest::newRow("lone point unchanged") << "." << ".";
    QTest::newRow("lone sign unchanged") << "-" << "-";
    QTest::newRow("two points unchanged") << "1.2.3" << "1.2.3";
    QTest::newRow("inner space unchanged") << "1 2" << "1 2";
    // Only ASCII digits count; an Arabic-Indic seven stays as it is.
    QTest::newRow("Arabic-Indic digits unchanged") << QString::fromUtf8("\u0667") << QString::fromUtf8("\u0667");
}

void TestTrackNumber::formats()
{
    QFETCH(QString, track);
    QFETCH(QString, expected);
    QCOMPARE(FormatTrackNumber(track), expected);
}

QTEST_APPLESS_MAIN(TestTrackNumber)
#include "test_track_number.moc"
