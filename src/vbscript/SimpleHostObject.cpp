#include "vbscript/SimpleHostObject.h"

namespace vbs {

// Registers host members under lower-cased names, each with an argument range, a getter and an
// optional setter. Properties and void methods are adapted to that one form. `find` matches names
// in any case, and an empty name means the default member. `invoke` checks the argument count,
// then calls the setter for Let and Set or the getter otherwise.
void SimpleHostObject::addMember(const QString &name, int minArgs, int maxArgs, IndexedGetter get,
                                 IndexedSetter set)
{
    Member member{name.toLower(), minArgs, maxArgs, std::move(get), std::move(set)};
    // Registering a name again replaces the earlier member in its place, so the newest getter and
    // setter win.
    for (Member &existing : m_members) {
        if (existing.name == member.name) {
            existing = std::move(member);
            return;
        }
    }
    m_members.push_back(std::move(member));
}

void SimpleHostObject::addProperty(const QString &name, Getter getter, Setter setter)
{
    IndexedSetter set;
    // With no setter, `set` stays empty, and assigning to the property raises WrongArgumentCount.
    if (setter)
        set = [setter = std::move(setter)](Args, const Variant &value) { setter(value); };
    // A range of 0 to 0 makes `o.Prop(1)` fail the count check.
    addMember(name, 0, 0, [getter = std::move(getter)](Args) { return getter(); }, std::move(set));
}

void SimpleHostObject::addIndexedProperty(const QString &name, int minArgs, int maxArgs,
                                          IndexedGetter getter, IndexedSetter setter)
{
    addMember(name, minArgs, maxArgs, std::move(getter), std::move(setter));
}

void SimpleHostObject::setDefaultMember(const QString &name)
{
    m_defaultMember = name.toLower();
}

// A host object has a handful of members: comparing the lengths first and
// then the letters in any case beats hashing a lower-case copy of the name
// on every call.
const SimpleHostObject::Member *SimpleHostObject::find(const QString &name) const
{
    const QString &wanted = name.isEmpty() ? m_defaultMember : name;
    // With no default member set, `obj(args)` finds nothing and `invoke` raises NoSuchMember.
    if (wanted.isEmpty())
        return nullptr;
    for (const Member &member : m_members) {
        if (member.name.size() == wanted.size()
            && QStringView(member.name).compare(wanted, Qt::CaseInsensitive) == 0)
            return &member;
    }
    return nullptr;
}

bool SimpleHostObject::hasMember(const QString &name) const
{
    return find(name) != nullptr;
}

Variant SimpleHostObject::invoke(const QString &name, Access access, Args args, const Variant &value)
{
    const Member *member = find(name);
    if (!member)
        raiseError(ErrorCode::NoSuchMember);
    const int count = int(args.size());
    // A negative maxArgs lifts the upper limit. For example, with minArgs 1 and maxArgs -1, three
    // arguments pass and none fails.
    const bool countOk = count >= member->minArgs && (member->maxArgs < 0 || count <= member->maxArgs);
    if (access == Access::Let || access == Access::Set) {
        // A member without a setter gives the same error as a wrong count.
        if (!member->set || !countOk)
            raiseError(ErrorCode::WrongArgumentCount);
        member->set(args, value);
        return Variant();
    }
    if (!countOk)
        raiseError(ErrorCode::WrongArgumentCount);
    return member->get(args);
}

std::unique_ptr<Enumerator> SimpleHostObject::enumerate()
{
    // Without a factory, there is nothing to enumerate and the result is null.
    return m_enumerator ? m_enumerator() : nullptr;
}

} // namespace vbs
