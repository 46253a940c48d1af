// RegExp and Scripting.Dictionary driven through their host-object members,
// as the interpreter drives them.
#include "vbscript/Coerce.h"
#include "vbscript/HostObject.h"
#include "vbscript/objects/Dictionary.h"
#include "vbscript/objects/RegExp.h"

#include <QTest>

#include <algorithm>

Q_DECLARE_METATYPE(vbs::Variant)

using vbs::Variant;
using Access = vbs::HostObject::Access;

namespace {

// Reads a member with Get access, the same path a script read such as o.Member(args) takes. The
// Args view is built over this function's own copy of the list, which lives until invoke returns.
Variant get(const vbs::ObjectRef &o, const QString &member, QList<Variant> args = {})
{
    return o->invoke(member, Access::Get, vbs::Args(args.data(), size_t(args.size())));
}

// Assigns through a member with Let access, passing value as the right-hand side, as a script
// statement o.Member(args) = value would.
void let(const vbs::ObjectRef &o, const QString &member, const Variant &value, QList<Variant> args = {})
{
    o->invoke(member, Access::Let, vbs::Args(args.data(), size_t(args.size())), value);
}

// Returns the number carried by a ScriptError thrown from call, or 0 when call returns normally.
// Exceptions of any other type are not caught and reach QTest.
int errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const vbs::ScriptError &e) {
        return e.number();
    }
    return 0;
}

// "value@index[sub1,sub2]" for each match, joined by spaces.
QString describeMatches(const Variant &matches)
{
    QStringList out;
    const auto list = matches.asObject();
    // Count is read once for the outer loop. The inner loop over submatches reads its Count again
    // on each pass.
    const int count = vbs::toLong(get(list, "Count"));
    for (int i = 0; i < count; ++i) {
        // An empty member name selects the default member, so this is Item with the zero-based
        // index i.
        const auto match = get(list, "", {i}).asObject();
        QString text = vbs::toString(get(match, "Value")) + u'@' + vbs::toString(get(match, "FirstIndex"));
        const auto subs = get(match, "SubMatches").asObject();
        QStringList parts;
        for (int s = 0; s < vbs::toLong(get(subs, "Count")); ++s) {
            const Variant sub = get(subs, "Item", {s});
            // A group that took no part in the match comes back as Empty and prints as <empty>.
            // That keeps it apart from a group that captured empty text, which prints as nothing.
            parts << (sub.isEmpty() ? QStringLiteral("<empty>") : vbs::toString(sub));
        }
        // Matches without groups print only value@index, as in "ab@1". With groups the row "a(\d)"
        // on "a1 a2" gives "a1@0[1]".
        if (!parts.isEmpty())
            text += u'[' + parts.join(u',') + u']';
        out << text;
    }
    return out.join(u' ');
}

// All four flags are set on every object, so no row depends on the object's own defaults.
vbs::ObjectRef regExp(const QString &pattern, bool global, bool ignoreCase = false, bool multiline = false)
{
    auto re = vbs::makeRegExp();
    let(re, "Pattern", pattern);
    let(re, "Global", global);
    let(re, "IgnoreCase", ignoreCase);
    let(re, "Multiline", multiline);
    return re;
}

} // namespace

