#pragma once

#include <QStringMatcher>
#include <QStringView>

#include <optional>

// Finds one text again and again in another (Replace, Split): the search
// tables are built once, not on every find, and a one-character text uses
// the library's vectorised character search.
namespace vbs::builtins {

class TextFinder
{
public:
    TextFinder(QStringView needle, Qt::CaseSensitivity cs) : m_needle(needle), m_cs(cs)
    {
        if (needle.size() > 1)
            m_matcher.emplace(needle, cs);
    }

    // The position of the next occurrence in `haystack` at or after `from`, or -1.
    qsizetype indexIn(QStringView haystack, qsizetype from) const
    {
        if (m_matcher)
            return m_matcher->indexIn(haystack, from);
        return haystack.indexOf(m_needle, from, m_cs);
    }

private:
    QStringView m_needle;
    Qt::CaseSensitivity m_cs;
    std::optional<QStringMatcher> m_matcher;
};

} // namespace vbs::builtins
