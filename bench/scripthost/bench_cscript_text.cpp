// Prints how long the similarity score and StripTags take on texts of the
// sizes lookup scripts meet: titles, paragraphs, whole pages.
#include "scripthost/text/Similarity.h"
#include "scripthost/text/TextHelpers.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

// Words drawn from a small vocabulary, as in titles and track lists.
QString wordText(QRandomGenerator &random, int length)
{
    static const char *const words[] = {"the", "love", "night", "song", "of", "a", "blue", "live",
                                        "remix", "version", "my", "heart", "dance", "road", "(2011)"};
    QString text;
    while (text.size() < length) {
        text += QString::fromLatin1(words[random.bounded(int(std::size(words)))]);
        text += u' ';
    }
    text.truncate(length);
    return text;
}

QString htmlPage(qsizetype bytes)
{
    QString page = QStringLiteral("<html><head><title>Album</title></head><body>");
    int row = 0;
    while (page.size() < bytes) {
        page += QStringLiteral("<tr class=\"track\"><td>%1</td><td><a href=\"/t/%1\">Song &amp; "
                               "title %1</a></td><td>3:%2</td></tr>\n")
                    .arg(row)
                    .arg(row % 60, 2, 10, QLatin1Char('0'));
        ++row;
    }
    return page + QStringLiteral("</body></html>");
}

// Runs `work` until at least 0.3 s have passed; returns milliseconds per run.
double millisecondsPerRun(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    int runs = 0;
    do {
        work();
        ++runs;
    } while (timer.elapsed() < 300);
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

void benchSimilarity(int length)
{
    QRandomGenerator random{quint32(length)};
    const QString a = wordText(random, length);
    const QString b = wordText(random, length);
    QString edited = a;
    for (int i = 0; i < length / 50 + 1; ++i)
        edited[random.bounded(length)] = u'#';
    double score = 0;
    const double unrelated = millisecondsPerRun([&] { score = Similarity::ratio(a, b); });
    std::printf("Simil, two unrelated texts of %6d characters: %10.3f ms  (score %.4f)\n", length,
                unrelated, score);
    const double similar = millisecondsPerRun([&] { score = Similarity::ratio(a, edited); });
    std::printf("Simil, a text of %6d characters and an edit: %10.3f ms  (score %.4f)\n", length,
                similar, score);
}

// One character against alternating text: a single character matches at
// each level, so the matcher descends once per character.
void benchRepetitive(int length)
{
    const QString a(length, u'x');
    QString b;
    while (b.size() < length)
        b += QStringLiteral("xy");
    double score = 0;
    const double ms = millisecondsPerRun([&] { score = Similarity::ratio(a, b); });
    std::printf("Simil, repetitive texts of %6d characters:     %10.3f ms  (score %.4f)\n", length, ms,
                score);
}

} // namespace

int main()
{
    for (const int length : {100, 1000, 10000})
        benchSimilarity(length);
    benchRepetitive(10000);

    const QString page = htmlPage(1024 * 1024);
    qsizetype stripped = 0;
    const double strip = millisecondsPerRun([&] { stripped = TextHelpers::stripTags(page).size(); });
    std::printf("StripTags on a page of %lld characters: %10.3f ms  (%lld characters left)\n",
                static_cast<long long>(page.size()), strip, static_cast<long long>(stripped));
    return 0;
}
