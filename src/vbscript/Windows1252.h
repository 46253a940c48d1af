#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// The 8-bit code page that stands for the "system code page" of lookup scripts.
// Whole files, Asc/Chr and the character classes of the text helpers all go
// through it. A character the code page lacks becomes '?', as Windows does.
namespace Windows1252 {

constexpr unsigned char kSubstitute = '?';

// The code of one character, or kSubstitute when the code page lacks it.
unsigned char toByte(QChar c);
// The character a code stands for. The five codes Windows leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same number.
QChar fromByte(unsigned char b);

QByteArray encode(QStringView text);
QString decode(const QByteArray &bytes);

// Letter and letter-or-digit tests on a code, by the Unicode class of the
// character it stands for.
bool isAlpha(unsigned char b);
bool isAlphaNumeric(unsigned char b);

} // namespace Windows1252
