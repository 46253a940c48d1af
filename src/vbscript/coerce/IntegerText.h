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
    // Two digits per division: half the divisions of one at a time.
    template <typename Unsigned>
    void writeDigits(Unsigned magnitude)
    {
        while (magnitude >= 100) {
            const unsigned pair = unsigned(magnitude % 100);
            magnitude /= 100;
            m_digits[--m_start] = char16_t(u'0' + pair % 10);
            m_digits[--m_start] = char16_t(u'0' + pair / 10);
        }
        if (magnitude >= 10) {
            m_digits[--m_start] = char16_t(u'0' + magnitude % 10);
            magnitude /= 10;
        }
        m_digits[--m_start] = char16_t(u'0' + magnitude);
    }

    static constexpr int kSize = 21; // 20 digits and a sign
    char16_t m_digits[kSize];
    int m_start = kSize;
};

} // namespace vbs
