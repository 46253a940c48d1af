// Built-in functions called directly with argument lists: results with
// their subtype, and the error each wrong argument raises.
#include "vbscript/Coerce.h"
#include "vbscript/ScriptError.h"
#include "vbscript/builtins/Builtins.h"

#include <QTest>

// Runs built-in functions from a table of name, argument list and expected outcome, and flattens
// each outcome to one comparable string. call() looks a built-in up by lowercase name and checks
// the argument count against minArgs and maxArgs. It then calls the function pointer with the
// given BuiltinState and joins describe() of the result with its varType number, or turns a raised
// ScriptError into "error N". Other slots cover how Rnd uses its state, scans over a large page,
// and named constants with their subtypes. Registering Variant as a metatype lets it travel in
// QTest data columns.
Q_DECLARE_METATYPE(vbs::Variant)

using vbs::Variant;
using List = QList<Variant>;

namespace {

// Builds the text half of an outcome. Null is caught first because toString raises 94 on Null, as
// CoerceTest shows. Arrays recurse, so a nested array prints as brackets inside brackets. Elements
// are joined with '|' so empty elements stay visible, e.g. "[a||b]".
QString describe(const Variant &v)
{
    // Null must be handled before toString, or every row that expects Null would report error 94
    // instead.
    if (v.isNull())
        return QStringLiteral("Null");
    // Arrays cannot go through toString here, so each element is described in turn.
    if (v.isArray()) {
        QStringList parts;
        for (const Variant &e : v.asArray().elements())
            parts << describe(e);
        return u'[' + parts.join(u'|') + u']';
    }
    // Every other subtype, including Empty, which prints as the empty string.
    return vbs::toString(v);
}

// "text:vartype", or "error N".
QString call(vbs::BuiltinState &state, const QString &name, List args)
{
    // Lookup keys are lowercase, so "InStrRev" becomes "instrrev" before the search; a name that
    // is not found yields a distinct string rather than a crash.
    const vbs::Builtin *builtin = vbs::findBuiltin(name.toLower());
    if (!builtin)
        return QStringLiteral("no such built-in");
    // A negative maxArgs means no upper limit. A count outside the range is reported as error 450
    // here, before the function runs, so the function itself is never reached with too few or too
    // many arguments.
    if (args.size() < builtin->minArgs || (builtin->maxArgs >= 0 && args.size() > builtin->maxArgs))
        return QStringLiteral("error 450");
    try {
        // args is a by-value copy owned by this frame, so the pointer and size handed to Args stay
        // valid for the whole call.
        const Variant result = builtin->function(state, vbs::Args(args.data(), size_t(args.size())));
        // For example, Len("abc") gives "3" and varType 3, so the row expects "3:3"; every text
        // result ends in ":8", the same number vbString has in constants_data.
        return describe(result) + u':' + QString::number(result.varType());
    } catch (const vbs::ScriptError &e) {
        // Only ScriptError becomes "error N"; any other exception escapes and fails the test.
        return QStringLiteral("error %1").arg(e.number());
    }
}

// Stands for an omitted optional argument, so a later argument can be passed while an earlier one
// keeps its default, as in the WeekdayName row that skips the abbreviate flag.
Variant missing() { return Variant::fromError(vbs::kMissingArgument); }

} // namespace

class BuiltinCallTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row names the built-in as written in scripts, its arguments, and the expected
    // "text:vartype" or "error N".
    void results_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<List>("args");
        QTest::addColumn<QString>("expected");
        // Short name for the Null argument, used to check which built-ins pass Null through and
        // which raise 94.
        const Variant N = Variant::null();

        // Strings
        QTest::newRow("Len") << "Len" << List{"abc"} << "3:3";
        // The number is turned into the text "12.5" first, so the length is 4; the count comes
        // back as varType 3.
        QTest::newRow("Len number") << "Len" << List{Variant(12.5)} << "4:3";
        // Null text passes straight through as Null rather than raising.
        QTest::newRow("Len Null") << "Len" << List{N} << "Null:1";
        QTest::newRow("Left") << "Left" << List{"abcdef", 2} << "ab:8";
        // A count beyond the length returns the whole text instead of an error.
        QTest::newRow("Left too many") << "Left" << List{"ab", 5} << "ab:8";
        QTest::newRow("Left negative") << "Left" << List{"ab", -1} << "error 5";
        QTest::newRow("Left Null text") << "Left" << List{N, 1} << "Null:1";
        // Unlike Null text, a Null count raises 94.
        QTest::newRow("Left Null count") << "Left" << List{"ab", N} << "error 94";
        QTest::newRow("Right") << "Right" << List{"abcdef", 2} << "ef:8";
        QTest::newRow("Mid") << "Mid" << List{"abcdef", 2, 3} << "bcd:8";
        QTest::newRow("Mid to end") << "Mid" << List{"abcdef", 4} << "def:8";
        // A start past the end yields the empty string (":8"), not an error.
        QTest::newRow("Mid past end") << "Mid" << List{"abc", 9} << ":8";
        QTest::newRow("Mid start 0") << "Mid" << List{"abc", 0} << "error 5";
        QTest::newRow("Mid negative length") << "Mid" << List{"abc", 1, -1} << "error 5";
        // The start 2.5 rounds to 2, so one character from position 2 gives "b".
        QTest::newRow("Mid rounds start") << "Mid" << List{"abcdef", 2.5, 1} << "b:8";
        QTest::newRow("InStr") << "InStr" << List{"abcabc", "c"} << "3:3";
        // With a leading start of 4, the search skips the first "c" at 3 and finds the one at 6.
        QTest::newRow("InStr start") << "InStr" << List{4, "abcabc", "c"} << "6:3";
        QTest::newRow("InStr none") << "InStr" << List{"abc", "d"} << "0:3";
        // Compare mode 0 is case-sensitive, so "b" is not found in "ABC"; mode 1 on the next row
        // ignores case and finds it at 2.
        QTest::newRow("InStr binary case") << "InStr" << List{1, "ABC", "b", 0} << "0:3";
        QTest::newRow("InStr text case") << "InStr" << List{1, "ABC", "b", 1} << "2:3";
        // An empty find returns the start position while that start is within the text; start 5 on
        // the 3-character text on the next row gives 0.
        QTest::newRow("InStr empty find") << "InStr" << List{2, "abc", ""} << "2:3";
        QTest::newRow("InStr empty find past end") << "InStr" << List{5, "abc", ""} << "0:3";
        QTest::newRow("InStr start past end") << "InStr" << List{9, "abc", "c"} << "0:3";
        QTest::newRow("InStr Null text") << "InStr" << List{N, "a"} << "Null:1";
        // When the first of three arguments is the start, Null there raises 94. In the
        // two-argument form, Null text just gives Null.
        QTest::newRow("InStr Null start") << "InStr" << List{N, "a", "a"} << "error 94";
        QTest::newRow("InStr start 0") << "InStr" << List{0, "a", "a"} << "error 5";
        // Only compare modes 0 and 1 appear as valid here; 2 is rejected with error 5.
        QTest::newRow("InStr bad compare") << "InStr" << List{1, "a", "a", 2} << "error 5";
        // InStrRev reports the last match: "bc" at 5 in "abcabc".
        QTest::newRow("InStrRev") << "InStrRev" << List{"abcabc", "bc"} << "5:3";
        // The start is the last position a match may end at: with 4, "bc" at 5..6 is excluded and
        // the one at 2..3 is found.
        QTest::newRow("InStrRev start") << "InStrRev" << List{"abcabc", "bc", 4} << "2:3";
        // With start 2, the match at 2 would end at 3, so nothing qualifies and the result is 0.
        QTest::newRow("InStrRev start cuts match") << "InStrRev" << List{"abcabc", "bc", 2} << "0:3";
        // A start beyond the length is not clamped; it gives 0.
        QTest::newRow("InStrRev past end") << "InStrRev" << List{"abc", "c", 9} << "0:3";
        // Start -1 means search the whole text, and compare 1 lets "x" match "X" at 2.
        QTest::newRow("InStrRev text compare") << "InStrRev" << List{"aXa", "x", -1, 1} << "2:3";
        // Unlike InStr, Null text here raises 94 instead of returning Null.
        QTest::newRow("InStrRev Null") << "InStrRev" << List{N, "a"} << "error 94";
        QTest::newRow("Replace") << "Replace" << List{"a-b-c", "-", "+"} << "a+b+c:8";
        // The result starts at the start position, so the leading "a-" is dropped from the output,
        // not just skipped.
        QTest::newRow("Replace starts at start") << "Replace" << List{"a-b-c", "-", "+", 3} << "b+c:8";
        // Count 1 replaces only the first "-".
        QTest::newRow("Replace count") << "Replace" << List{"a-b-c", "-", "+", 1, 1} << "a+b-c:8";
        // Text compare replaces both "X" and "x"; start 1 and count -1 keep the defaults.
        QTest::newRow("Replace text compare") << "Replace" << List{"aXbx", "x", "_", 1, -1, 1} << "a_b_:8";
        // An empty find leaves the text unchanged.
        QTest::newRow("Replace empty find") << "Replace" << List{"abc", "", "x"} << "abc:8";
        QTest::newRow("Replace grows") << "Replace" << List{"aa", "a", "bcd"} << "bcdbcd:8";
        // Longer finds in binary compare: matches in the sixteen-at-a-time
        // scan and in the rest after it, overlaps, a find longer than the
        // text, a result that shrinks to nothing or grows.
        QTest::newRow("Replace long find") << "Replace" << List{"<td class=\"x\">a</td><td class=\"x\">b</td>",
                                                                "<td class=\"x\">", "<TD>"}
                                           << "<TD>a</td><TD>b</td>:8";
        // Each of the two unmatched 16-character runs differs from the find in one character, an X
        // in the middle of the first and a capital P at the end of the last; only the exact middle
        // run is replaced.
        QTest::newRow("Replace near miss of a long find")
            << "Replace" << List{"abcdefghijXlmnop|abcdefghijklmnop|abcdefghijklmnoP", "abcdefghijklmnop", "-"}
            << "abcdefghijXlmnop|-|abcdefghijklmnoP:8";
        // Matches are taken left to right without overlap: "aa|aa|a" becomes "b", "b" and the
        // leftover "a".
        QTest::newRow("Replace overlapping") << "Replace" << List{"aaaaa", "aa", "b"} << "bba:8";
        QTest::newRow("Replace find longer than text") << "Replace" << List{"ab", "abc", "x"} << "ab:8";
        QTest::newRow("Replace to nothing") << "Replace" << List{"abab", "ab", ""} << ":8";
        // Count 2 stops after two replacements, so the third "::" remains; the expected text is
        // "x<>y<>z::" followed by ":8".
        QTest::newRow("Replace grows with count") << "Replace" << List{"x::y::z::", "::", "<>", 1, 2}
                                                  << "x<>y<>z:::8";
        // Each character outside the Basic Multilingual Plane takes two UTF-16 units in a QString,
        // and the find must match both units together.
        QTest::newRow("Replace non-BMP find") << "Replace" << List{QString::fromUtf8("a\U0001F600b\U0001F600"),
                                                                   QString::fromUtf8("\U0001F600"), "-"}
                                              << "a-b-:8";
        // Null text raises 94, while LCase, UCase and Left return Null for it.
        QTest::newRow("Replace Null") << "Replace" << List{N, "a", "b"} << "error 94";
        // Start must be at least 1.
        QTest::newRow("Replace start 0") << "Replace" << List{"a", "a", "b", 0} << "error 5";
        // -1 means replace all; other negative counts such as -2 raise 5.
        QTest::newRow("Replace count -2") << "Replace" << List{"a", "a", "b", 1, -2} << "error 5";
        // Lowercasing covers non-ASCII letters too: Ä becomes ä.
        QTest::newRow("LCase") << "LCase" << List{"ÄbC"} << "äbc:8";
        QTest::newRow("UCase Null") << "UCase" << List{N} << "Null:1";
        // ChrB 66 gives "B"; codes above 255 raise 5.
        QTest::newRow("ChrB") << "ChrB" << List{66} << "B:8";
        QTest::newRow("ChrB 256") << "ChrB" << List{256} << "error 5";
        QTest::newRow("ChrB Null") << "ChrB" << List{N} << "error 94";
        QTest::newRow("LeftB odd count") << "LeftB" << List{"abc", 3} << "ab:8";
        QTest::newRow("LeftB Null") << "LeftB" << List{N, 1} << "Null:1";
        QTest::newRow("LeftB negative") << "LeftB" << List{"a", -1} << "error 5";
        QTest::newRow("RightB past start") << "RightB" << List{"ab", 9} << "ab:8";
        // Byte positions count two per character: byte start 3 is character 2, and 4 bytes are two
        // characters, "bc".
        QTest::newRow("MidB aligned") << "MidB" << List{"abcd", 3, 4} << "bc:8";
        // Byte start 5 is character 3, so the rest is "cd".
        QTest::newRow("MidB to end") << "MidB" << List{"abcd", 5} << "cd:8";
        QTest::newRow("MidB past end") << "MidB" << List{"ab", 9, 1} << ":8";
        QTest::newRow("MidB start 0") << "MidB" << List{"ab", 0} << "error 5";
        QTest::newRow("InStrB Null start") << "InStrB" << List{N, "a", "b"} << "error 94";
        // With Null as the second of two arguments, the result is Null, not an error.
        QTest::newRow("InStrB Null text") << "InStrB" << List{"a", N} << "Null:1";
        QTest::newRow("InStrB start 0") << "InStrB" << List{0, "a", "b"} << "error 5";
        // Long enough for the four-at-a-time path, with the characters beside
        // the letter ranges (@ [ ` {) and non-ASCII letters between runs.
        QTest::newRow("LCase long mixed") << "LCase" << List{"Hello WORLD @[`{ ÄÖ Zz09AZ"}
                                          << "hello world @[`{ äö zz09az:8";
        QTest::newRow("UCase long mixed") << "UCase" << List{"hello world @[`{ äö Zz09az"}
                                          << "HELLO WORLD @[`{ ÄÖ ZZ09AZ:8";
        // Whole blocks of 32 characters: one with a non-ASCII letter whose low
        // byte looks like ASCII, one of ASCII beside the letter ranges.
        QTest::newRow("LCase blocks")
            << "LCase" << List{QString::fromUtf8("\u0100BCDEFGHIJKLMNOPQRSTUVWXYZ@[`{AZHello WORLD @[`{ Zz09AZ abcdefgh\u03A9")}
            << QString::fromUtf8("\u0101bcdefghijklmnopqrstuvwxyz@[`{azhello world @[`{ zz09az abcdefgh\u03C9:8");
        QTest::newRow("UCase blocks")
            << "UCase" << List{QString::fromUtf8("\u0101bcdefghijklmnopqrstuvwxyz@[`{azHello WORLD @[`{ Zz09AZ abcdefgh\u03C9")}
            << QString::fromUtf8("\u0100BCDEFGHIJKLMNOPQRSTUVWXYZ@[`{AZHELLO WORLD @[`{ ZZ09AZ ABCDEFGH\u03A9:8");
        QTest::newRow("Trim nothing to trim") << "Trim" << List{"a b"} << "a b:8";
        // Text of only spaces trims to the empty string.
        QTest::newRow("Trim only spaces") << "Trim" << List{"   "} << ":8";
        // A number is converted to text before trimming.
        QTest::newRow("Trim number") << "Trim" << List{12} << "12:8";
        // Only spaces are removed; the tabs survive on both sides.
        QTest::newRow("Trim keeps tabs") << "Trim" << List{"  \ta b\t  "} << "\ta b\t:8";
        QTest::newRow("LTrim") << "LTrim" << List{"  a  "} << "a  :8";
        QTest::newRow("RTrim") << "RTrim" << List{"  a  "} << "  a:8";
        QTest::newRow("Space") << "Space" << List{3} << "   :8";
        QTest::newRow("Space negative") << "Space" << List{-1} << "error 5";
        // Only the first character of the text is repeated.
        QTest::newRow("String of text") << "String" << List{3, "xy"} << "xxx:8";
        // A number is taken as a character code: 65 repeated twice gives "AA".
        QTest::newRow("String of code") << "String" << List{2, 65} << "AA:8";
        // Empty text has no first character to repeat, so this raises 5.
        QTest::newRow("String of empty text") << "String" << List{2, ""} << "error 5";
        QTest::newRow("StrReverse") << "StrReverse" << List{"abc"} << "cba:8";
        // Binary compare goes by code: 'a' (97) is above 'B' (66), so 1. Text compare on the next
        // row ignores case and gives -1. The result is varType 2.
        QTest::newRow("StrComp binary") << "StrComp" << List{"a", "B"} << "1:2";
        QTest::newRow("StrComp text") << "StrComp" << List{"a", "B", 1} << "-1:2";
        QTest::newRow("StrComp Null") << "StrComp" << List{"a", N} << "Null:1";
        QTest::newRow("Asc") << "Asc" << List{"A"} << "65:2";
        // Asc maps through the code page: U+20AC gives 128. U+0416, which the code page lacks,
        // gives 63, the code of '?'.
        QTest::newRow("Asc euro") << "Asc" << List{QString(QChar(0x20AC))} << "128:2";
        QTest::newRow("Asc outside code page") << "Asc" << List{QString(QChar(0x0416))} << "63:2";
        QTest::newRow("Asc empty") << "Asc" << List{""} << "error 5";
        QTest::newRow("AscW") << "AscW" << List{QString(QChar(0x0416))} << "1046:2";
        // AscW returns varType 2, so 0xFFFF (65535) is read as signed 16-bit, which is -1.
        QTest::newRow("AscW high") << "AscW" << List{QString(QChar(0xFFFF))} << "-1:2";
        // AscB gives the low byte of 0x0141, which is 0x41 or 65, as varType 17.
        QTest::newRow("AscB low byte") << "AscB" << List{QString(QChar(0x0141))} << "65:17";
        QTest::newRow("Chr") << "Chr" << List{65} << "A:8";
        // Codes from 128 to 255 map through the code page, so 147 becomes U+201C.
        QTest::newRow("Chr 0x93 quote") << "Chr" << List{147} << QString(QChar(0x201C)) + ":8";
        QTest::newRow("Chr 256") << "Chr" << List{256} << "error 5";
        QTest::newRow("ChrW") << "ChrW" << List{1046} << QString(QChar(0x0416)) + ":8";
        // The hex width follows the subtype: Integer -1 has 16 set bits, FFFF, and Long -1 has 32,
        // FFFFFFFF.
        QTest::newRow("Hex Integer -1") << "Hex" << List{Variant::fromInteger(-1)} << "FFFF:8";
        QTest::newRow("Hex Long -1") << "Hex" << List{Variant::fromLong(-1)} << "FFFFFFFF:8";
        // 255.5 rounds to even, 256, which is hex 100.
        QTest::newRow("Hex 255.5 rounds even") << "Hex" << List{255.5} << "100:8";
        // 4294967296 is 2^32, one past the largest 32-bit pattern, so it overflows with 6.
        QTest::newRow("Hex too big") << "Hex" << List{4294967296.0} << "error 6";
        QTest::newRow("Hex Null") << "Hex" << List{N} << "Null:1";
        QTest::newRow("Oct") << "Oct" << List{8} << "10:8";
        // Space becomes %20, '+' is kept, é (0xE9) becomes %E9, and U+0416 needs the %uXXXX form.
        QTest::newRow("Escape") << "Escape" << List{QString("a b+é") + QChar(0x0416)} << "a%20b+%E9%u0416:8";
        // Valid escapes are decoded, while the malformed "%zz" and the lone trailing "%" are
        // copied as they stand.
        QTest::newRow("Unescape") << "Unescape" << List{"a%20b%E9%u0416%zz%"}
                                  << QString("a bé") + QChar(0x0416) + "%zz%:8";

        // Conversions
        QTest::newRow("CStr Null") << "CStr" << List{N} << "error 94";
        // Text "2.5" rounds half to even, giving 2 as varType 2.
        QTest::newRow("CInt") << "CInt" << List{"2.5"} << "2:2";
        // 3.5 rounds to even, 4, and CLng returns varType 3.
        QTest::newRow("CLng") << "CLng" << List{3.5} << "4:3";
        // The comma is read as a thousands separator, so "1,5" is 15, not 1.5.
        QTest::newRow("CDbl") << "CDbl" << List{"1,5"} << "15:5";
        QTest::newRow("CBool text") << "CBool" << List{"false"} << "False:11";
        QTest::newRow("CBool number") << "CBool" << List{2} << "True:11";
        QTest::newRow("CBool word") << "CBool" << List{"maybe"} << "error 13";
        QTest::newRow("CDate") << "CDate" << List{"2003-01-02"} << "1/2/2003:7";
        // Currency keeps four decimal places: 1.23456 rounds to 1.2346, as varType 6.
        QTest::newRow("CCur") << "CCur" << List{"1.23456"} << "1.2346:6";
        QTest::newRow("CSng") << "CSng" << List{0.1} << "0.1:4";
        QTest::newRow("CByte overflow") << "CByte" << List{256} << "error 6";

        // Maths
        QTest::newRow("Int down") << "Int" << List{-2.5} << "-3:5";
        QTest::newRow("Fix toward zero") << "Fix" << List{-2.5} << "-2:5";
        // A whole-number subtype comes back unchanged, still varType 2, while text such as "2.7"
        // comes back as varType 5.
        QTest::newRow("Int keeps Integer") << "Int" << List{Variant::fromInteger(7)} << "7:2";
        QTest::newRow("Int of text") << "Int" << List{"2.7"} << "2:5";
        QTest::newRow("Int Null") << "Int" << List{N} << "Null:1";
        // Round with no places rounds half to even: 2.5 becomes 2 and 3.5 becomes 4.
        QTest::newRow("Round even") << "Round" << List{2.5} << "2:5";
        QTest::newRow("Round odd") << "Round" << List{3.5} << "4:5";
        QTest::newRow("Round places") << "Round" << List{1.2345, 2} << "1.23:5";
        // As a double, 2.675 is stored just below 2.675, yet the expected result is 2.68.
        QTest::newRow("Round places half") << "Round" << List{2.675, 2} << "2.68:5";
        QTest::newRow("Round negative places") << "Round" << List{1.5, -1} << "error 5";
        QTest::newRow("Abs") << "Abs" << List{-3.5} << "3.5:5";
        // +32768 does not fit in an Integer, so the result widens to varType 3.
        QTest::newRow("Abs Integer min") << "Abs" << List{Variant::fromInteger(-32768)} << "32768:3";
        QTest::newRow("Sgn") << "Sgn" << List{-0.1} << "-1:2";
        QTest::newRow("Sqr") << "Sqr" << List{16} << "4:5";
        QTest::newRow("Sqr negative") << "Sqr" << List{-1} << "error 5";
        QTest::newRow("Log 0") << "Log" << List{0} << "error 5";
        QTest::newRow("Exp overflow") << "Exp" << List{1000} << "error 6";
        // Components above 255 are clamped: 255 + 1*256 + 0*65536 = 511. A negative component
        // raises 5 instead.
        QTest::newRow("RGB clamps") << "RGB" << List{300, 1, 0} << "511:3";
        QTest::newRow("RGB negative") << "RGB" << List{-1, 0, 0} << "error 5";

        // Type tests
        QTest::newRow("IsNumeric text") << "IsNumeric" << List{" 1e3 "} << "True:11";
        // Empty counts as numeric while Null does not.
        QTest::newRow("IsNumeric Empty") << "IsNumeric" << List{Variant()} << "True:11";
        QTest::newRow("IsNumeric Null") << "IsNumeric" << List{N} << "False:11";
        QTest::newRow("IsNumeric word") << "IsNumeric" << List{"1a"} << "False:11";
        // A lone number in text is not a date, and neither is a numeric value passed as a number.
        QTest::newRow("IsDate 4") << "IsDate" << List{"4"} << "False:11";
        QTest::newRow("IsDate text") << "IsDate" << List{"1/2/2003"} << "True:11";
        QTest::newRow("IsDate number") << "IsDate" << List{37000} << "False:11";
        QTest::newRow("IsEmpty") << "IsEmpty" << List{Variant()} << "True:11";
        QTest::newRow("IsNull") << "IsNull" << List{N} << "True:11";
        QTest::newRow("IsArray") << "IsArray" << List{Variant::fromList({})} << "True:11";
        QTest::newRow("IsObject Nothing") << "IsObject" << List{Variant::nothing()} << "True:11";
        // 8204 is 8192, which equals vbArray in constants_data, plus 12.
        QTest::newRow("VarType array") << "VarType" << List{Variant::fromList({})} << "8204:2";
        QTest::newRow("VarType currency") << "VarType" << List{Variant::fromCurrency(1)} << "6:2";
        QTest::newRow("TypeName Byte") << "TypeName" << List{Variant::fromByte(1)} << "Byte:8";
        QTest::newRow("TypeName Nothing") << "TypeName" << List{Variant::nothing()} << "Nothing:8";
        QTest::newRow("TypeName array") << "TypeName" << List{Variant::fromList({})} << "Variant():8";
        QTest::newRow("TypeName Empty") << "TypeName" << List{Variant()} << "Empty:8";

        // Arrays
        QTest::newRow("Array") << "Array" << List{1, "a"} << "[1|a]:8204";
        // Array with no arguments builds an empty array, not an error; its argument count has no
        // upper bound.
        QTest::newRow("Array empty") << "Array" << List{} << "[]:8204";
        QTest::newRow("UBound") << "UBound" << List{Variant::fromList({1, 2, 3})} << "2:3";
        // An empty array reports an upper bound of -1, one below the lower bound of 0.
        QTest::newRow("UBound empty") << "UBound" << List{Variant::fromList({})} << "-1:3";
        // Asking for dimension 2 of a one-dimensional array raises 9.
        QTest::newRow("UBound dimension 2") << "UBound" << List{Variant::fromList({1}), 2} << "error 9";
        QTest::newRow("UBound not array") << "UBound" << List{"a"} << "error 13";
        QTest::newRow("LBound") << "LBound" << List{Variant::fromList({1})} << "0:3";
        // With no delimiter given, Split breaks on spaces.
        QTest::newRow("Split") << "Split" << List{"a b c"} << "[a|b|c]:8204";
        // Adjacent delimiters yield an empty element between them.
        QTest::newRow("Split delimiter") << "Split" << List{"a,,b", ","} << "[a||b]:8204";
        // A limit of 2 stops splitting after the first part, and the last element keeps the rest,
        // "b,c".
        QTest::newRow("Split limit") << "Split" << List{"a,b,c", ",", 2} << "[a|b,c]:8204";
        QTest::newRow("Split text compare") << "Split" << List{"aXbxc", "x", -1, 1} << "[a|b|c]:8204";
        // Empty text gives an empty array, not one empty element.
        QTest::newRow("Split empty text") << "Split" << List{""} << "[]:8204";
        // An empty delimiter leaves the whole text as the single element.
        QTest::newRow("Split empty delimiter") << "Split" << List{"abc", ""} << "[abc]:8204";
        QTest::newRow("Split trailing delimiter") << "Split" << List{"a,", ","} << "[a|]:8204";
        // Parts of 20 and 17 characters are followed by a one-character part.
        QTest::newRow("Split long parts") << "Split" << List{QString(20, u'a') + u',' + QString(17, u'b') + ",c", ","}
                                          << u'[' + QString(20, u'a') + u'|' + QString(17, u'b') + "|c]:8204";
        // A two-character delimiter: the adjacent pair gives an empty element and the trailing
        // pair a final empty one.
        QTest::newRow("Split two-character delimiter") << "Split" << List{"a\r\nb\r\n\r\nc\r\n", "\r\n"}
                                                       << "[a|b||c|]:8204";
        QTest::newRow("Split Null") << "Split" << List{N} << "error 94";
        // The default delimiter is a space, and an Empty element joins as empty text, leaving "1 b
        // ".
        QTest::newRow("Join") << "Join" << List{Variant::fromList({1, "b", Variant()})} << "1 b :8";
        QTest::newRow("Join delimiter") << "Join" << List{Variant::fromList({1, 2}), "--"} << "1--2:8";
        // A Null element cannot become text, so the whole call raises 13.
        QTest::newRow("Join Null element") << "Join" << List{Variant::fromList({"a", N, 2.5}), ","} << "error 13";
        QTest::newRow("Join empty array") << "Join" << List{Variant::fromList({})} << ":8";
        QTest::newRow("Join not array") << "Join" << List{"a"} << "error 13";
        // Binary compare is the default, so only the lowercase "ab" contains "b".
        QTest::newRow("Filter") << "Filter" << List{Variant::fromList({"ab", "cd", "AB"}), "b"} << "[ab]:8204";
        // Include false keeps the elements that do not match.
        QTest::newRow("Filter exclude") << "Filter" << List{Variant::fromList({"ab", "cd"}), "b", false} << "[cd]:8204";
        QTest::newRow("Filter text compare") << "Filter" << List{Variant::fromList({"ab", "AB"}), "b", true, 1}
                                             << "[ab|AB]:8204";

        // Dates
        QTest::newRow("DateSerial") << "DateSerial" << List{2003, 1, 2} << "1/2/2003:7";
        // Month 14 of 2003 is February 2004, and day 0 is the day before the 1st, January 31.
        QTest::newRow("DateSerial rolls over") << "DateSerial" << List{2003, 14, 0} << "1/31/2004:7";
        // Two-digit years 0 to 29 map to 2000s, and 30 and above to 1900s.
        QTest::newRow("DateSerial two-digit year") << "DateSerial" << List{29, 1, 1} << "1/1/2029:7";
        QTest::newRow("DateSerial 30 is 1930") << "DateSerial" << List{30, 1, 1} << "1/1/1930:7";
        QTest::newRow("TimeSerial") << "TimeSerial" << List{16, 5, 6} << "4:05:06 PM:7";
        // 90 minutes carry into the hour: 1:30 AM.
        QTest::newRow("TimeSerial rolls over") << "TimeSerial" << List{0, 90, 0} << "1:30:00 AM:7";
        QTest::newRow("Year") << "Year" << List{"1/2/2003"} << "2003:2";
        QTest::newRow("Year Null") << "Year" << List{N} << "Null:1";
        // 1/2/2003 is a Thursday: day 5 counting from Sunday, or 4 when the week starts on Monday
        // (2).
        QTest::newRow("Weekday Thursday") << "Weekday" << List{"1/2/2003"} << "5:2";
        QTest::newRow("Weekday from Monday") << "Weekday" << List{"1/2/2003", 2} << "4:2";
        QTest::newRow("Hour") << "Hour" << List{"4:05:06 PM"} << "16:2";
        // Adding a month to January 31 lands on the last day of February instead of overflowing
        // into March.
        QTest::newRow("DateAdd month end") << "DateAdd" << List{"m", 1, "1/31/2003"} << "2/28/2003:7";
        // February 29 minus a year clamps to February 28, 2003.
        QTest::newRow("DateAdd year") << "DateAdd" << List{"yyyy", -1, "2/29/2004"} << "2/28/2003:7";
        QTest::newRow("DateAdd days") << "DateAdd" << List{"d", 30, "1/2/2003"} << "2/1/2003:7";
        // 25 hours past midnight rolls into the next day at 1 AM.
        QTest::newRow("DateAdd hours") << "DateAdd" << List{"h", 25, "1/2/2003"} << "1/3/2003 1:00:00 AM:7";
        QTest::newRow("DateAdd bad interval") << "DateAdd" << List{"x", 1, "1/2/2003"} << "error 5";
        // 31 days of January plus 28 of February 2003 gives 59.
        QTest::newRow("DateDiff days") << "DateDiff" << List{"d", "1/1/2003", "3/1/2003"} << "59:3";
        // Year difference counts year boundaries crossed, so one day across New Year gives 1.
        QTest::newRow("DateDiff years") << "DateDiff" << List{"yyyy", "12/31/2002", "1/1/2003"} << "1:3";
        // Months count by calendar month only, ignoring days: March back to January is -2.
        QTest::newRow("DateDiff months back") << "DateDiff" << List{"m", "3/1/2003", "1/31/2003"} << "-2:3";
        // 1/4/2003 is a Saturday and 1/5 a Sunday, so one week boundary is crossed.
        QTest::newRow("DateDiff weeks") << "DateDiff" << List{"ww", "1/4/2003", "1/5/2003"} << "1:3";
        // One minute across the hour still counts as 1 hour.
        QTest::newRow("DateDiff hours") << "DateDiff" << List{"h", "1/1/2003 10:59", "1/1/2003 11:00"} << "1:3";
        QTest::newRow("DatePart quarter") << "DatePart" << List{"q", "5/1/2003"} << "2:2";
        // February 1 is day 31 + 1 = 32 of the year.
        QTest::newRow("DatePart day of year") << "DatePart" << List{"y", "2/1/2003"} << "32:2";
        // January 5, 2003 is a Sunday, which starts week 2.
        QTest::newRow("DatePart week") << "DatePart" << List{"ww", "1/5/2003"} << "2:2";
        // DateValue drops the time, and TimeValue on the next row drops the date.
        QTest::newRow("DateValue") << "DateValue" << List{"1/2/2003 4:05 PM"} << "1/2/2003:7";
        QTest::newRow("TimeValue") << "TimeValue" << List{"1/2/2003 4:05 PM"} << "4:05:00 PM:7";
        QTest::newRow("DateValue bad") << "DateValue" << List{"nope"} << "error 13";
        QTest::newRow("MonthName") << "MonthName" << List{2} << "February:8";
        // True asks for the abbreviated month name.
        QTest::newRow("MonthName short") << "MonthName" << List{9, true} << "Sep:8";
        QTest::newRow("MonthName 13") << "MonthName" << List{13} << "error 5";
        QTest::newRow("WeekdayName") << "WeekdayName" << List{1} << "Sunday:8";
        QTest::newRow("WeekdayName from Monday") << "WeekdayName" << List{1, missing(), 2} << "Monday:8";

        // Locale: always en-US
        QTest::newRow("GetLocale") << "GetLocale" << List{} << "1033:3";
        // SetLocale returns 1033 even when asked for 1031.
        QTest::newRow("SetLocale keeps en-US") << "SetLocale" << List{1031} << "1033:3";

        // Formatting
        QTest::newRow("FormatNumber") << "FormatNumber" << List{1234.5} << "1,234.50:8";
        QTest::newRow("FormatNumber digits") << "FormatNumber" << List{1234.5678, 3} << "1,234.568:8";
        // 0 digits with grouping off: 1234.5 becomes 1235 with no comma, rounding the half up
        // rather than to even.
        QTest::newRow("FormatNumber no group") << "FormatNumber" << List{1234.5, 0, -1, 0, 0} << "1235:8";
        // Leading-zero option 0 drops the 0 before the point.
        QTest::newRow("FormatNumber no leading zero") << "FormatNumber" << List{0.5, 2, 0} << ".50:8";
        // The parentheses option -1 wraps a negative value: -2 with one digit becomes "(2.0)".
        QTest::newRow("FormatNumber parentheses") << "FormatNumber" << List{-2, 1, -2, -1} << "(2.0):8";
        QTest::newRow("FormatNumber negative") << "FormatNumber" << List{-1234567} << "-1,234,567.00:8";
        // A Null value raises 13, while a Null option on the next row raises 94.
        QTest::newRow("FormatNumber Null") << "FormatNumber" << List{N} << "error 13";
        QTest::newRow("FormatNumber Null option") << "FormatNumber" << List{1, N} << "error 94";
        QTest::newRow("FormatCurrency") << "FormatCurrency" << List{1234.5} << "$1,234.50:8";
        // FormatPercent scales by 100: 0.256 becomes 25.60%.
        QTest::newRow("FormatPercent") << "FormatPercent" << List{0.256} << "25.60%:8";
        QTest::newRow("FormatDateTime long") << "FormatDateTime" << List{"1/2/2003", 1}
                                             << "Thursday, January 2, 2003:8";
        // Style 4 gives a 24-hour time; style 5 is out of range.
        QTest::newRow("FormatDateTime short time") << "FormatDateTime" << List{"4:05 PM", 4} << "16:05:8";
        QTest::newRow("FormatDateTime bad style") << "FormatDateTime" << List{"4:05 PM", 5} << "error 5";
    }
    // Each row gets a new BuiltinState, so no row sees state left behind by another.
    void results()
    {
        QFETCH(QString, name);
        QFETCH(List, args);
        QFETCH(QString, expected);
        vbs::BuiltinState state;
        QCOMPARE(call(state, name, args), expected);
    }

    // Only the results are checked here; no timing is asserted.
    void longTextsStayFast()
    {
        // A 1 MB page: the scans must not copy or rescan it per call.
        QString page;
        // 20000 rows, each with two "td", give 40000 matches for the replace below.
        for (int i = 0; i < 20000; ++i)
            page += QStringLiteral("<td class=\"x\">item %1</td>\n").arg(i);
        vbs::BuiltinState state;
        // The expected position is QString::indexOf plus 1, since script positions start at 1.
        QCOMPARE(call(state, "InStr", {1, page, "item 19999"}),
                 QString::number(page.indexOf(u"item 19999") + 1) + ":3");
        // "item 0<" occurs only in the first row, so InStrRev must scan back from the end over the
        // whole page.
        QCOMPARE(call(state, "InStrRev", {page, "item 0<"}), QString::number(page.indexOf(u"item 0<") + 1) + ":3");
        // Calls the function directly instead of through call(), so the result stays a full string
        // whose matches can be counted.
        const QString replaced = vbs::toString(vbs::findBuiltin(u"replace")->function(
            state, vbs::Args(List{page, "td", "TD"}.data(), 3)));
        QCOMPARE(replaced.count(u"TD"), 40000);
    }

    // All Rnd calls share the state passed to them, so each check below uses its own BuiltinState.
    void rndFollowsTheVbGenerator()
    {
        vbs::BuiltinState state;
        // A negative argument reseeds from that number, so the value is fixed; all results are
        // varType 4.
        QCOMPARE(call(state, "Rnd", {-1}), "0.224007:4");
        QCOMPARE(call(state, "Rnd", {0}), "0.224007:4"); // repeats the last number
        vbs::BuiltinState fresh;
        // A new state with no argument gives the fixed first number of the sequence.
        const QString first = call(fresh, "Rnd", {});
        QCOMPARE(first, "0.7055475:4"); // the first number after start-up
        vbs::BuiltinState seeded;
        const Variant seed(5);
        // Two states seeded with the same value through randomize must then produce equal numbers.
        vbs::randomize(seeded, &seed);
        vbs::BuiltinState seededAgain;
        vbs::randomize(seededAgain, &seed);
        QCOMPARE(call(seeded, "Rnd", {}), call(seededAgain, "Rnd", {}));
    }

    void constants_data()
    {
        // Constant rows hold only the lowercase lookup name and the expected "text:vartype".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("vbCrLf") << "vbcrlf" << "\r\n:8";
        QTest::newRow("vbTextCompare") << "vbtextcompare" << "1:2";
        QTest::newRow("vbString") << "vbstring" << "8:2";
        QTest::newRow("vbOKOnly") << "vbokonly" << "0:2";
        QTest::newRow("vbNo") << "vbno" << "7:2";
        // Comes back as varType 3 rather than varType 2.
        QTest::newRow("vbObjectError") << "vbobjecterror" << "-2147221504:3";
        QTest::newRow("vbUseDefault") << "vbusedefault" << "-2:2";
        QTest::newRow("vbArray") << "vbarray" << "8192:2";
        QTest::newRow("vbWhite") << "vbwhite" << "16777215:3";
    }
    void constants()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // findConstant takes the lowercase name as given; QVERIFY stops the row before a null
        // pointer could be dereferenced.
        const Variant *value = vbs::findConstant(name);
        QVERIFY(value);
        QCOMPARE(describe(*value) + u':' + QString::number(value->varType()), expected);
    }
};

// Generates a main without a GUI application; the .moc include is needed because the Q_OBJECT
// class lives in this .cpp file.
QTEST_GUILESS_MAIN(BuiltinCallTest)
#include "BuiltinCallTest.moc"
