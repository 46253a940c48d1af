#pragma once

#include "vbscript/Variant.h"

#include <QStringView>

namespace vbs {

// The decimal text of a whole number, written into a buffer on the stack.
// Numbers are joined to text in nearly every loop a script runs
// ("key" & i): appending this view costs no string of its own, and it is
// several times cheaper than the locale-aware QString::number.
class IntegerText
{
public:
    IntegerText() = default;
    explicit IntegerText(qint64 value) { set(value); }

    void set(qint64 value)
    {
        const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
        m_start = kSize;
        // 32-bit division is the cheaper one, and nearly every number fits.
        if (magnitude <= 0xFFFFFFFFu)
            writeDigits(quint32(magnitude));
        else
            writeDigits(magnitude);
        if (value < 0)
            m_digits[--m_start] = u'-';
    }

    // Takes the value of a Byte, Integer or Long; false for any other subtype.
    bool setFrom(const Variant &v)
    {
        switch (v.type()) {
        case VarType::Byte: set(v.asByte()); return true;
        case VarType::Integer: set(v.asInteger()); return true;
        case VarType::Long: set(v.asLong()); return true;
        default: return false;
        }
    }

    QStringView view() const { return QStringView(m_digits + m_start, kSize - m_start); }

private:
    // Two digits per division, taken from a table of the pairs 00 to 99:
    // half the divisions of one digit at a time.
    template <typename Unsigned>
    void writeDigits(Unsigned magnitude)
    {
        static constexpr char kPairs[] = "0001020304050607080910111213141516171819"
                                         "2021222324252627282930313233343536373839"
                                         "4041424344454647484950515253545556575859"
                                         "6061626364656667686970717273747576777879"
                                         "8081828384858687888990919293949596979899";
        char16_t *at = m_digits + m_start;
        const auto writePair = [&at](unsigned pair) {
            *--at = char16_t(kPairs[2 * pair + 1]);
            *--at = char16_t(kPairs[2 * pair]);
        };
        while (magnitude >= 100) {
            writePair(unsigned(magnitude % 100));
            magnitude /= 100;
        }
        if (magnitude >= 10)
            writePair(unsigned(magnitude));
        else
            *--at = char16_t(u'0' + magnitude);
        m_start = int(at - m_digits);
    }

    static constexpr int kSize = 21; // 20 digits and a sign
    char16_t m_digits[kSize];
    int m_start = kSize;
};

} // namespace vbs
