#pragma once

#include <QString>

#include <memory>

// The 16-bit PCRE2 types, declared here so that only Pcre2Pattern.cpp
// includes <pcre2.h>.
struct pcre2_real_code_16;
struct pcre2_real_match_data_16;
struct pcre2_real_match_context_16;
struct pcre2_real_jit_stack_16;

namespace vbs {

// A pattern compiled by PCRE2 (UTF-16 text, JIT code where the platform has
// it) with everything a search needs, made once: a JIT stack, a match
// context and one block for the positions of the groups, reused by every
// match() so a search allocates nothing.
//
// It owns those PCRE2 objects and the positions point into one of them, so
// it is neither copied nor moved.
class Pcre2Pattern
{
public:
    // Compiles `pattern` (PCRE2 syntax); raises 5017 when PCRE2 refuses it.
    Pcre2Pattern(const QString &pattern, bool ignoreCase);
    Pcre2Pattern(const Pcre2Pattern &) = delete;
    Pcre2Pattern &operator=(const Pcre2Pattern &) = delete;
    Pcre2Pattern(Pcre2Pattern &&) = delete;
    Pcre2Pattern &operator=(Pcre2Pattern &&) = delete;
    ~Pcre2Pattern();

    // The number of capturing groups.
    int groups() const { return m_groups; }

    // Searches `subject` from `from` (0..size). The subject must be valid
    // UTF-16: it is not checked again. Running out of the matcher's stack or
    // step limit raises 28, out of memory 7.
    bool match(const QString &subject, qsizetype from);

    // Where group g (0 is the whole match, up to groups()) of the last
    // successful match() starts and ends; -1 when the group took no part.
    qsizetype start(int g) const { return g < m_setGroups ? qsizetype(m_positions[2 * g]) : -1; }
    qsizetype end(int g) const { return g < m_setGroups ? qsizetype(m_positions[2 * g + 1]) : -1; }
    // Start and end of every group 0..groups() of the last successful
    // match(), in that order: PCRE2 marks a group that took no part with
    // PCRE2_UNSET, which is -1 as a qsizetype.
    const size_t *positions() const { return m_positions; }

private:
    struct Free {
        void operator()(pcre2_real_code_16 *p) const;
        void operator()(pcre2_real_match_data_16 *p) const;
        void operator()(pcre2_real_match_context_16 *p) const;
        void operator()(pcre2_real_jit_stack_16 *p) const;
    };

    std::unique_ptr<pcre2_real_code_16, Free> m_code;
    std::unique_ptr<pcre2_real_jit_stack_16, Free> m_jitStack;
    std::unique_ptr<pcre2_real_match_context_16, Free> m_context;
    std::unique_ptr<pcre2_real_match_data_16, Free> m_matchData;
    const size_t *m_positions = nullptr; // start and end of each group, in m_matchData
    int m_groups = 0;
    bool m_jit = false; // whether m_code holds JIT code
    int m_setGroups = 0; // groups before this one may have taken part in the last match
};

} // namespace vbs
