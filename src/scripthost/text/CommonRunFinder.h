#pragma once

#include "scripthost/text/SuffixAutomaton.h"

#include <QByteArray>

#include <optional>
#include <vector>

// When CommonRunFinder uses which search; tests set them to reach each one.
struct RunSearchLimits {
    // Up to this product of the two range lengths, the table scan.
    qint64 tableScanCells = 400;
    // The direct scan may take this many steps per character of the two
    // ranges before it gives way to the automaton; 0 skips it.
    qint64 directScanStepsPerChar = 2;
    // Cells of full transition rows the automaton may use.
    qint64 automatonDenseCells = 4 * 1024 * 1024;
};

// Finds the longest run that two ranges of byte sequences have in common, with
// the tie-break of a plain scan over all start pairs: the smallest start in the
// first range wins, then the smallest start in the second.
//
// Small ranges are scanned with the classic longest-common-substring table.
// For larger ones a direct scan comes first: starts in the first range in
// order, each against the places where its character occurs in the second,
// ending as soon as a run reaches the known upper bound. That settles at once
// the deep, narrow levels that repetitive texts give. When the scan takes too
// long, a suffix automaton of the second range is built and the first range
// walked through it, in time linear in the two lengths.
class CommonRunFinder
{
public:
    struct Run {
        int start1 = 0; // 0-based positions
        int start2 = 0;
        int length = 0; // 0 when the ranges share no character
    };

    CommonRunFinder(const QByteArray &first, const QByteArray &second,
                    const RunSearchLimits &limits = RunSearchLimits());

    // Ranges are half-open: [begin, end). No common run of the two ranges is
    // longer than upperBound (say, the run found in ranges containing them).
    Run find(int begin1, int end1, int begin2, int end2, int upperBound);

private:
    Run findByTable(int begin1, int end1, int begin2, int end2);
    std::optional<Run> findByDirectScan(int begin1, int end1, int begin2, int end2, int upperBound);
    Run findByAutomaton(int begin1, int end1, int begin2, int end2);

    const unsigned char *first() const;
    const unsigned char *second() const;

    RunSearchLimits m_limits;
    // Both sequences with every code replaced by its rank among the codes
    // they use, so that transition rows and position lists stay small.
    QByteArray m_first;
    QByteArray m_second;
    int m_alphabetSize;
    std::vector<std::vector<int>> m_positionsInSecond; // by code, ascending
    SuffixAutomaton m_automaton;
    std::vector<int> m_tableRow;
    std::vector<int> m_tableNextRow;
};
