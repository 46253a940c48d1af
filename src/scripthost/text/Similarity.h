#pragma once

#include "scripthost/text/CommonRunFinder.h"

#include <QString>

namespace Similarity {

// The Ratcliff/Obershelp ratio 2*M / (|s1| + |s2|) of two texts, compared by
// the Windows-1252 code of each character's upper-case form. M is the number
// of characters matched by taking the longest common run (the first found:
// smallest start in s1, then in s2) and recursing on both sides of it.
// Texts equal ignoring case score 1, even when both are empty; an empty text
// against a non-empty one scores 0.
double ratio(const QString &s1, const QString &s2);

// The code sequence the ratio compares: one byte per character.
QByteArray foldedCodes(const QString &text);

// M of the ratio for two code sequences. The limits only choose how runs are
// searched, never what is found.
qint64 commonChars(const QByteArray &first, const QByteArray &second,
                   const RunSearchLimits &limits = RunSearchLimits());

} // namespace Similarity
