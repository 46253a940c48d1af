#pragma once

#include <QByteArray>

#include <vector>

// Finds the longest run that two ranges of byte sequences have in common, with
// the tie-break of a plain scan over all start pairs: the smallest start in the
// first range wins, then the smallest start in the second.
//
// Small ranges are scanned with the classic longest-common-substring table.
// Larger ones build a suffix automaton of the second range and walk the first
// range through it, which costs time linear in the two lengths instead of
// their product. The finder keeps its buffers between calls.
class CommonRunFinder
{
public:
    struct Run {
        int start1 = 0; // 0-based positions
        int start2 = 0;
        int length = 0; // 0 when the ranges share no character
    };

    CommonRunFinder(const QByteArray &first, const QByteArray &second);

    // Ranges are half-open: [begin, end).
    Run find(int begin1, int end1, int begin2, int end2);

    // Below this product of the range lengths the table scan is used.
    static constexpr qint64 kTableScanLimit = 400;

private:
    Run findByTable(int begin1, int end1, int begin2, int end2);
    Run findByAutomaton(int begin1, int end1, int begin2, int end2);

    void buildAutomaton(int begin2, int end2);
    void extend(unsigned char c, int position);
    int newState(int length, int link, int firstEnd);
    int transition(int state, unsigned char c) const;
    void setTransition(int state, unsigned char c, int target);
    void copyTransitions(int from, int to);

    const unsigned char *m_first;
    const unsigned char *m_second;

    // Suffix automaton of one range of the second sequence. The root keeps a
    // full table; other states keep their few transitions in linked edges.
    struct State {
        int length;
        int link;
        int firstEnd; // end position of the first occurrence, 0-based
        int firstEdge;
    };
    struct Edge {
        int next;
        int target;
        unsigned char c;
    };
    std::vector<State> m_states;
    std::vector<Edge> m_edges;
    int m_rootTransitions[256];
    int m_last = 0;

    std::vector<int> m_tableRow;
    std::vector<int> m_tableNextRow;
};
