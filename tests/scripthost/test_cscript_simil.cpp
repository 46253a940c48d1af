#include "scripthost/Similarity.h"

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

QByteArray randomText(QRandomGenerator &random, int maxLength, const QByteArray &alphabet)
{
    const int length = random.bounded(maxLength + 1);
    QByteArray text;
    for (int i = 0; i < length; ++i)
        text += alphabet[random.bounded(int(alphabet.size()))];
    return text;
}

} // namespace

class TestCScriptSimil : public QObject
{
    Q_OBJECT

private slots:
    void knownScores_data();
    void knownScores();
    void matchesPlainScanOnRandomPairs_data();
    void matchesPlainScanOnRandomPairs();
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
    const int pairs = maxLength > 100 ? 300 : 3000;
    for (int n = 0; n < pairs; ++n) {
        const QByteArray s1 = randomText(random, maxLength, alphabet);
        const QByteArray s2 = randomText(random, maxLength, alphabet);
        const qint64 expected = referenceCommonChars(s1, s2, 1, int(s1.size()), 1, int(s2.size()));
        const qint64 found = Similarity::commonChars(s1, s2);
        if (found != expected)
            QFAIL(qPrintable(QStringLiteral("\"%1\" vs \"%2\": %3, expected %4")
                                 .arg(QString::fromLatin1(s1), QString::fromLatin1(s2))
                                 .arg(found)
                                 .arg(expected)));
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
