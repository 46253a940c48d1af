#include "scripthost/text/CommonRunFinder.h"
#include "scripthost/text/Similarity.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

namespace {

// The matcher exactly as a plain scan: every start pair, every match extended
// to its end, a run replaced only by a strictly longer one; right side first.
// Positions are 1-based as in the scan it mirrors.
qint64 referenceCommonChars(const QByteArray &s1, const QByteArray &s2, int a1, int e1, int a2, int e2)
{
    if (e1 < a1 || e2 < a2 || a1 <= 0 || a2 <= 0)
        return 0;
    int best = 0, b1 = 0, b2 = 0;
    for (int i = a1; i <= e1; ++i) {
        for (int j = a2; j <= e2; ++j) {
            int k = 0;
            while (s1[i + k - 1] == s2[j + k - 1]) {
                ++k;
                if (k > best) {
                    best = k;
                    b1 = i;
                    b2 = j;
                }
                if (i + k > e1 || j + k > e2)
                    break;
            }
        }
    }
    if (best == 0)
        return 0;
    return best + referenceCommonChars(s1, s2, b1 + best, e1, b2 + best, e2)
        + referenceCommonChars(s1, s2, a1, b1 - 1, a2, b2 - 1);
}

// The first longest run of two 0-based half-open ranges, by a plain scan.
CommonRunFinder::Run referenceRun(const QByteArray &s1, const QByteArray &s2, int b1, int e1, int b2, int e2)
{
    CommonRunFinder::Run best;
    for (int i = b1; i < e1; ++i) {
        for (int j = b2; j < e2; ++j) {
            int k = 0;
            while (i + k < e1 && j + k < e2 && s1[i + k] == s2[j + k])
                ++k;
            if (k > best.length)
                best = {i, j, k};
        }
    }
    return best;
}

// Limits that send every search down one way.
std::vector<std::pair<const char *, RunSearchLimits>> searchStrategies()
{
    const qint64 always = qint64(1) << 40;
    return {
        {"default mix", RunSearchLimits()},
        {"table scan", RunSearchLimits{always, 0, 0}},
        {"direct scan", RunSearchLimits{0, always, 0}},
        {"automaton with full rows", RunSearchLimits{0, 0, always}},
        {"automaton with linked edges", RunSearchLimits{0, 0, 0}},
    };
}

QByteArray randomText(QRandomGenerator &random, int maxLength, const QByteArray &alphabet)
{
    const int length = random.bounded(maxLength + 1);
    QByteArray text;
    for (int i = 0; i < length; ++i)
        text += alphabet[random.bounded(int(alphabet.size()))];
    return text;
}

} // namespace

Q_DECLARE_METATYPE(RunSearchLimits)

class TestCScriptSimil : public QObject
{
    Q_OBJECT

private slots:
    void knownScores_data();
    void knownScores();
    void matchesPlainScanOnRandomPairs_data();
    void matchesPlainScanOnRandomPairs();
    void finderTakesFirstLongestRun_data();
    void finderTakesFirstLongestRun();
    void longTextsScoreQuickly();
    void repetitiveTextsDoNotRecurseOnTheStack();
};

void TestCScriptSimil::knownScores_data()
{
    QTest::addColumn<QString>("s1");
    QTest::addColumn<QString>("s2");
    QTest::addColumn<double>("expected");
    QTest::newRow("equal ignoring case") << "abc" << "ABC" << 1.0;
    QTest::newRow("both empty") << "" << "" << 1.0;
    QTest::newRow("first empty") << "" << "a" << 0.0;
    QTest::newRow("second empty") << "a" << "" << 0.0;
    QTest::newRow("sunday saturday") << "SUNDAY" << "SATURDAY" << 10.0 / 14.0;
    QTest::newRow("first run found wins") << "ABA" << "ACB" << 4.0 / 6.0;
    QTest::newRow("swapped pair") << "ab" << "ba" << 0.5;
    QTest::newRow("nothing common") << "abc" << "xyz" << 0.0;
    QTest::newRow("trailing space") << "Abc " << "abc" << 6.0 / 7.0;
    QTest::newRow("accents fold by case") << "éTÉ" << "ÉTÉ" << 1.0;
    QTest::newRow("accent differs from plain letter") << "e" << "é" << 0.0;
    // Characters outside the code page all become '?' and match each other.
    QTest::newRow("substitutes match") << "日本" << "??" << 1.0;
    QTest::newRow("substitute against cyrillic") << "Кино" << "Рок!" << 6.0 / 8.0;
}

void TestCScriptSimil::knownScores()
{
    QFETCH(QString, s1);
    QFETCH(QString, s2);
    QFETCH(double, expected);
    QCOMPARE(Similarity::ratio(s1, s2), expected);
}

