#include "vbscript/ObjectCycles.h"

#include "vbscript/MemoryCount.h"
#include "vbscript/ScriptObject.h"

#include <unordered_map>

namespace vbs {

namespace {

// A shared thing (object or array) the walk met: how many references to it
// come from inside the walked objects, how many it has in all, and where one
// of them is, to walk it again from there.
struct Holder {
    long inside = 0;
    long total = 0;
    const Variant *someReference = nullptr;
};

const void *identity(const Variant &v)
{
    return v.isArray() ? static_cast<const void *>(v.arrayRef().get()) : v.asObject().get();
}

long referenceCount(const Variant &v)
{
    return v.isArray() ? v.arrayRef().use_count() : v.asObject().use_count();
}

} // namespace

std::vector<ScriptObject *> objectsOnlyInCycles(const std::unordered_set<const ScriptObject *> &live)
{
    // Count the references among everything the live objects reach.
    std::unordered_map<const void *, Holder> holders;
    MemoryCount walk;
    walk.onReference = [&](const Variant &v) {
        if (v.isObject() && !v.asObject())
            return;
        Holder &h = holders[identity(v)];
        ++h.inside;
        h.total = referenceCount(v);
        h.someReference = &v;
    };
    for (const ScriptObject *object : live)
        walk.addObject(*object);
    walk.finish();

    // What is held from outside is kept, and so is all it reaches.
    std::unordered_set<const void *> kept;
    MemoryCount mark;
    mark.onReference = [&](const Variant &v) {
        if (!v.isObject() || v.asObject())
            kept.insert(identity(v));
    };
    for (const ScriptObject *object : live) {
        const auto it = holders.find(object);
        const long total = it == holders.end() ? object->weak_from_this().use_count() : it->second.total;
        const long inside = it == holders.end() ? 0 : it->second.inside;
        if (total > inside) {
            kept.insert(object);
            mark.addObject(*object);
        }
    }
    for (const auto &[thing, h] : holders) {
        if (h.total > h.inside)
            mark.add(*h.someReference);
    }
    mark.finish();

    std::vector<ScriptObject *> cycles;
    for (const ScriptObject *object : live) {
        if (!kept.contains(object))
            cycles.push_back(const_cast<ScriptObject *>(object));
    }
    return cycles;
}

} // namespace vbs
