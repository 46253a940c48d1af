#include "scripthost/text/Similarity.h"

#include "scripthost/text/CommonRunFinder.h"
#include "vbscript/Windows1252.h"

#include <algorithm>
#include <vector>

namespace {

bool equalIgnoringCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].toUpper() != b[i].toUpper())
            return false;
    }
    return true;
}

} // namespace

namespace Similarity {

QByteArray foldedCodes(const QString &text)
{
    QByteArray codes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        codes[i] = static_cast<char>(Windows1252::toByte(text[i].toUpper()));
    return codes;
}

// The matched count does not depend on the order in which the two sides of a
// run are visited, so an explicit stack stands in for the recursion and keeps
// long texts off the call stack.
qint64 commonChars(const QByteArray &first, const QByteArray &second, const RunSearchLimits &limits)
{
    // Ranges inside the ranges of a run share no longer run than it.
    struct Ranges {
        int begin1, end1, begin2, end2, upperBound;
    };
    CommonRunFinder finder(first, second, limits);
    const int length1 = int(first.size());
    const int length2 = int(second.size());
    std::vector<Ranges> pending{{0, length1, 0, length2, std::min(length1, length2)}};
    qint64 matched = 0;
    while (!pending.empty()) {
        const Ranges r = pending.back();
        pending.pop_back();
        const CommonRunFinder::Run run = finder.find(r.begin1, r.end1, r.begin2, r.end2, r.upperBound);
        if (run.length == 0)
            continue;
        matched += run.length;
        pending.push_back({r.begin1, run.start1, r.begin2, run.start2, run.length});
        pending.push_back({run.start1 + run.length, r.end1, run.start2 + run.length, r.end2, run.length});
    }
    return matched;
}

double ratio(const QString &s1, const QString &s2)
{
    if (equalIgnoringCase(s1, s2))
        return 1.0;
    if (s1.isEmpty() || s2.isEmpty())
        return 0.0;
    const qint64 matched = commonChars(foldedCodes(s1), foldedCodes(s2));
    return double(matched) / double(s1.size() + s2.size()) * 2.0;
}

} // namespace Similarity
