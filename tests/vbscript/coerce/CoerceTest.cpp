// Conversion rules on single values: text of every subtype, text read as
// numbers and dates, rounding and range checks, condition tests.
#include "vbscript/Coerce.h"
#include "vbscript/ScriptError.h"

#include <QTest>

#include <functional>

// Tests the single-value conversion rules: the text of every Variant subtype, text read as numbers
// and dates, whole-number and currency conversions with rounding and overflow, and the truth value
// used by conditions. Each data slot fills rows that the matching test slot feeds to one function.
// errorOf wraps calls that may raise, returning the ScriptError number or 0, so rows can state an
// expected error next to an expected value.
Q_DECLARE_METATYPE(vbs::Variant)

using vbs::Variant;

namespace {

// The error number a call raises, or 0.
int errorOf(const std::function<void()> &call)
{
    // Only ScriptError is caught; anything else fails the test. A return of 0 means no error.
    try {
        call();
    } catch (const vbs::ScriptError &e) {
        return e.number();
    }
    return 0;
}

} // namespace

class CoerceTest : public QObject
{
    Q_OBJECT

private slots:
    void toStringOfEverySubtype_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << Variant() << "";
        QTest::newRow("true") << Variant(true) << "True";
        QTest::newRow("false") << Variant(false) << "False";
        QTest::newRow("byte") << Variant::fromByte(255) << "255";
        QTest::newRow("integer") << Variant::fromInteger(-32768) << "-32768";
        QTest::newRow("long") << Variant::fromLong(2147483647) << "2147483647";
        QTest::newRow("long min") << Variant::fromLong(-2147483647 - 1) << "-2147483648";
        QTest::newRow("long zero") << Variant::fromLong(0) << "0";
        QTest::newRow("byte") << Variant::fromByte(255) << "255";
        // Doubles print with 15 significant digits, so the rounding noise in 0.1+0.2 disappears,
        // while 1/3 shows fifteen 3s.
        QTest::newRow("0.1+0.2") << Variant(0.1 + 0.2) << "0.3";
        QTest::newRow("1/3") << Variant(1.0 / 3) << "0.333333333333333";
        QTest::newRow("-2/3") << Variant(-2.0 / 3) << "-0.666666666666667";
        // In double arithmetic 9.2*100 is just below 920, but 15 digits round it back to "920".
        QTest::newRow("9.2*100") << Variant(9.2 * 100) << "920";
        QTest::newRow("whole double") << Variant(100.0) << "100";
        // A whole value below 1E15 prints in full; 1E15 itself switches to the E+ form.
        QTest::newRow("below 1E15") << Variant(123456789012345.0) << "123456789012345";
        QTest::newRow("1E15") << Variant(1e15) << "1E+15";
        QTest::newRow("1E20") << Variant(1e20) << "1E+20";
        QTest::newRow("1.5E300") << Variant(1.5e300) << "1.5E+300";
        QTest::newRow("0.00001") << Variant(0.00001) << "0.00001";
        // 1/30 prints in E form with a two-digit exponent, while the short 0.00001 stays fixed.
        QTest::newRow("1/30") << Variant(1.0 / 30) << "3.33333333333333E-02";
        // 0.01f widened to double is not exactly 0.01, and the sum shows that error in 15 digits.
        QTest::newRow("single sum") << Variant(double(0.01f) + 0.01) << "1.99999997764826E-02";
        // Negative zero prints without a sign.
        QTest::newRow("negative zero") << Variant(-0.0) << "0";
        // Single values print with 7 significant digits: 1/3 gives seven 3s.
        QTest::newRow("single third") << Variant::fromSingle(1.0f / 3) << "0.3333333";
        QTest::newRow("single 0.1") << Variant::fromSingle(0.1f) << "0.1";
        QTest::newRow("single with 8 places") << Variant::fromSingle(0.01953125f) << "0.01953125";
        QTest::newRow("single with 16 places") << Variant::fromSingle(1.234567e-10f) << "1.234567E-10";
        // Currency is held scaled by 10000, as the conversion test divides it back: 12345 is
        // 1.2345, -15000 is -1.5, and 70000 is 7.
        QTest::newRow("currency") << Variant::fromCurrency(12345) << "1.2345";
        QTest::newRow("currency negative") << Variant::fromCurrency(-15000) << "-1.5";
        QTest::newRow("currency whole") << Variant::fromCurrency(70000) << "7";
        // Serial 37623 is 1/2/2003, and the fraction is the time: 4:05:06 plus half a day gives
        // 4:05:06 PM.
        QTest::newRow("date and time") << Variant::fromDate(37623 + (4 * 3600 + 5 * 60 + 6) / 86400.0 + 0.5)
                                       << "1/2/2003 4:05:06 PM";
        QTest::newRow("date only") << Variant::fromDate(37623) << "1/2/2003";
        // A serial with no whole-day part prints the time only, so serial 0 shows "12:00:00 AM".
        QTest::newRow("time only") << Variant::fromDate(0.25) << "6:00:00 AM";
        QTest::newRow("midnight at epoch") << Variant::fromDate(0) << "12:00:00 AM";
        QTest::newRow("noon") << Variant::fromDate(0.5) << "12:00:00 PM";
        // -1.25 is the whole day -1, 12/29/1899, with the .25 read as a positive time of 6 AM.
        QTest::newRow("before epoch") << Variant::fromDate(-1.25) << "12/29/1899 6:00:00 AM";
        QTest::newRow("string") << Variant("abc") << "abc";
    }
    void toStringOfEverySubtype()
    {
        QFETCH(Variant, value);
        QFETCH(QString, text);
        QCOMPARE(vbs::toString(value), text);
    }

    // Null has no text form, so toString raises 94.
    void toStringOfNullFails() { QCOMPARE(errorOf([] { vbs::toString(Variant::null()); }), 94); }

    void textAsNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << "42" << true << 42.0;
        QTest::newRow("spaces around") << "  42 " << true << 42.0;
        QTest::newRow("tab before") << "\t7" << true << 7.0;
        QTest::newRow("plus") << "+3" << true << 3.0;
        QTest::newRow("minus") << "-3.5" << true << -3.5;
        // A trailing minus and surrounding parentheses both make the number negative.
        QTest::newRow("trailing minus") << "3-" << true << -3.0;
        QTest::newRow("parentheses") << "(12)" << true << -12.0;
        QTest::newRow("fraction only") << ".5" << true << 0.5;
        QTest::newRow("point at end") << "5." << true << 5.0;
        QTest::newRow("exponent") << "1.5e3" << true << 1500.0;
        QTest::newRow("negative exponent") << "25E-1" << true << 2.5;
        // D works as an exponent letter like E.
        QTest::newRow("D exponent") << "2d2" << true << 200.0;
        QTest::newRow("thousands") << "1,234,567" << true << 1234567.0;
        QTest::newRow("currency sign") << "$1,000.50" << true << 1000.5;
        QTest::newRow("hex") << "&HFF" << true << 255.0;
        // Four hex digits are read as a 16-bit pattern, so &HFFFF is -1. With five digits, &H10000
        // is 65536.
        QTest::newRow("hex 16-bit pattern") << "&HFFFF" << true << -1.0;
        QTest::newRow("hex 32-bit") << "&H10000" << true << 65536.0;
        QTest::newRow("octal") << "&O17" << true << 15.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blank") << "   " << false << 0.0;
        QTest::newRow("word") << "abc" << false << 0.0;
        QTest::newRow("digits then word") << "12abc" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("lone point") << "." << false << 0.0;
        QTest::newRow("lone sign") << "-" << false << 0.0;
        QTest::newRow("exponent without digits") << "1e" << false << 0.0;
        // A comma is accepted only between digits, not as the first character.
        QTest::newRow("leading comma") << ",5" << false << 0.0;
        QTest::newRow("two signs") << "-5-" << false << 0.0;
        QTest::newRow("bad hex") << "&HG" << false << 0.0;
        // parseNumber rejects "TRUE", though toCondition accepts it.
        QTest::newRow("TRUE is not a number") << "TRUE" << false << 0.0;
    }
    void textAsNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(double, value);
        const auto parsed = vbs::parseNumber(text);
        QCOMPARE(parsed.has_value(), numeric);
        if (numeric)
            QCOMPARE(*parsed, value);
        QCOMPARE(vbs::numericValue(Variant(text)).has_value(), numeric);
        if (!numeric)
            QCOMPARE(errorOf([&] { vbs::toDouble(Variant(text)); }), 13);
    }

    void numericValueBySubtype()
    {
        QVERIFY(vbs::numericValue(Variant()).has_value());        // Empty counts as 0
        // True counts as -1.
        QCOMPARE(*vbs::numericValue(Variant(true)), -1.0);
        QVERIFY(!vbs::numericValue(Variant::null()).has_value());
        // numericValue gives no value for a Date, just as for Null.
        QVERIFY(!vbs::numericValue(Variant::fromDate(1)).has_value());
    }

    void wholeNumberConversions_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("result");
        QTest::addColumn<int>("error");
        // CInt rounds halves to even: 2.5 and 1.5 both give 2, and -2.5 gives -2.
        QTest::newRow("CInt 2.5 to even") << Variant(2.5) << "int" << 2.0 << 0;
        QTest::newRow("CInt 1.5 to even") << Variant(1.5) << "int" << 2.0 << 0;
        QTest::newRow("CInt -2.5") << Variant(-2.5) << "int" << -2.0 << 0;
        QTest::newRow("CInt 2.51") << Variant(2.51) << "int" << 3.0 << 0;
        QTest::newRow("CInt text") << Variant(" 3.5 ") << "int" << 4.0 << 0;
        // Empty text raises 13, while the Empty value gives 0.
        QTest::newRow("CInt empty text") << Variant("") << "int" << 0.0 << 13;
        QTest::newRow("CInt TRUE text") << Variant("TRUE") << "int" << 0.0 << 13;
        QTest::newRow("CInt Empty") << Variant() << "int" << 0.0 << 0;
        QTest::newRow("CInt True") << Variant(true) << "int" << -1.0 << 0;
        QTest::newRow("CInt Null") << Variant::null() << "int" << 0.0 << 94;
        // 32767.5 rounds to even, 32768, past the Integer limit, so 6. -32768.5 rounds to even,
        // -32768, and fits.
        QTest::newRow("CInt 32767.5 overflows") << Variant(32767.5) << "int" << 0.0 << 6;
        QTest::newRow("CInt -32768.5 rounds in") << Variant(-32768.5) << "int" << -32768.0 << 0;
        QTest::newRow("CLng big") << Variant(2147483647.0) << "long" << 2147483647.0 << 0;
        QTest::newRow("CLng overflow") << Variant(2147483648.0) << "long" << 0.0 << 6;
        // 25000 is 2.5 in currency, which rounds to even, 2.
        QTest::newRow("CLng currency") << Variant::fromCurrency(25000) << "long" << 2.0 << 0;
        QTest::newRow("CByte 255") << Variant(255.4) << "byte" << 255.0 << 0;
        QTest::newRow("CByte -1") << Variant(-1) << "byte" << 0.0 << 6;
        // -0.5 rounds to 0 before the range check, so it fits in a Byte, while -1 overflows.
        QTest::newRow("CByte -0.5 rounds to 0") << Variant(-0.5) << "byte" << 0.0 << 0;
        QTest::newRow("CCur rounds to 4 places") << Variant(1.23456) << "currency" << 1.2346 << 0;
        QTest::newRow("CCur overflow") << Variant(1e16) << "currency" << 0.0 << 6;
        QTest::newRow("CSng overflow") << Variant(1e39) << "single" << 0.0 << 6;
        // Text beyond the double range overflows with 6 rather than failing to parse with 13.
        QTest::newRow("CDbl huge text") << Variant("1e400") << "double" << 0.0 << 6;
        QTest::newRow("CDbl date") << Variant::fromDate(2.5) << "double" << 2.5 << 0;
        QTest::newRow("CDbl array") << Variant::fromList({Variant(1)}) << "double" << 0.0 << 13;
    }
    void wholeNumberConversions()
    {
        QFETCH(Variant, value);
        QFETCH(QString, to);
        QFETCH(double, result);
        QFETCH(int, error);
        // All results are compared as doubles. Currency is divided by 10000 so that 12346 compares
        // as 1.2346.
        double got = 0;
        const int raised = errorOf([&] {
            if (to == u"int")
                got = vbs::toInteger(value);
            else if (to == u"long")
                got = vbs::toLong(value);
            else if (to == u"byte")
                got = vbs::toByte(value);
            else if (to == u"currency")
                got = double(vbs::toCurrency(value)) / 10000;
            else if (to == u"single")
                got = vbs::toSingle(value);
            else
                got = vbs::toDouble(value);
        });
        QCOMPARE(raised, error);
        // got is compared only when no error was expected, since a raise leaves it at 0.
        if (!error)
            QCOMPARE(got, result);
    }

    void conditions_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<int>("expected"); // 1 True, 0 False, else the error
        QTest::newRow("Empty") << Variant() << 0;
        // Null tests as False without an error, unlike toBool on Null.
        QTest::newRow("Null") << Variant::null() << 0;
        QTest::newRow("zero text") << Variant("0") << 0;
        QTest::newRow("minus one text") << Variant("-1") << 1;
        QTest::newRow("TRUE") << Variant("TRUE") << 1;
        QTest::newRow("true lower") << Variant("true") << 1;
        // Text matching True is accepted without regard to case and with #…# around it.
        QTest::newRow("#TRUE#") << Variant("#TRUE#") << 1;
        QTest::newRow("False text") << Variant("False") << 0;
        QTest::newRow("numeric text") << Variant("2.5") << 1;
        // Text that is neither numeric nor True or False, including empty text, raises 13.
        QTest::newRow("other text") << Variant("yes") << 13;
        QTest::newRow("empty text") << Variant("") << 13;
        QTest::newRow("number") << Variant(0.0001) << 1;
        QTest::newRow("zero currency") << Variant::fromCurrency(0) << 0;
    }
    void conditions()
    {
        QFETCH(Variant, value);
        QFETCH(int, expected);
        bool result = false;
        // An expected value of 2 or more is an error number; 0 or 1 is the truth value, and for
        // those rows no error check is made.
        const int error = errorOf([&] { result = vbs::toCondition(value); });
        if (expected > 1)
            QCOMPARE(error, expected);
        else
            QCOMPARE(int(result), expected);
    }

    void cboolOfNullFails() { QCOMPARE(errorOf([] { vbs::toBool(Variant::null()); }), 94); }

    void datesFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("asText"); // empty: not a date
        QTest::newRow("m/d/y") << "1/2/2003" << "1/2/2003";
        QTest::newRow("two-digit year") << "1/2/03" << "1/2/2003";
        QTest::newRow("year 99") << "12/31/99" << "12/31/1999";
        QTest::newRow("iso") << "2003-01-02" << "1/2/2003";
        // 25 cannot be a month, so the first field is taken as the day.
        QTest::newRow("day first when month is impossible") << "25/12/2003" << "12/25/2003";
        QTest::newRow("month name") << "Jan 2, 2003" << "1/2/2003";
        QTest::newRow("day month name year") << "2 January 2003" << "1/2/2003";
        // A month and year with no day give the 1st.
        QTest::newRow("month and year") << "March 2004" << "3/1/2004";
        QTest::newRow("with weekday") << "Thursday, January 02, 2003" << "1/2/2003";
        QTest::newRow("date and time") << "1/2/2003 4:05:06 PM" << "1/2/2003 4:05:06 PM";
        QTest::newRow("24-hour time") << "16:05" << "4:05:00 PM";
        QTest::newRow("hour with PM") << "4 PM" << "4:00:00 PM";
        // 12 AM is midnight, a time of 0, so only the date is printed.
        QTest::newRow("12 AM is midnight") << "1/2/2003 12:00 AM" << "1/2/2003";
        // A lone number is not a date, and February 30 and hour 25 are rejected rather than rolled
        // over.
        QTest::newRow("lone number") << "4" << "";
        QTest::newRow("bad day") << "2/30/2003" << "";
        QTest::newRow("bad time") << "25:00" << "";
        QTest::newRow("words") << "hello" << "";
        QTest::newRow("empty") << "" << "";
    }
    void datesFromText()
    {
        QFETCH(QString, text);
        QFETCH(QString, asText);
        // parseDate returns an optional serial, which formatDate turns back into text for
        // comparison.
        const auto serial = vbs::parseDate(text);
        QCOMPARE(serial.has_value(), !asText.isEmpty());
        if (serial)
            QCOMPARE(vbs::formatDate(*serial), asText);
    }

    void cdateRules()
    {
        // A number is already a serial and passes through unchanged. Text must parse, otherwise 13
        // is raised; 1e10 is out of the date range and raises 6.
        QCOMPARE(vbs::toDate(Variant(37623)), 37623.0);
        QCOMPARE(errorOf([] { vbs::toDate(Variant("nonsense")); }), 13);
        QCOMPARE(errorOf([] { vbs::toDate(Variant(1e10)); }), 6);
        QCOMPARE(errorOf([] { vbs::toDate(Variant::null()); }), 94);
    }

    void compareText()
    {
        // Binary compare puts 'a' above 'A' and gives 1; text compare ignores case and gives 0.
        QCOMPARE(vbs::compareText(u"abc", u"ABC", false), 1);
        QCOMPARE(vbs::compareText(u"abc", u"ABC", true), 0);
        QCOMPARE(vbs::compareText(u"a", u"b", true), -1);
    }
};

// Generates a main without a GUI application; the .moc include serves the Q_OBJECT class defined
// in this file.
QTEST_GUILESS_MAIN(CoerceTest)
#include "CoerceTest.moc"
