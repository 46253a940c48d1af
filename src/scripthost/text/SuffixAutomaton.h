#pragma once

#include <QtGlobal>

#include <vector>

// The suffix automaton of one range of a code sequence: every substring of the
// range is a path from the root (state 0). Each state also knows where the
// first occurrence of its substrings ends, which lets a search report the
// smallest start of a match.
//
// Codes are ranks 0 .. alphabetSize-1. States keep a full transition row
// unless the rows of a range would pass `denseCellLimit` cells (long texts
// with many distinct characters); then they keep linked edges and only the
// root a full row.
class SuffixAutomaton
{
public:
    SuffixAutomaton(int alphabetSize, qint64 denseCellLimit);

    // Builds the automaton of codes[begin, end); positions stay those of `codes`.
    void build(const unsigned char *codes, int begin, int end);

    // The state reached from `state` by `code`, or -1.
    int transition(int state, unsigned char code) const;
    int link(int state) const { return m_states[size_t(state)].link; }
    int length(int state) const { return m_states[size_t(state)].length; }
    // End position of the first occurrence of the state's substrings.
    int firstEnd(int state) const { return m_states[size_t(state)].firstEnd; }

private:
    struct State {
        int length;
        int link;
        int firstEnd;
        int firstEdge;
    };
    struct Edge {
        int next;
        int target;
        unsigned char code;
    };

    void extend(unsigned char code, int position);
    int newState(int length, int link, int firstEnd);
    void setTransition(int state, unsigned char code, int target);
    void copyTransitions(int from, int to);

    int m_alphabetSize;
    qint64 m_denseCellLimit;
    bool m_dense = false;
    std::vector<State> m_states;
    std::vector<int> m_rows;   // full rows, when dense
    std::vector<Edge> m_edges; // linked edges, when not
    std::vector<int> m_rootRow;
    int m_last = 0;
};
