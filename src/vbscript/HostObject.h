#pragma once

#include "vbscript/ScriptError.h"
#include "vbscript/Variant.h"

#include <memory>

namespace vbs {

class MemoryCount;
class ScriptObject;

// Steps through a collection for For Each.
class Enumerator
{
public:
    virtual ~Enumerator() = default;
    // Stores the next element in `out` and returns true, or returns false at the end.
    virtual bool next(Variant &out) = 0;
};

// An object scripts can use: `obj.Member args`, `x = obj.Prop(i)`,
// `obj.Prop = v`, `Set obj.Prop = o`, `obj(i)`, `For Each x In obj`.
//
// Members are found by name without regard to letter case; the empty name
// stands for the default member (`obj(1)`, or reading `obj` where a value is
// needed). Calls fail by throwing ScriptError (raiseError(ErrorCode::...)).
// Objects are held by ObjectRef (std::shared_ptr): create them with
// std::make_shared and they live as long as script variables hold them.
//
// Most objects derive from SimpleHostObject instead of implementing this.
class HostObject : public std::enable_shared_from_this<HostObject>
{
public:
    enum class Access {
        Get,  // a value is wanted: property get or a function call (`x = o.M(1)`)
        Call, // a statement call, the result is dropped (`o.M 1`, `Call o.M(1)`)
        Let,  // property assignment (`o.P(i) = v`), value in `value`
        Set,  // object assignment (`Set o.P = obj`), value in `value`
    };

    virtual ~HostObject() = default;

    // What TypeName() shows, e.g. "IRegExp2", "HTMLDocument".
    virtual QString typeName() const = 0;

    // Whether `name` is a member (used to resolve global members and to raise
    // 438 for unknown ones). The empty name asks for a default member.
    virtual bool hasMember(const QString &name) const = 0;

    // Reads, calls or assigns the member `name`. `args` may be written to:
    // where the script passed a variable, the variable receives the change
    // (an argument may be that variable itself, so moving from it empties
    // the script's variable: copy what you keep).
    // Unknown names raise ErrorCode::NoSuchMember; a wrong number of
    // arguments raises ErrorCode::WrongArgumentCount.
    virtual Variant invoke(const QString &name, Access access, Args args,
                           const Variant &value = Variant()) = 0;

    // For Each support; nullptr means "not a collection" (error 451).
    virtual std::unique_ptr<Enumerator> enumerate() { return nullptr; }

    // The engine's own class instances answer with themselves (cheaper than a
    // dynamic_cast on every member call); host objects keep this default.
    virtual ScriptObject *asScriptObject() { return nullptr; }

    // For the engine's memory budget: an object that holds script values
    // (fields, entries) adds them and its own bookkeeping to `count`. Host
    // objects whose memory the host bounds itself keep this default.
    virtual void countMemory(MemoryCount &count) const { (void)count; }
};

// An Enumerator over a fixed list of values (a snapshot).
class ListEnumerator : public Enumerator
{
public:
    explicit ListEnumerator(std::vector<Variant> items) : m_items(std::move(items)) {}
    bool next(Variant &out) override
    {
        if (m_next >= m_items.size())
            return false;
        out = m_items[m_next++];
        return true;
    }

private:
    std::vector<Variant> m_items;
    size_t m_next = 0;
};

} // namespace vbs
