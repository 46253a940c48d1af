#pragma once

#include <QString>

// Names are trimmed of the space character only, as everywhere in the
// program; other white space is the name's own.

inline qsizetype LeadingSpaces(QStringView text)
{
    qsizetype count = 0;
    while (count < text.size() && text.at(count) == u' ')
        ++count;
    return count;
}

inline QStringView TrimmedSpaces(QStringView text)
{
    text = text.mid(LeadingSpaces(text));
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}
