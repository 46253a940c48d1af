/*
 * Implements the engine-level functions that scripts call by name: object creation, message and
 * input boxes, Eval and Execute, GetRef, IsObject and the engine version queries.
 * Interpreter::lookupGlobal asks findEngineBuiltin for a lowercase name and stores the returned
 * index in a global entry. A call later reaches callEngineBuiltin with that index, which checks
 * the argument count against the table and then switches on the matching enum value. Eval and
 * Execute parse text at run time and run it under a CallDepthGuard, and GetRef wraps a hoisted
 * procedure in a callable object.
 */
#include "vbscript/Interpreter.h"

#include "vbscript/Coerce.h"
#include "vbscript/Parser.h"
#include "vbscript/ScriptObject.h"

namespace vbs {

namespace {

// The order of these values must match the rows of kEngineBuiltins, because the row index found by
// name is cast straight to this enum.
enum EngineBuiltinId {
    CreateObject, GetObject, MsgBox, InputBox, Eval, Execute, ExecuteGlobal, GetRef, IsObject,
    ScriptEngine, ScriptEngineMajorVersion, ScriptEngineMinorVersion, ScriptEngineBuildVersion,
};

// Allowed argument counts for each function; callEngineBuiltin raises WrongArgumentCount outside
// minArgs..maxArgs, e.g. MsgBox with 6 arguments.
struct EngineBuiltinInfo {
    const char *name;
    int minArgs;
    int maxArgs;
};

// Names are lowercase because findEngineBuiltin compares them with a name the caller has already
// lowercased.
constexpr EngineBuiltinInfo kEngineBuiltins[] = {
    {"createobject", 1, 2}, {"getobject", 0, 2}, {"msgbox", 1, 5}, {"inputbox", 1, 7},
    {"eval", 1, 1}, {"execute", 1, 1}, {"executeglobal", 1, 1}, {"getref", 1, 1},
    {"isobject", 1, 1}, {"scriptengine", 0, 0}, {"scriptenginemajorversion", 0, 0},
    {"scriptengineminorversion", 0, 0}, {"scriptenginebuildversion", 0, 0},
};

// A procedure reference made by GetRef: calling the object calls the procedure.
class ProcedureRef : public HostObject
{
public:
    ProcedureRef(std::shared_ptr<InterpreterLink> link, const Procedure &proc, std::shared_ptr<const Program> program)
        : m_link(std::move(link)), m_proc(proc), m_program(std::move(program))
    {
    }
    QString typeName() const override { return QStringLiteral("Object"); }
    // Only the empty name, the default member, exists, so `r()` or `r(1, 2)` calls the procedure,
    // and any named member is refused in invoke.
    bool hasMember(const QString &name) const override { return name.isEmpty(); }
    Variant invoke(const QString &name, Access access, Args args, const Variant &) override
    {
        // Assigning to the reference is rejected the same way as an unknown member; Get and Call
        // both run the procedure.
        if (!name.isEmpty() || access == Access::Let || access == Access::Set)
            raiseError(ErrorCode::NoSuchMember);
        // m_link is shared with the interpreter, whose destructor clears this pointer, so a
        // reference that outlives its engine raises here instead of calling into it.
        if (!m_link->interpreter)
            raiseError(ErrorCode::ObjectNotSet); // the engine is gone
        // Runs the procedure with no Me object, passing the script's arguments through.
        return m_link->interpreter->callProcedureWithValues(m_proc, nullptr, args);
    }

private:
    std::shared_ptr<InterpreterLink> m_link;
    // Points into the Program held by m_program; that shared pointer keeps the procedure alive for
    // as long as this reference exists, even after reset clears the engine's own program list.
    const Procedure &m_proc;
    std::shared_ptr<const Program> m_program;
};

} // namespace

// Linear search over the table; returns the row index, which doubles as the EngineBuiltinId, or -1
// when `lower` is not an engine function.
int Interpreter::findEngineBuiltin(const QString &lower)
{
    for (size_t i = 0; i < std::size(kEngineBuiltins); ++i) {
        if (lower == QLatin1String(kEngineBuiltins[i].name))
            return int(i);
    }
    return -1;
}

// `id` comes from findEngineBuiltin, so it indexes a valid row.
Variant Interpreter::callEngineBuiltin(int id, ArgPack &pack, Frame &f)
{
    const EngineBuiltinInfo &info = kEngineBuiltins[id];
    const int n = pack.size();
    if (n < info.minArgs || n > info.maxArgs)
        raiseError(ErrorCode::WrongArgumentCount);
    auto arg = [&](int i) -> const Variant & { return *pack.refs[i]; };
    // An argument past the end or passed as Missing (e.g. `MsgBox "x", , "t"`) counts as not
    // given; text turns such arguments and Null into an empty string rather than raising.
    auto given = [&](int i) { return i < n && !isMissing(arg(i)); };
    auto text = [&](int i) { return given(i) && !arg(i).isNull() ? Coerce::toString(arg(i)) : QString(); };
    switch (EngineBuiltinId(id)) {
    case CreateObject:
        return Variant(createObject(Coerce::toString(arg(0))));
    // GetObject raises CantCreateObject whatever its arguments.
    case GetObject:
        raiseError(ErrorCode::CantCreateObject);
    case MsgBox: {
        const QString prompt = text(0);
        const int buttons = given(1) ? Coerce::toLong(arg(1)) : 0;
        const QString title = text(2);
        // Without a host callback the box counts as answered with 1; the answer is returned as an
        // Integer.
        const int pressed = m_msgBox ? m_msgBox(prompt, buttons, title) : 1;
        return Variant::fromInteger(qint16(pressed));
    }
    case InputBox: {
        const QString prompt = text(0);
        const QString title = text(1);
        const QString defaultText = text(2);
        // Without a host callback InputBox returns the default text, as though the user accepted
        // it.
        return Variant(m_inputBox ? m_inputBox(prompt, title, defaultText) : defaultText);
    }
    case Eval:
        return builtinEval(Coerce::toString(arg(0)), f);
    case Execute:
        return builtinExecute(Coerce::toString(arg(0)), f, false);
    case ExecuteGlobal:
        return builtinExecute(Coerce::toString(arg(0)), f, true);
    case GetRef:
        return builtinGetRef(Coerce::toString(arg(0)));
    case IsObject:
        return Variant(arg(0).isObject());
    case ScriptEngine:
        return Variant(QStringLiteral("VBScript"));
    case ScriptEngineMajorVersion:
        return Variant::fromLong(5);
    case ScriptEngineMinorVersion:
        return Variant::fromLong(8);
    case ScriptEngineBuildVersion:
        return Variant::fromLong(16384);
    }
    return Variant();
}

Variant Interpreter::builtinExecute(const QString &code, Frame &f, bool global)
{
    // Eval and Execute count as a call, so code that keeps executing itself hits the depth and
    // stack limits.
    CallDepthGuard depth(*this);
    // At global level, or for ExecuteGlobal, the code loads like added code and its top level runs
    // in a fresh global frame. Execute inside a procedure runs in the caller's frame, so its names
    // reach the procedure's locals.
    if (global || f.globalScope)
        loadProgram(std::shared_ptr<Program>(parseProgram(code, NameScope::Global)), nullptr);
    else
        loadProgram(std::shared_ptr<Program>(parseProgram(code, NameScope::Local)), &f);
    return Variant();
}

Variant Interpreter::builtinEval(const QString &expression, Frame &f)
{
    CallDepthGuard depth(*this);
    const ExprPtr e = parseExpression(expression);
    return eval(*e, f);
}

Variant Interpreter::builtinGetRef(const QString &name)
{
    // Only a name already defined as a global procedure works; a variable, class, builtin or
    // unknown name raises InvalidCall.
    GlobalEntry *e = lookupGlobal(name.toLower());
    if (!e || e->kind != GlobalEntry::Kind::Procedure)
        raiseError(ErrorCode::InvalidCall);
    return Variant(ObjectRef(std::make_shared<ProcedureRef>(m_link, *e->procedure, e->program)));
}

} // namespace vbs
