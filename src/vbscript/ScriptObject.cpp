/*
 * Makes and destroys instances of script classes. The constructor charges the memory tally, enters
 * the object in the link's `live` set and gives each array field an empty array. `create` attaches
 * `release` as the deleter, so the last reference queues the object and then destroys it in a loop
 * instead of recursively, running Class_Terminate first when the interpreter is still there.
 * Member calls go to the interpreter through the shared link.
 */
#include "vbscript/ScriptObject.h"

#include "vbscript/Interpreter.h"
#include "vbscript/MemoryCount.h"

namespace vbs {

ScriptObject::ScriptObject(const ClassDef &cls, std::shared_ptr<const Program> program,
                           std::shared_ptr<InterpreterLink> link)
    : m_class(cls), m_program(std::move(program)), m_link(std::move(link)), m_fields(cls.fields.size())
{
    // The charge covers the object itself plus one Variant slot per field.
    memory::noteMade(MemoryCount::kObjectBytes + qint64(m_fields.size()) * qint64(sizeof(Variant)));
    m_link->live.insert(this);
    for (size_t i = 0; i < cls.fields.size(); ++i) {
        const FieldDef &f = cls.fields[i];
        if (!f.isArray)
            continue;
        std::vector<ArrayBound> bounds;
        // Each declared upper bound becomes a count one larger: `Dim a(4)` gives {0, 5}, five
        // elements numbered 0 to 4.
        for (qint32 upper : f.upperBounds)
            bounds.push_back({0, upper + 1});
        auto array = std::make_shared<VariantArray>(std::move(bounds));
        // A field declared without bounds, as in `Dim a()`, stays dynamic so ReDim can size it
        // later.
        array->setFixed(!f.upperBounds.empty());
        m_fields[i] = Variant::fromArray(std::move(array));
    }
}

void ScriptObject::countMemory(MemoryCount &count) const
{
    count.addBytes(qint64(m_fields.size()) * qint64(sizeof(Variant)));
    for (const Variant &field : m_fields)
        count.add(field);
}

void ScriptObject::dropFields()
{
    std::vector<Variant> fields(m_fields.size());
    // The old values are destroyed when `fields` goes out of scope, after `m_fields` already holds
    // the same number of Empty slots, so `field(i)` stays in range for any Class_Terminate that
    // this release runs.
    fields.swap(m_fields); // the object stays usable while the old values go
}

std::shared_ptr<ScriptObject> ScriptObject::create(const ClassDef &cls, std::shared_ptr<const Program> program,
                                                   std::shared_ptr<InterpreterLink> link)
{
    return std::shared_ptr<ScriptObject>(new ScriptObject(cls, std::move(program), std::move(link)),
                                         &ScriptObject::release);
}

void ScriptObject::release(ScriptObject *object)
{
    // A local copy, because `delete` below destroys the object's own `m_link` while the loop still
    // needs the link.
    std::shared_ptr<InterpreterLink> link = object->m_link;
    link->pendingRelease.push_back(object);
    // A release that happens inside the loop (a deleted object dropping the last reference to
    // another) only queues; the outer loop then deletes it.
    if (link->releasing)
        return;
    link->releasing = true;
    while (!link->pendingRelease.empty()) {
        ScriptObject *next = link->pendingRelease.back();
        link->pendingRelease.pop_back();
        // With no interpreter, Class_Terminate is skipped, but the object is still removed from
        // `live` and deleted.
        if (link->interpreter && next->m_class.terminate)
            link->interpreter->runTerminate(*next);
        link->live.erase(next);
        delete next;
    }
    link->releasing = false;
}

bool ScriptObject::hasMember(const QString &name) const
{
    // An empty name means the class's default member.
    const QString lower = name.isEmpty() ? m_class.defaultMember : name.toLower();
    // Names that are not found, and private ones, both report false.
    if (const auto it = m_class.members.constFind(lower); it != m_class.members.constEnd())
        return it->isPublic;
    if (const auto it = m_class.fieldIndex.constFind(lower); it != m_class.fieldIndex.constEnd())
        return m_class.fields[size_t(*it)].isPublic;
    return false;
}

Variant ScriptObject::invoke(const QString &name, Access access, Args args, const Variant &value)
{
    if (!m_link->interpreter)
        raiseError(ErrorCode::ObjectNotSet);
    return m_link->interpreter->invokeScriptObject(*this, name, access, args, value);
}

} // namespace vbs
