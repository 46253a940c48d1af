#pragma once

#include <QLatin1StringView>
#include <QString>

#include <initializer_list>

// Finds a member name among fixed names without regard to letter case and
// without allocating: objects made in large numbers (matches) or called in
// tight loops (dictionaries) dispatch with it instead of a registration table.
namespace MemberName {

// Whether `name` is `candidate` (ASCII letters) in any letter case.
inline bool equalsIgnoringCase(const QString &name, QLatin1StringView candidate)
{
    if (name.size() != candidate.size())
        return false;
    const char16_t *text = reinterpret_cast<const char16_t *>(name.constData());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = text[i];
        const char16_t wanted = char16_t(uchar(candidate.data()[i]));
        if (c != wanted && (c > 0x7F || (c | 0x20) != (wanted | 0x20) || (wanted | 0x20) < 'a'
                            || (wanted | 0x20) > 'z'))
            return false;
    }
    return true;
}

// The position of `name` in `names`, or -1. The empty name (the default
// member) is position `defaultIndex`.
inline int indexOf(const QString &name, std::initializer_list<QLatin1StringView> names, int defaultIndex)
{
    if (name.isEmpty())
        return defaultIndex;
    int i = 0;
    for (const QLatin1StringView candidate : names) {
        if (equalsIgnoringCase(name, candidate))
            return i;
        ++i;
    }
    return -1;
}

} // namespace MemberName
