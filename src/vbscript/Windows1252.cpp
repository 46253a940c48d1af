/*
 * Converts between QChar and single Windows-1252 bytes. Codes 0x80 to 0x9F go through
 * `kHighControls`, and every other byte stands for the same code point. Byte classification tables
 * are built once from `fromByte`, so a byte counts as a letter exactly when the character it
 * decodes to is one.
 */
#include "vbscript/Windows1252.h"

#include <array>

namespace {

// Characters of the codes 0x80 to 0x9F; every other code is its own Latin-1 character.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct ClassTable {
    std::array<bool, 256> alpha{};
    std::array<bool, 256> alnum{};
    ClassTable()
    {
        for (int b = 0; b < 256; ++b) {
            const QChar c = Windows1252::fromByte(static_cast<unsigned char>(b));
            alpha[b] = c.isLetter();
            // Only letters and decimal digits count. Other numeric characters that
            // `isLetterOrNumber` accepts are left out.
            alnum[b] = c.isLetterOrNumber() && (c.isLetter() || c.isDigit());
        }
    }
};

const ClassTable &classes()
{
    // A function-local static is built on the first call, and C++ makes that first initialisation
    // thread-safe.
    static const ClassTable table;
    return table;
}

} // namespace

namespace Windows1252 {

unsigned char toByte(QChar c)
{
    const char16_t u = c.unicode();
    // Below 0x80 and from 0xA0 to 0xFF, the byte equals the code point.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<unsigned char>(u);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == u)
            return static_cast<unsigned char>(0x80 + i);
    }
    // Any character with no byte in the code page becomes `kSubstitute`.
    return kSubstitute;
}

QChar fromByte(unsigned char b)
{
    if (b >= 0x80 && b < 0xA0)
        return QChar(kHighControls[b - 0x80]);
    return QChar(static_cast<char16_t>(b));
}

QByteArray encode(QStringView text)
{
    // Each character becomes exactly one byte, so the lengths match and every byte is written.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = static_cast<char>(toByte(text[i]));
    return bytes;
}

QString decode(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = fromByte(static_cast<unsigned char>(bytes[i]));
    return text;
}

bool isAlpha(unsigned char b)
{
    return classes().alpha[b];
}

bool isAlphaNumeric(unsigned char b)
{
    return classes().alnum[b];
}

} // namespace Windows1252
