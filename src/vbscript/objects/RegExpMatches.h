#pragma once

#include "vbscript/HostObject.h"

#include <QRegularExpressionMatch>

#include <memory>
#include <vector>

// What RegExp.Execute returns: a Matches collection ("IMatchCollection2")
// of Match objects ("IMatch2": Value, FirstIndex from 0, Length, SubMatches),
// each with its SubMatches ("ISubMatches"; a group that took no part is Empty).
//
// A page can give thousands of matches, so Execute records only where each
// match and group lies; the Match objects and their texts are made when the
// script first asks for them (the same object on every later access).
namespace vbs {

// The positions of every match of one Execute in the text it searched.
class MatchRecord
{
public:
    MatchRecord(QString subject, int groups) : m_subject(std::move(subject)), m_groups(groups) {}

    void add(const QRegularExpressionMatch &match);
    const QString &subject() const { return m_subject; }
    qint32 count() const { return qint32(m_offsets.size() / stride()); }
    int groups() const { return m_groups; }
    // Start and end of group g (0: the whole match) of match i; start -1 when
    // the group took no part.
    qsizetype start(qint32 i, int g) const { return m_offsets[size_t(i) * stride() + size_t(g) * 2]; }
    qsizetype end(qint32 i, int g) const { return m_offsets[size_t(i) * stride() + size_t(g) * 2 + 1]; }
    QString text(qint32 i, int g) const { return m_subject.mid(start(i, g), end(i, g) - start(i, g)); }

private:
    size_t stride() const { return size_t(m_groups + 1) * 2; }

    QString m_subject;
    int m_groups;
    std::vector<qsizetype> m_offsets;
};

ObjectRef makeMatches(std::shared_ptr<const MatchRecord> record);

} // namespace vbs
