#include "scripthost/text/CommonRunFinder.h"

#include <algorithm>
#include <array>

namespace {

// Replaces the codes of both texts by their ranks; returns how many there are.
int rankCodes(QByteArray &first, QByteArray &second)
{
    std::array<int, 256> rank;
    rank.fill(-1);
    int count = 0;
    for (QByteArray *text : {&first, &second}) {
        for (char &c : *text) {
            int &r = rank[static_cast<unsigned char>(c)];
            if (r < 0)
                r = count++;
            c = static_cast<char>(r);
        }
    }
    return count;
}

} // namespace

CommonRunFinder::CommonRunFinder(const QByteArray &firstCodes, const QByteArray &secondCodes,
                                 const RunSearchLimits &limits)
    : m_limits(limits)
    , m_first(firstCodes)
    , m_second(secondCodes)
    , m_alphabetSize(rankCodes(m_first, m_second))
    , m_positionsInSecond(size_t(m_alphabetSize))
    , m_automaton(m_alphabetSize, limits.automatonDenseCells)
{
    for (int j = 0; j < m_second.size(); ++j)
        m_positionsInSecond[second()[j]].push_back(j);
}

const unsigned char *CommonRunFinder::first() const
{
    return reinterpret_cast<const unsigned char *>(m_first.constData());
}

const unsigned char *CommonRunFinder::second() const
{
    return reinterpret_cast<const unsigned char *>(m_second.constData());
}

CommonRunFinder::Run CommonRunFinder::find(int begin1, int end1, int begin2, int end2, int upperBound)
{
    if (begin1 >= end1 || begin2 >= end2 || upperBound <= 0)
        return {};
    if (qint64(end1 - begin1) * (end2 - begin2) <= m_limits.tableScanCells)
        return findByTable(begin1, end1, begin2, end2);
    const int bound = std::min({upperBound, end1 - begin1, end2 - begin2});
    if (const std::optional<Run> run = findByDirectScan(begin1, end1, begin2, end2, bound))
        return *run;
    return findByAutomaton(begin1, end1, begin2, end2);
}

// Fills the table of forward match lengths from the bottom right, so that the
// last cell reaching the best length is the first pair a plain scan would meet.
CommonRunFinder::Run CommonRunFinder::findByTable(int begin1, int end1, int begin2, int end2)
{
    const int width = end2 - begin2;
    m_tableRow.assign(size_t(width) + 1, 0);
    m_tableNextRow.assign(size_t(width) + 1, 0);
    Run best;
    for (int i = end1 - 1; i >= begin1; --i) {
        for (int j = end2 - 1; j >= begin2; --j) {
            const size_t column = size_t(j - begin2);
            const int length = first()[i] == second()[j] ? m_tableNextRow[column + 1] + 1 : 0;
            m_tableRow[column] = length;
            if (length > 0 && length >= best.length)
                best = {i, j, length};
        }
        std::swap(m_tableRow, m_tableNextRow);
    }
    return best;
}

// Pairs in the order of a plain scan, skipping pairs whose characters differ
// and pairs too close to a range end to beat the best run. Nothing when the
// step budget runs out first.
std::optional<CommonRunFinder::Run> CommonRunFinder::findByDirectScan(int begin1, int end1, int begin2,
                                                                      int end2, int upperBound)
{
    const qint64 budget = m_limits.directScanStepsPerChar * (qint64(end1 - begin1) + (end2 - begin2));
    qint64 steps = 0;
    Run best;
    for (int i = begin1; i < end1 && end1 - i > best.length; ++i) {
        const std::vector<int> &positions = m_positionsInSecond[first()[i]];
        auto candidate = std::lower_bound(positions.begin(), positions.end(), begin2);
        for (; candidate != positions.end() && end2 - *candidate > best.length; ++candidate) {
            const int j = *candidate;
            int length = 1;
            while (i + length < end1 && j + length < end2 && first()[i + length] == second()[j + length])
                ++length;
            if (length > best.length) {
                best = {i, j, length};
                if (length == upperBound)
                    return best;
            }
            steps += length;
            if (steps > budget)
                return std::nullopt;
        }
        if (++steps > budget)
            return std::nullopt;
    }
    return best;
}

// Walks the first range through the automaton of the second, keeping the
// longest match that ends at each position. The first position where the
// overall longest length is reached gives the smallest start in the first
// range; the first occurrence of that run in the second range gives its start
// there.
CommonRunFinder::Run CommonRunFinder::findByAutomaton(int begin1, int end1, int begin2, int end2)
{
    m_automaton.build(second(), begin2, end2);
    Run best;
    int state = 0;
    int length = 0;
    for (int i = begin1; i < end1; ++i) {
        const unsigned char code = first()[i];
        int next = m_automaton.transition(state, code);
        while (next < 0 && state != 0) {
            state = m_automaton.link(state);
            length = m_automaton.length(state);
            next = m_automaton.transition(state, code);
        }
        if (next < 0) {
            length = 0;
            continue;
        }
        state = next;
        ++length;
        if (length > best.length)
            best = {i - length + 1, m_automaton.firstEnd(state) - length + 1, length};
    }
    return best;
}