class ObjectsTest : public QObject
{
    Q_OBJECT

private slots:
    void execute_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("global");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<bool>("multiline");
        QTest::addColumn<QString>("matches");
        QTest::newRow("first only") << "a(\\d)" << "a1 a2" << false << false << false << "a1@0[1]";
        QTest::newRow("global") << "a(\\d)" << "a1 a2" << true << false << false << "a1@0[1] a2@3[2]";
        QTest::newRow("ignore case") << "AB" << "xaby" << false << true << false << "ab@1";
        QTest::newRow("group left out is Empty") << "(a)|(b)" << "b" << false << false << false << "b@0[<empty>,b]";
        // An empty pattern matches empty text at each of positions 0, 1 and 2 of "ab", including
        // the position after the last character.
        QTest::newRow("empty pattern everywhere") << "" << "ab" << true << false << false << "@0 @1 @2";
        // On "axb" the search finds empty text at 0 and "x" at 1. It then finds empty text at 2,
        // between x and b, and again at 3. After an empty match the search steps on by one
        // character instead of matching at the same place again.
        QTest::newRow("empty matches step on") << "x*" << "axb" << true << false << false << "@0 x@1 @2 @3";
        // In "a\rb a\nb axb" the CR sits at index 1 and the LF at index 5, so "." rejects both.
        // Only "axb" at index 8 matches.
        QTest::newRow("dot skips CR and LF") << "a.b" << "a\rb a\nb axb" << true << false << false << "axb@8";
        // Without Multiline, $ matches only at the very end of the text, not before a trailing LF,
        // so the b at index 1 is not found.
        QTest::newRow("dollar only at end") << "b$" << "ab\n" << false << false << false << "";
        // With Multiline, $ also matches before each LF: the b at 1 ends line one and the b at 4
        // ends the text.
        QTest::newRow("dollar at line end when multiline") << "b$" << "ab\ncb" << true << false << true << "b@1 b@4";
        // With Multiline, ^ also matches right after a CR, so the c at index 3 after "ab\r" is
        // found.
        QTest::newRow("caret after CR when multiline") << "^c" << "ab\rcd" << true << false << true << "c@3";
        QTest::newRow("caret only at start") << "^c" << "ab\ncd" << true << false << false << "";
        QTest::newRow("lazy") << "<.+?>" << "<a><b>" << true << false << false << "<a>@0 <b>@3";
        QTest::newRow("lookahead") << "\\w+(?=!)" << "hi there!" << false << false << false << "there@3";
        QTest::newRow("back-reference") << "(\\w)\\1" << "abccd" << false << false << false << "cc@2[c]";
        QTest::newRow("unicode escape") << "\\u00e9" << "caf\u00e9" << false << false << false << "\u00e9@3";
        QTest::newRow("hex escape") << "\\x41" << "zA" << false << false << false << "A@1";
        // Here a backslash before a letter with no escape meaning gives the letter itself, not an
        // anchor.
        QTest::newRow("escaped letter is itself") << "\\A" << "xA" << false << false << false << "A@1";
        // "[^]" is a class that matches any character, LF included.
        QTest::newRow("any character class") << "a[^]b" << "a\nb" << false << false << false << "a\nb@0";
        // "[]" is a class that matches nothing, so "a]" gives no match at all.
        QTest::newRow("empty class matches nothing") << "a[]" << "a]" << false << false << false << "";
        // A brace not followed by a valid count is a literal character.
        QTest::newRow("brace without quantifier") << "a{x" << "a{x" << false << false << false << "a{x@0";
        // In "1 12 1234" the lone "1" is too short. "12" matches at 2, the greedy count takes
        // "123" at 5, and the "4" left over is too short again.
        QTest::newRow("counted") << "\\d{2,3}" << "1 12 1234" << true << false << false << "12@2 123@5";
        QTest::newRow("class with range") << "[a-c]+" << "xxabcabz" << false << false << false << "abcab@2";
        // Inside a class, \b stands for the backspace character U+0008, not a word boundary.
        QTest::newRow("backspace in class") << "[\\b]" << "a\bb" << false << false << false << "\b@1";
        // A lone surrogate is searched as U+FFFD; a pair stays one character.
        QTest::newRow("lone surrogate after a long run")
            << "[^a]b" << QString(70, u'a') + QChar(0xDC00) + u'b' << false << false << false << "\uFFFDb@70";
        // The emoji is two UTF-16 units at indexes 0 and 1, the 64 x's fill indexes 2 to 65, and
        // the lone high surrogate sits at 66. FirstIndex counts UTF-16 units, so the pair counts
        // as two.
        QTest::newRow("pair first, lone surrogate last")
            << "[^x]" << QString("\U0001F600") + QString(64, u'x') + QChar(0xD800) << true << false << false
            << "\U0001F600@0 \uFFFD@66";
    }
    void execute()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, global);
        QFETCH(bool, ignoreCase);
        QFETCH(bool, multiline);
        QFETCH(QString, matches);
        const auto re = regExp(pattern, global, ignoreCase, multiline);
        QCOMPARE(describeMatches(get(re, "Execute", {text})), matches);
        // Test has to agree with Execute: true whenever an expected match list is non-empty. The
        // second clause also demands true for an empty pattern.
        QCOMPARE(vbs::toBool(get(re, "Test", {text})), !matches.isEmpty() || pattern.isEmpty());
    }

    void replace_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("global");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Variant>("replacement");
        QTest::addColumn<QString>("result");
        QTest::newRow("first only") << "o" << false << "foo" << Variant("0") << "f0o";
        QTest::newRow("global") << "o" << true << "foo" << Variant("0") << "f00";
        QTest::newRow("groups") << "(\\w+) (\\w+)" << false << "John Smith" << Variant("$2, $1") << "Smith, John";
        QTest::newRow("whole match") << "b" << true << "abc" << Variant("[$&]") << "a[b]c";
        // $` expands to the text before the match ("a") and $' to the text after it ("c"). With
        // the unmatched a and c kept around the match, the result is "a" + "a|c" + "c".
        QTest::newRow("before and after") << "b" << false << "abc" << Variant("$`|$'") << "aa|cc";
        QTest::newRow("dollar dollar") << "b" << false << "abc" << Variant("$$") << "a$c";
        // The pattern has only one group, so "$2" refers to nothing and is copied as literal text.
        QTest::newRow("missing group stays") << "(b)" << false << "abc" << Variant("$2") << "a$2c";
        // With ten groups, "$10" names group 10, which captured "j", and the whole text is
        // replaced by it.
        QTest::newRow("two digits when the group exists") << "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)" << false
                                                          << "abcdefghij" << Variant("$10") << "j";
        // With one group, "$10" reads as "$1" followed by a literal 0, so the result is "a" + "0".
        QTest::newRow("one digit when two do not") << "(a)" << false << "a" << Variant("$10") << "a0";
        // The Boolean True becomes the text "-1" here, not "True".
        QTest::newRow("Boolean replacement") << "a" << false << "a" << Variant(true) << "-1";
        // A global empty pattern matches at positions 0, 1 and 2 of "ab", inserting "-" at each of
        // them.
        QTest::newRow("empty pattern") << "" << true << "ab" << Variant("-") << "-a-b-";
        // Groups that took no part in the match expand to empty text, not to Empty's name or to
        // the literal "$1".
        QTest::newRow("group that took no part") << "(a)|(b)" << false << "b" << Variant("[$1|$2]") << "[|b]";
    }
    void replace()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, global);
        QFETCH(QString, text);
        QFETCH(Variant, replacement);
        QFETCH(QString, result);
        // Each row builds a fresh object with IgnoreCase and Multiline left false.
        QCOMPARE(vbs::toString(get(regExp(pattern, global), "Replace", {text, replacement})), result);
    }

    void badPatterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("error");
        // Rows are grouped by the error number each pattern must raise; the same number is
        // expected from Test, Execute and Replace.
        QTest::newRow("lookbehind") << "(?<=a)b" << 5017;
        QTest::newRow("named group") << "(?<n>a)" << 5017;
        QTest::newRow("atomic group") << "(?>a)" << 5017;
        QTest::newRow("inline flag") << "(?i)a" << 5017;
        QTest::newRow("trailing backslash") << "a\\" << 5017;
        QTest::newRow("stray close") << "a)" << 5017;
        QTest::newRow("quantifier first") << "*a" << 5018;
        QTest::newRow("possessive") << "a++" << 5018;
        QTest::newRow("double quantifier") << "a{2}{3}" << 5018;
        QTest::newRow("open class") << "[abc" << 5019;
        QTest::newRow("open group") << "(abc" << 5020;
        QTest::newRow("reversed range") << "[z-a]" << 5021;
    }
    void badPatterns()
    {
        QFETCH(QString, pattern);
        QFETCH(int, error);
        // The object is made directly, not through regExp, so Pattern is the only property set.
        auto re = vbs::makeRegExp();
        // Setting the pattern never fails; the first use does.
        QCOMPARE(errorOf([&] { let(re, "Pattern", pattern); }), 0);
        // The same error comes back from each of the three methods in turn, not only from the
        // first call after Pattern was set.
        QCOMPARE(errorOf([&] { get(re, "Test", {"abc"}); }), error);
        QCOMPARE(errorOf([&] { get(re, "Execute", {"abc"}); }), error);
        QCOMPARE(errorOf([&] { get(re, "Replace", {"abc", "x"}); }), error);
    }

    // A search that needs more backtracking than the matcher allows fails
    // with a script error instead of reporting no match.
    void matchLimits_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        // A star over an alternation across a million characters makes the matcher go too deep
        // long before it reaches the end.
        QTest::newRow("deep repetition") << "(a|b)*$" << QString(1000000, u'a');
        // Thirty letters followed by "!" keep $ from ever matching. The nested quantifiers can
        // split the letters in exponentially many ways, and each split is tried.
        QTest::newRow("exponential backtracking") << "(\\w+\\s?)*$" << QString(30, u'a') + u'!';
    }
    void matchLimits()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        const auto re = regExp(pattern, true);
        // Each of the three methods raises 28 instead of reporting that nothing matched.
        QCOMPARE(errorOf([&] { get(re, "Test", {text}); }), 28);
        QCOMPARE(errorOf([&] { get(re, "Execute", {text}); }), 28);
        QCOMPARE(errorOf([&] { get(re, "Replace", {text, "x"}); }), 28);
        QCOMPARE(vbs::toBool(get(re, "Test", {"ab"})), true); // the object stays usable
    }

    void regExpOverAPage()
    {
        QString page;
        for (int i = 0; i < 20000; ++i)
            page += QStringLiteral("<a href=\"/album/%1\">Album %1</a>\n").arg(i);
        const auto re = regExp("<a href=\"([^\"]+)\">([^<]*)</a>", true);
        const auto matches = get(re, "Execute", {page}).asObject();
        QCOMPARE(vbs::toLong(get(matches, "Count")), 20000);
        const auto last = get(matches, "Item", {19999}).asObject();
        // SubMatches indexes are zero-based, so Item 1 is the second group, the link text.
        QCOMPARE(vbs::toString(get(get(last, "SubMatches").asObject(), "Item", {1})), "Album 19999");
        // Index 20000 is one past the last match and raises 5.
        QCOMPARE(errorOf([&] { get(matches, "Item", {20000}); }), 5);
    }

    void dictionaryBasics()
    {
        const auto d = vbs::makeDictionary();
        // typeName reports "Dictionary" for an object made through makeDictionary.
        QCOMPARE(d->typeName(), "Dictionary");
        get(d, "Add", {"a", 1});
        get(d, "Add", {1, "number one"});
        // Adding an existing key fails with 457 and leaves Count at 2.
        QCOMPARE(errorOf([&] { get(d, "Add", {"a", 2}); }), 457);
        QCOMPARE(vbs::toLong(get(d, "Count")), 2);
        QVERIFY(!vbs::toBool(get(d, "Exists", {"1"}))); // "1" and 1 differ
        QVERIFY(vbs::toBool(get(d, "Exists", {1.0})));  // 1 and 1.0 do not
        QVERIFY(!vbs::toBool(get(d, "Exists", {"A"})));
        QCOMPARE(vbs::toString(get(d, "", {1})), "number one"); // default member
        // Reading a missing key creates it with Empty.
        QVERIFY(get(d, "Item", {"new"}).isEmpty());
        QCOMPARE(vbs::toLong(get(d, "Count")), 3);
        // Assigning through Item replaces the value stored under an existing key.
        let(d, "Item", 5, {"a"});
        // Assigning through the default member with a new key "b" adds that key, which is why "b"
        // shows up in Keys later.
        let(d, "", "x", {"b"});
        QCOMPARE(vbs::toString(get(d, "Item", {"a"})), "5");
        // Renaming a key keeps its place in the order: "renamed" stays first in Keys below.
        let(d, "Key", "renamed", {"a"});
        // A rename onto a key that exists fails with 457, and a rename of a key that is absent
        // fails with 32811.
        QCOMPARE(errorOf([&] { let(d, "Key", "b", {"renamed"}); }), 457);
        QCOMPARE(errorOf([&] { let(d, "Key", "z", {"nope"}); }), 32811);
        get(d, "Remove", {"new"});
        QCOMPARE(errorOf([&] { get(d, "Remove", {"new"}); }), 32811);
        // Keys keep insertion order with the rename made in place. "new" was removed above, so
        // three keys remain.
        QCOMPARE(describeList(get(d, "Keys")), "renamed|1|b");
        QCOMPARE(describeList(get(d, "Items")), "5|number one|x");
        QStringList enumerated;
        // Enumeration yields the keys themselves, in the same order Keys returns them.
        auto e = d->enumerate();
        for (Variant v; e->next(v);)
            enumerated << vbs::toString(v);
        QCOMPARE(enumerated.join(u'|'), "renamed|1|b");
        QCOMPARE(errorOf([&] { let(d, "CompareMode", 1); }), 5); // holds data
        get(d, "RemoveAll");
        QCOMPARE(vbs::toLong(get(d, "Count")), 0);
        // After RemoveAll, Keys is an empty array, which describeList turns into "".
        QCOMPARE(describeList(get(d, "Keys")), "");
    }

    void dictionaryTextCompareAndObjectKeys()
    {
        const auto d = vbs::makeDictionary();
        // CompareMode is set while the dictionary is still empty; dictionaryBasics shows that
        // setting it once data is held raises 5.
        let(d, "CompareMode", 1);
        get(d, "Add", {"Key", 1});
        QVERIFY(vbs::toBool(get(d, "Exists", {"KEY"})));
        QCOMPARE(errorOf([&] { get(d, "Add", {"kEy", 2}); }), 457);
        const auto o1 = vbs::makeDictionary();
        const auto o2 = vbs::makeDictionary();
        get(d, "Add", {Variant(o1), "first"});
        QVERIFY(vbs::toBool(get(d, "Exists", {Variant(o1)})));
        QVERIFY(!vbs::toBool(get(d, "Exists", {Variant(o2)})));
        // An array cannot be a key; Add raises 13.
        QCOMPARE(errorOf([&] { get(d, "Add", {Variant::fromList({}), 1}); }), 13);
    }

    void dictionaryManyRemovalsKeepOrder()
    {
        const auto d = vbs::makeDictionary();
        for (int i = 0; i < 1000; ++i)
            get(d, "Add", {i, i * 2});
        // Removing the 500 even keys leaves the odd ones, so the first key is 1 and the last is
        // 999.
        for (int i = 0; i < 1000; i += 2)
            get(d, "Remove", {i});
        QCOMPARE(vbs::toLong(get(d, "Count")), 500);
        const Variant keys = get(d, "Keys");
        QCOMPARE(vbs::toLong(keys.asArray().elements().front()), 1);
        QCOMPARE(vbs::toLong(keys.asArray().elements().back()), 999);
        // The item under 999 is 999 * 2 = 1998. The index still finds keys after half the entries
        // are gone.
        QCOMPARE(vbs::toLong(get(d, "Item", {999})), 1998);
    }

    // Which keys are one key: the index hashes each kind its own way, and
    // the hash must agree with the comparison in both compare modes.
    void dictionaryKeyIdentity_data()
    {
        QTest::addColumn<Variant>("first");
        QTest::addColumn<Variant>("second");
        QTest::addColumn<int>("compareMode");
        QTest::addColumn<bool>("sameKey");
        QTest::newRow("Long and Double") << Variant(7) << Variant(7.0) << 0 << true;
        QTest::newRow("Integer and Byte") << Variant::fromInteger(3) << Variant::fromByte(3) << 0 << true;
        // 0.0 and -0.0 compare equal, so they have to hash to the same slot.
        QTest::newRow("zero and minus zero") << Variant(0.0) << Variant(-0.0) << 0 << true;
        // True is stored as the key -1.
        QTest::newRow("True is -1") << Variant(true) << Variant(-1) << 0 << true;
        QTest::newRow("text is not number") << Variant("7") << Variant(7) << 0 << false;
        // A Date is never the same key as a number, even when both hold 2.
        QTest::newRow("date is not number") << Variant::fromDate(2) << Variant(2) << 0 << false;
        // Empty is its own key, equal to neither 0 nor "".
        QTest::newRow("Empty is not zero") << Variant() << Variant(0) << 0 << false;
        QTest::newRow("Empty is not empty text") << Variant() << Variant("") << 0 << false;
        QTest::newRow("binary keeps case") << Variant("Key") << Variant("KEY") << 0 << false;
        QTest::newRow("text folds ASCII") << Variant("Key") << Variant("kEY") << 1 << true;
        QTest::newRow("text folds accents") << Variant(QStringLiteral("\u00C4rger")) << Variant(QStringLiteral("\u00E4RGER")) << 1 << true;
        QTest::newRow("text folds Greek") << Variant(QStringLiteral("\u03A3\u039F\u03A6\u0399\u0391"))
                                          << Variant(QStringLiteral("\u03C3\u03BF\u03C6\u03B9\u03B1")) << 1 << true;
        QTest::newRow("text keeps letters apart") << Variant("ab") << Variant("ba") << 1 << false;
        QTest::newRow("text and number") << Variant("1") << Variant(1) << 1 << false;
    }

    void dictionaryKeyIdentity()
    {
        QFETCH(Variant, first);
        QFETCH(Variant, second);
        QFETCH(int, compareMode);
        QFETCH(bool, sameKey);
        const auto d = vbs::makeDictionary();
        // CompareMode is set before any Add, while setting it is still allowed.
        let(d, "CompareMode", compareMode);
        get(d, "Add", {first, "first"});
        QCOMPARE(vbs::toBool(get(d, "Exists", {second})), sameKey);
        // A second Add fails exactly when both keys are one key. Either way, the entry stored
        // first keeps its item.
        QCOMPARE(errorOf([&] { get(d, "Add", {second, "second"}); }), sameKey ? 457 : 0);
        QCOMPARE(vbs::toString(get(d, "Item", {first})), "first");
    }

    // Removing and adding many keys leaves erased slots behind; the index must
    // keep finding every live key and none of the removed ones, also after
    // renames and a RemoveAll.
    void dictionaryChurn()
    {
        const auto d = vbs::makeDictionary();
        // Each round sets k(round*1000) to k(round*1000+2999) through Item, which adds or
        // overwrites. It then removes every third key of that same range, so rounds overlap by
        // 2000 keys.
        for (int round = 0; round < 5; ++round) {
            for (int i = 0; i < 3000; ++i)
                let(d, "Item", i, {QStringLiteral("k%1").arg(i + round * 1000)});
            for (int i = 0; i < 3000; i += 3)
                get(d, "Remove", {QStringLiteral("k%1").arg(i + round * 1000)});
        }
        for (int i = 0; i < 7000; ++i) {
            // Key i is touched by rounds up to i / 1000, capped at 4, and the last round that
            // touched it decides its state. For example, k3000 has lastRound 3 and offset 0, so it
            // is removed. k6000 has lastRound 4 and offset 2000; 2000 % 3 is 2, so it is present.
            const int lastRound = std::min(4, i / 1000); // the last round that set key i
            const bool removed = (i - lastRound * 1000) % 3 == 0;
            QCOMPARE(vbs::toBool(get(d, "Exists", {QStringLiteral("k%1").arg(i)})), !removed);
        }
        // k4001 was last set in round 4 with loop index 1, so its item is 1. After the rename,
        // only "renamed" finds it.
        let(d, "Key", "renamed", {"k4001"});
        QVERIFY(!vbs::toBool(get(d, "Exists", {"k4001"})));
        QCOMPARE(vbs::toLong(get(d, "Item", {"renamed"})), 1);
        const Variant keys = get(d, "Keys");
        // Count has to agree with the number of keys Keys returns after all the churn.
        QCOMPARE(vbs::toLong(get(d, "Count")), qint32(keys.asArray().size()));
        get(d, "RemoveAll");
        // After RemoveAll the old key is gone, and it can be added again as a fresh entry.
        QVERIFY(!vbs::toBool(get(d, "Exists", {"renamed"})));
        get(d, "Add", {"renamed", 2});
        QCOMPARE(vbs::toLong(get(d, "Count")), 1);
    }

    // Each length of name has its own few candidates; any letter case.
    void dictionaryMemberNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::newRow("default") << "" << true;
        QTest::newRow("ADD") << "ADD" << true;
        QTest::newRow("key") << "key" << true;
        QTest::newRow("Keys") << "Keys" << true;
        QTest::newRow("iTEMS") << "iTEMS" << true;
        QTest::newRow("exists") << "exists" << true;
        QTest::newRow("REMOVEALL") << "REMOVEALL" << true;
        QTest::newRow("comparemode") << "comparemode" << true;
        // Names of a valid length with one wrong letter, or longer than any member, must be
        // unknown.
        QTest::newRow("Adx") << "Adx" << false;
        QTest::newRow("Existz") << "Existz" << false;
        QTest::newRow("Removes") << "Removes" << false;
        QTest::newRow("CountItems") << "CountItems" << false;
    }

    void dictionaryMemberNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, known);
        const auto d = vbs::makeDictionary();
        QCOMPARE(d->hasMember(name), known);
        // Unknown names raise 438 when invoked. Known names may raise other errors for the
        // argument "k", but never 438.
        QCOMPARE(errorOf([&] { get(d, name, {"k"}); }) == 438, !known);
    }

    // d(k) right after Exists(k) is read from the entry found last: entries
    // that move, go away or change their key in between must not be read.
    void dictionaryItemAfterExists()
    {
        const auto d = vbs::makeDictionary();
        for (int i = 0; i < 40; ++i)
            get(d, "Add", {QStringLiteral("k%1").arg(i), i});
        QVERIFY(vbs::toBool(get(d, "Exists", {"k35"})));
        // Remove takes out k0 to k29 after the Exists of k35, so the entry found by that lookup
        // has moved.
        for (int i = 0; i < 30; ++i)
            get(d, "Remove", {QStringLiteral("k%1").arg(i)}); // compacts the entries
        // The item is still read from the entry that now holds k35, not from its old place.
        QCOMPARE(vbs::toLong(get(d, "Item", {"k35"})), 35);
        QVERIFY(vbs::toBool(get(d, "Exists", {"k31"})));
        get(d, "Remove", {"k31"});
        // k31 was removed after its Exists, so reading it gives Empty and, as in dictionaryBasics,
        // creates it again.
        QVERIFY(get(d, "Item", {"k31"}).isEmpty());
        QVERIFY(vbs::toBool(get(d, "Exists", {"k32"})));
        let(d, "Key", "moved", {"k32"});
        // After the rename, the old key reads as Empty, and reading it creates a new entry under
        // "k32".
        QVERIFY(get(d, "Item", {"k32"}).isEmpty());
        QCOMPARE(vbs::toLong(get(d, "Item", {"moved"})), 32);
        QVERIFY(vbs::toBool(get(d, "Exists", {"k33"})));
        get(d, "RemoveAll");
        QVERIFY(get(d, "Item", {"k33"}).isEmpty());
        // Count is 1 after RemoveAll because reading "k33" created that key again.
        QCOMPARE(vbs::toLong(get(d, "Count")), 1);

        const auto text = vbs::makeDictionary();
        let(text, "CompareMode", 1);
        get(text, "Add", {"Key", 1});
        QVERIFY(vbs::toBool(get(text, "Exists", {"KEY"})));
        // In text mode, a read with a third letter case finds the entry Exists found. "Kez"
        // differs in a letter and reads as Empty.
        QCOMPARE(vbs::toLong(get(text, "Item", {"kEy"})), 1);
        QVERIFY(get(text, "Item", {"Kez"}).isEmpty());
    }

private:
    // Joins the string form of each element with "|"; an empty array gives "".
    static QString describeList(const Variant &array)
    {
        QStringList parts;
        for (const Variant &v : array.asArray().elements())
            parts << vbs::toString(v);
        return parts.join(u'|');
    }
};

// Runs every private slot without a GUI application. Each slot named with _data supplies the rows
// for the slot of the same name.
QTEST_GUILESS_MAIN(ObjectsTest)
#include "ObjectsTest.moc"
