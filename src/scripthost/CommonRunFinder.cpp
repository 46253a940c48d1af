#include "scripthost/CommonRunFinder.h"

#include <algorithm>

CommonRunFinder::CommonRunFinder(const QByteArray &first, const QByteArray &second)
    : m_first(reinterpret_cast<const unsigned char *>(first.constData()))
    , m_second(reinterpret_cast<const unsigned char *>(second.constData()))
{
}

CommonRunFinder::Run CommonRunFinder::find(int begin1, int end1, int begin2, int end2)
{
    if (begin1 >= end1 || begin2 >= end2)
        return {};
    const qint64 product = qint64(end1 - begin1) * (end2 - begin2);
    if (product <= kTableScanLimit)
        return findByTable(begin1, end1, begin2, end2);
    return findByAutomaton(begin1, end1, begin2, end2);
}

// Fills the table of forward match lengths from the bottom right, so that the
// last cell reaching the best length is the first pair a plain scan would meet.
CommonRunFinder::Run CommonRunFinder::findByTable(int begin1, int end1, int begin2, int end2)
{
    const int width = end2 - begin2;
    m_tableRow.assign(width + 1, 0);
    m_tableNextRow.assign(width + 1, 0);
    Run best;
    for (int i = end1 - 1; i >= begin1; --i) {
        for (int j = end2 - 1; j >= begin2; --j) {
            const int column = j - begin2;
            const int length = m_first[i] == m_second[j] ? m_tableNextRow[column + 1] + 1 : 0;
            m_tableRow[column] = length;
            if (length > 0 && length >= best.length)
                best = {i, j, length};
        }
        std::swap(m_tableRow, m_tableNextRow);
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
    buildAutomaton(begin2, end2);
    Run best;
    int state = 0;
    int length = 0;
    for (int i = begin1; i < end1; ++i) {
        const unsigned char c = m_first[i];
        int next = transition(state, c);
        while (next < 0 && state != 0) {
            state = m_states[state].link;
            length = m_states[state].length;
            next = transition(state, c);
        }
        if (next < 0) {
            length = 0;
            continue;
        }
        state = next;
        ++length;
        if (length > best.length)
            best = {i - length + 1, m_states[state].firstEnd - length + 1, length};
    }
    return best;
}

void CommonRunFinder::buildAutomaton(int begin2, int end2)
{
    m_states.clear();
    m_edges.clear();
    m_states.reserve(2 * size_t(end2 - begin2) + 1);
    std::fill(std::begin(m_rootTransitions), std::end(m_rootTransitions), -1);
    m_last = newState(0, -1, -1);
    for (int j = begin2; j < end2; ++j)
        extend(m_second[j], j);
}

void CommonRunFinder::extend(unsigned char c, int position)
{
    const int current = newState(m_states[m_last].length + 1, 0, position);
    int p = m_last;
    while (p >= 0 && transition(p, c) < 0) {
        setTransition(p, c, current);
        p = m_states[p].link;
    }
    if (p >= 0) {
        const int q = transition(p, c);
        if (m_states[p].length + 1 == m_states[q].length) {
            m_states[current].link = q;
        } else {
            const int clone = newState(m_states[p].length + 1, m_states[q].link, m_states[q].firstEnd);
            copyTransitions(q, clone);
            while (p >= 0 && transition(p, c) == q) {
                setTransition(p, c, clone);
                p = m_states[p].link;
            }
            m_states[q].link = clone;
            m_states[current].link = clone;
        }
    }
    m_last = current;
}

int CommonRunFinder::newState(int length, int link, int firstEnd)
{
    m_states.push_back({length, link, firstEnd, -1});
    return int(m_states.size()) - 1;
}

int CommonRunFinder::transition(int state, unsigned char c) const
{
    if (state == 0)
        return m_rootTransitions[c];
    for (int e = m_states[state].firstEdge; e >= 0; e = m_edges[e].next) {
        if (m_edges[e].c == c)
            return m_edges[e].target;
    }
    return -1;
}

void CommonRunFinder::setTransition(int state, unsigned char c, int target)
{
    if (state == 0) {
        m_rootTransitions[c] = target;
        return;
    }
    for (int e = m_states[state].firstEdge; e >= 0; e = m_edges[e].next) {
        if (m_edges[e].c == c) {
            m_edges[e].target = target;
            return;
        }
    }
    m_edges.push_back({m_states[state].firstEdge, target, c});
    m_states[state].firstEdge = int(m_edges.size()) - 1;
}

// Only ever called for a state that some transition leads to, never the root.
void CommonRunFinder::copyTransitions(int from, int to)
{
    for (int e = m_states[from].firstEdge; e >= 0; e = m_edges[e].next)
        setTransition(to, m_edges[e].c, m_edges[e].target);
}
