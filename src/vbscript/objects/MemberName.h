#pragma once

#include <QLatin1StringView>
#include <QString>

#include <initializer_list>

// Finds a member name among fixed names without regard to letter case and
// without allocating: objects made in large numbers (matches) or called in
// tight loops (dictionaries) dispatch with it instead of a registration table.
namespace MemberName {

// The position of `name` in `names`, or -1. The empty name (the default
// member) is position `defaultIndex`.
inline int indexOf(const QString &name, std::initializer_list<QLatin1StringView> names, int defaultIndex)
{
    if (name.isEmpty())
        return defaultIndex;
    int i = 0;
    for (const QLatin1StringView candidate : names) {
        if (name.size() == candidate.size() && name.compare(candidate, Qt::CaseInsensitive) == 0)
            return i;
        ++i;
    }
    return -1;
}

} // namespace MemberName
