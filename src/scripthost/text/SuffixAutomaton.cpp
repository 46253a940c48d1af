/*
 * Builds a suffix automaton over one range of codes by on-line extension. build empties the
 * storage, creates the root and calls extend once per position; extend adds one state, and
 * sometimes a clone, through newState, setTransition and copyTransitions. m_last is the state of
 * the whole prefix read so far, and each extend starts its walk there. transition and
 * setTransition pick one of three stores: a flat row table when dense, otherwise the root's own
 * row for state 0 and a linked edge list for every other state.
 */
#include "scripthost/text/SuffixAutomaton.h"

#include <algorithm>

SuffixAutomaton::SuffixAutomaton(int alphabetSize, qint64 denseCellLimit)
    : m_alphabetSize(alphabetSize)
    , m_denseCellLimit(denseCellLimit)
    , m_rootRow(size_t(alphabetSize), -1)
{
}

void SuffixAutomaton::build(const unsigned char *codes, int begin, int end)
{
    // A range of n codes never needs more than 2n+1 states. For example, 1000 codes give 2001
    // states, and with an alphabet of 256 the dense rows would need 512256 cells, which is
    // compared against the limit. Reserving that many states up front keeps m_states from
    // reallocating during the build.
    const qint64 maxStates = 2 * qint64(end - begin) + 1;
    // The choice is made once per build, and every state of that build uses the same store.
    m_dense = maxStates * m_alphabetSize <= m_denseCellLimit;
    m_states.clear();
    m_rows.clear();
    m_edges.clear();
    m_states.reserve(size_t(maxStates));
    if (m_dense)
        m_rows.reserve(size_t(maxStates * m_alphabetSize));
    // Without the dense rows, the root's transitions live only in m_rootRow, so a previous build's
    // entries must be cleared here.
    std::fill(m_rootRow.begin(), m_rootRow.end(), -1);
    // The root stands for the empty string: length 0, no suffix link and no end position.
    m_last = newState(0, -1, -1);
    for (int position = begin; position < end; ++position)
        extend(codes[position], position);
}

int SuffixAutomaton::transition(int state, unsigned char code) const
{
    if (m_dense)
        return m_rows[size_t(state) * m_alphabetSize + code];
    if (state == 0)
        return m_rootRow[code];
    for (int e = m_states[size_t(state)].firstEdge; e >= 0; e = m_edges[size_t(e)].next) {
        if (m_edges[size_t(e)].code == code)
            return m_edges[size_t(e)].target;
    }
    return -1;
}

// The classic on-line construction: one new state per position, plus a clone
// where an existing state has to be split.
void SuffixAutomaton::extend(unsigned char code, int position)
{
    // Link 0 is only a placeholder. It stays 0, the root, when the walk below runs past the root
    // without finding a transition by this code.
    const int current = newState(m_states[size_t(m_last)].length + 1, 0, position);
    int p = m_last;
    // Every suffix state that lacks a transition by `code` gains one to the new state. The walk
    // stops at the first state that already has such a transition.
    while (p >= 0 && transition(p, code) < 0) {
        setTransition(p, code, current);
        p = m_states[size_t(p)].link;
    }
    if (p >= 0) {
        const int q = transition(p, code);
        // q's longest string is exactly p's longest plus the code, so q can serve as the suffix
        // link unchanged.
        if (m_states[size_t(p)].length + 1 == m_states[size_t(q)].length) {
            m_states[size_t(current)].link = q;
        } else {
            // The clone takes p's length plus one, q's link and q's first end. Its strings occur
            // wherever q's do, so their first occurrence ends at the same position.
            const int clone = newState(m_states[size_t(p)].length + 1, m_states[size_t(q)].link,
                                       m_states[size_t(q)].firstEnd);
            copyTransitions(q, clone);
            // Every state on p's link chain that led to q by this code now leads to the clone. The
            // walk stops at the first state that leads elsewhere.
            while (p >= 0 && transition(p, code) == q) {
                setTransition(p, code, clone);
                p = m_states[size_t(p)].link;
            }
            m_states[size_t(q)].link = clone;
            m_states[size_t(current)].link = clone;
        }
    }
    m_last = current;
}

int SuffixAutomaton::newState(int length, int link, int firstEnd)
{
    // A new state starts with no edges (firstEdge -1). In dense mode it also gets a row of -1
    // appended, so state s's row always starts at s * alphabetSize.
    m_states.push_back({length, link, firstEnd, -1});
    if (m_dense)
        m_rows.insert(m_rows.end(), size_t(m_alphabetSize), -1);
    return int(m_states.size()) - 1;
}

void SuffixAutomaton::setTransition(int state, unsigned char code, int target)
{
    if (m_dense) {
        m_rows[size_t(state) * m_alphabetSize + code] = target;
        return;
    }
    // The root keeps a full row even when the other states do not, so lookups from state 0 never
    // walk a list.
    if (state == 0) {
        m_rootRow[code] = target;
        return;
    }
    for (int e = m_states[size_t(state)].firstEdge; e >= 0; e = m_edges[size_t(e)].next) {
        if (m_edges[size_t(e)].code == code) {
            m_edges[size_t(e)].target = target;
            return;
        }
    }
    // A missing edge is pushed at the head of the state's list, so lists hold the newest edge
    // first.
    m_edges.push_back({m_states[size_t(state)].firstEdge, target, code});
    m_states[size_t(state)].firstEdge = int(m_edges.size()) - 1;
}

// Only ever called for a state that a transition leads to, never the root.
void SuffixAutomaton::copyTransitions(int from, int to)
{
    // Because the clone was just created, its row is all -1 and is overwritten whole.
    if (m_dense) {
        std::copy_n(m_rows.begin() + ptrdiff_t(from) * m_alphabetSize, m_alphabetSize,
                    m_rows.begin() + ptrdiff_t(to) * m_alphabetSize);
        return;
    }
    // The walk uses indices, not references, because setTransition may append to m_edges and move
    // it. The clone's list starts empty, so every edge is added.
    for (int e = m_states[size_t(from)].firstEdge; e >= 0; e = m_edges[size_t(e)].next)
        setTransition(to, m_edges[size_t(e)].code, m_edges[size_t(e)].target);
}