void TestCScriptSimil::matchesPlainScanOnRandomPairs_data()
{
    QTest::addColumn<QByteArray>("alphabet");
    QTest::addColumn<int>("maxLength");
    QTest::newRow("two letters") << QByteArray("ab") << 60;
    QTest::newRow("three letters") << QByteArray("abc") << 60;
    QTest::newRow("five letters") << QByteArray("abcde") << 60;
    QTest::newRow("words") << QByteArray("the cat") << 60;
    QTest::newRow("longer texts") << QByteArray("abcd") << 200;
}

void TestCScriptSimil::matchesPlainScanOnRandomPairs()
{
    QFETCH(QByteArray, alphabet);
    QFETCH(int, maxLength);
    QRandomGenerator random(20240501u + uint(maxLength) + uint(alphabet.size()));
    const int pairs = maxLength > 100 ? 200 : 1500;
    for (int n = 0; n < pairs; ++n) {
        const QByteArray s1 = randomText(random, maxLength, alphabet);
        const QByteArray s2 = randomText(random, maxLength, alphabet);
        const qint64 expected = referenceCommonChars(s1, s2, 1, int(s1.size()), 1, int(s2.size()));
        for (const auto &[name, limits] : searchStrategies()) {
            const qint64 found = Similarity::commonChars(s1, s2, limits);
            if (found != expected)
                QFAIL(qPrintable(QStringLiteral("%1: \"%2\" vs \"%3\": %4, expected %5")
                                     .arg(QString::fromLatin1(name), QString::fromLatin1(s1),
                                          QString::fromLatin1(s2))
                                     .arg(found)
                                     .arg(expected)));
        }
    }
}

// Each way of searching, on random ranges of random texts, against a plain
// scan; half of the time with the run's own length as the known bound.
void TestCScriptSimil::finderTakesFirstLongestRun_data()
{
    QTest::addColumn<RunSearchLimits>("limits");
    for (const auto &[name, limits] : searchStrategies())
        QTest::newRow(name) << limits;
}

void TestCScriptSimil::finderTakesFirstLongestRun()
{
    QFETCH(RunSearchLimits, limits);
    QRandomGenerator random(99);
    for (int n = 0; n < 4000; ++n) {
        const QByteArray alphabet = QByteArray("abcdefgh").left(2 + n % 6);
        const QByteArray s1 = randomText(random, 50, alphabet);
        const QByteArray s2 = randomText(random, 50, alphabet);
        const int b1 = random.bounded(int(s1.size()) + 1), e1 = random.bounded(b1, int(s1.size()) + 1);
        const int b2 = random.bounded(int(s2.size()) + 1), e2 = random.bounded(b2, int(s2.size()) + 1);
        const CommonRunFinder::Run expected = referenceRun(s1, s2, b1, e1, b2, e2);
        const int bound = n % 2 ? std::max(expected.length, 1) : 1000;
        CommonRunFinder finder(s1, s2, limits);
        const CommonRunFinder::Run found = finder.find(b1, e1, b2, e2, bound);
        const bool same = found.length == expected.length
            && (expected.length == 0 || (found.start1 == expected.start1 && found.start2 == expected.start2));
        if (!same)
            QFAIL(qPrintable(QStringLiteral("\"%1\" [%2,%3) vs \"%4\" [%5,%6): run %7 at %8/%9, expected %10 at %11/%12")
                                 .arg(QString::fromLatin1(s1)).arg(b1).arg(e1)
                                 .arg(QString::fromLatin1(s2)).arg(b2).arg(e2)
                                 .arg(found.length).arg(found.start1).arg(found.start2)
                                 .arg(expected.length).arg(expected.start1).arg(expected.start2)));
    }
}

// Two different texts of 10,000 characters: the score must agree with the
// length-independent properties and come back at once (the benchmark prints
// the time; this only guards against a quadratic-per-level fallback hanging).
void TestCScriptSimil::longTextsScoreQuickly()
{
    QRandomGenerator random(7);
    QString s1, s2;
    for (int i = 0; i < 10000; ++i) {
        s1 += QChar(u'a' + random.bounded(26));
        s2 += QChar(u'a' + random.bounded(26));
    }
    const double score = Similarity::ratio(s1, s2);
    QVERIFY(score > 0.0 && score < 1.0);
    // A copy with one character changed in the middle keeps all but one.
    QString changed = s1;
    changed[5000] = changed[5000] == u'z' ? u'y' : u'z';
    QCOMPARE(Similarity::ratio(s1, changed), 2.0 * 9999 / 20000);
}

// Runs of one character against alternating text match one character per
// level, five thousand levels deep.
void TestCScriptSimil::repetitiveTextsDoNotRecurseOnTheStack()
{
    const QString s1(10000, u'x');
    QString s2;
    for (int i = 0; i < 5000; ++i)
        s2 += QStringLiteral("xy");
    QCOMPARE(Similarity::ratio(s1, s2), 2.0 * 5000 / 20000);
}

QTEST_GUILESS_MAIN(TestCScriptSimil)
#include "test_cscript_simil.moc"
