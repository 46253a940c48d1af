#pragma once

#include "vbscript/Ast.h"
#include "vbscript/HostObject.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace vbs {

class Interpreter;
class ScriptObject;

// What script objects need of their engine. Outlives the interpreter, so an
// object a host still holds fails cleanly instead of reaching a dead engine.
struct InterpreterLink {
    Interpreter *interpreter = nullptr;
    // Objects whose last reference went while another was being destroyed:
    // released one after another instead of recursively (long chains).
    std::vector<ScriptObject *> pendingRelease;
    bool releasing = false;
    // Every script object alive, also those no variable reaches any more
    // (objects that point at each other): all count against the budget.
    std::unordered_set<const ScriptObject *> live;
};

// An instance of a script Class.
class ScriptObject : public HostObject
{
public:
    // Makes an instance (fields initialised, Class_Initialize not yet run).
    static std::shared_ptr<ScriptObject> create(const ClassDef &cls, std::shared_ptr<const Program> program,
                                                std::shared_ptr<InterpreterLink> link);

    const ClassDef &classDef() const { return m_class; }
    Variant &field(int index) { return m_fields[size_t(index)]; }

    ScriptObject *asScriptObject() override { return this; }
    QString typeName() const override { return m_class.name; }
    bool hasMember(const QString &name) const override;
    Variant invoke(const QString &name, Access access, Args args, const Variant &value) override;
    void countMemory(MemoryCount &count) const override;
    // Empties the fields, which lets go of what they hold (breaks cycles).
    void dropFields();

private:
    ScriptObject(const ClassDef &cls, std::shared_ptr<const Program> program,
                 std::shared_ptr<InterpreterLink> link);
    static void release(ScriptObject *object);

    const ClassDef &m_class;
    std::shared_ptr<const Program> m_program;
    std::shared_ptr<InterpreterLink> m_link;
    std::vector<Variant> m_fields;
};

} // namespace vbs
