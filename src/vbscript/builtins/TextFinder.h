#pragma once

#include <QStringMatcher>
#include <QStringView>
#include <QtAlgorithms>

#include <algorithm>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Finds one text again and again in another (Replace, Split). Binary
// compare scans for the text's first and last characters with vector
// instructions; text compare builds the library's search tables once, not
// on every find.
namespace vbs::builtins {

class TextFinder
{
public:
    // `needle` is not empty.
    TextFinder(QStringView needle, Qt::CaseSensitivity cs) : m_needle(needle), m_cs(cs)
    {
        if (needle.size() > 1 && (cs == Qt::CaseInsensitive || !kVectorScan))
            m_matcher.emplace(needle, cs);
    }

    // The position of the next occurrence in `haystack` at or after `from`
    // (0 <= from), or -1.
    qsizetype indexIn(QStringView haystack, qsizetype from) const
    {
        if (m_matcher)
            return m_matcher->indexIn(haystack, from);
        if (m_cs == Qt::CaseSensitive && kVectorScan) {
            if (m_needle.size() == 1)
                return scanCharacter(haystack, from, m_needle.front().unicode());
            return scanExact(haystack, from);
        }
        return haystack.indexOf(m_needle.front(), from, m_cs);
    }

private:
#if defined(__SSE2__)
    static constexpr bool kVectorScan = true;
#else
    static constexpr bool kVectorScan = false;
#endif

    // Case-sensitive search for two or more characters. Candidates are the
    // places where the first and the last character both match, tested
    // sixteen at a time; only those are compared in full. On pages the pair
    // rarely matches by chance, so this beats a skip table.
    qsizetype scanExact(QStringView haystack, qsizetype from) const
    {
        const char16_t *text = haystack.utf16();
        const qsizetype length = m_needle.size();
        const qsizetype lastStart = haystack.size() - length;
        qsizetype at = std::max<qsizetype>(from, 0);
#if defined(__SSE2__)
        const __m128i firsts = _mm_set1_epi16(short(m_needle.front().unicode()));
        const __m128i lasts = _mm_set1_epi16(short(m_needle.back().unicode()));
        const auto candidatesAt = [&](qsizetype start) {
            // Reads text[start .. start + 7] and text[start + length - 1 .. start + length + 6];
            // gives two mask bits for each place where both characters match.
            const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + start));
            const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + start + length - 1));
            return quint32(quint16(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(heads, firsts), _mm_cmpeq_epi16(tails, lasts)))));
        };
        // Sixteen places per step.
        for (; at + 15 <= lastStart; at += 16) {
            quint32 candidates = candidatesAt(at) | (candidatesAt(at + 8) << 16);
            while (candidates != 0) {
                const int bit = qCountTrailingZeroBits(candidates);
                if (middleMatches(text + at + bit / 2))
                    return at + bit / 2;
                candidates &= ~(3u << bit);
            }
        }
#endif
        for (; at <= lastStart; ++at) {
            if (text[at] == m_needle.front() && text[at + length - 1] == m_needle.back() && middleMatches(text + at))
                return at;
        }
        return -1;
    }

    // The first `wanted` in `haystack` at or after `from`, or -1: a plain
    // vector scan, without the library's per-call overhead (Split calls it
    // once per line).
    static qsizetype scanCharacter(QStringView haystack, qsizetype from, char16_t wanted)
    {
        const char16_t *text = haystack.utf16();
        const qsizetype size = haystack.size();
        qsizetype at = std::max<qsizetype>(from, 0);
#if defined(__SSE2__)
        const __m128i wanteds = _mm_set1_epi16(short(wanted));
        const auto matchesAt = [&](qsizetype start) {
            const __m128i got = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + start));
            return quint32(quint16(_mm_movemask_epi8(_mm_cmpeq_epi16(got, wanteds))));
        };
        for (; at + 16 <= size; at += 16) {
            const quint32 found = matchesAt(at) | (matchesAt(at + 8) << 16);
            if (found != 0)
                return at + qCountTrailingZeroBits(found) / 2;
        }
#endif
        for (; at < size; ++at) {
            if (text[at] == wanted)
                return at;
        }
        return -1;
    }

    // Whether the characters between the first and the last match at `start`.
    bool middleMatches(const char16_t *start) const
    {
        const char16_t *needle = m_needle.utf16();
        const qsizetype last = m_needle.size() - 2; // the last middle character
#if defined(__SSE2__)
        // Eight characters at a time; the final block overlaps the one before.
        if (last >= 8) {
            for (qsizetype i = 1;; i += 8) {
                const qsizetype block = std::min(i, last - 7);
                const __m128i got = _mm_loadu_si128(reinterpret_cast<const __m128i *>(start + block));
                const __m128i wanted = _mm_loadu_si128(reinterpret_cast<const __m128i *>(needle + block));
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(got, wanted)) != 0xFFFF)
                    return false;
                if (block == last - 7)
                    return true;
            }
        }
#endif
        for (qsizetype i = last; i > 0; --i) {
            if (start[i] != needle[i])
                return false;
        }
        return true;
    }

    QStringView m_needle;
    Qt::CaseSensitivity m_cs;
    std::optional<QStringMatcher> m_matcher;
};

} // namespace vbs::builtins
