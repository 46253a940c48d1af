#pragma once

#include "vbscript/HostObject.h"
#include "vbscript/objects/Pcre2Pattern.h"

#include <vector>

// What RegExp.Execute returns: a Matches collection ("IMatchCollection2")
// of Match objects ("IMatch2": Value, FirstIndex from 0, Length, SubMatches),
// each with its SubMatches ("ISubMatches"; a group that took no part is Empty).
//
// A page can give thousands of matches, so Execute records only where each
// match and group lies; texts are cut from the searched text when the script
// reads them.
namespace vbs {

// The positions of every match of one Execute in the text it searched.
class MatchRecord
{
public:
    // Where a group lies; start -1 when the group took no part.
    struct Span {
        qsizetype start;
        qsizetype end;
    };

    MatchRecord(QString subject, int groups) : m_subject(std::move(subject)), m_groups(groups) {}

    // Records the last match `pattern` found in subject().
    void add(const Pcre2Pattern &pattern);
    const QString &subject() const { return m_subject; }
    qint32 count() const { return qint32(m_offsets.size() / stride()); }
    int groups() const { return m_groups; }
    // Group g (0: the whole match) of match i.
    Span span(qint32 i, int g) const
    {
        const size_t at = size_t(i) * stride() + size_t(g) * 2;
        return {m_offsets[at], m_offsets[at + 1]};
    }
    QString text(Span span) const { return m_subject.mid(span.start, span.end - span.start); }

private:
    size_t stride() const { return (size_t(m_groups) + 1) * 2; }

    QString m_subject;
    int m_groups;
    std::vector<qsizetype> m_offsets; // start and end of each group of each match
};

ObjectRef makeMatches(MatchRecord record);

} // namespace vbs
