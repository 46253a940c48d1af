#include "vbscript/Interpreter.h"

#include "vbscript/ScriptObject.h"

namespace vbs {

inline ProcedureSlots::ProcedureSlots(int count) : m_count(count)
{
    if (count <= kInline) {
        m_values = reinterpret_cast<Variant *>(m_inlineValues);
        m_slots = m_inlineSlots;
        for (int i = 0; i < count; ++i)
            m_slots[i] = new (&m_values[i]) Variant();
    } else {
        m_heapValues = std::make_unique<Variant[]>(size_t(count));
        m_heapSlots = std::make_unique<Variant *[]>(size_t(count));
        m_values = m_heapValues.get();
        m_slots = m_heapSlots.get();
        for (int i = 0; i < count; ++i)
            m_slots[i] = &m_values[i];
    }
}

inline ProcedureSlots::~ProcedureSlots()
{
    if (m_count <= kInline) {
        for (int i = 0; i < m_count; ++i)
            m_values[i].~Variant();
    }
}

void ProcedureSlots::copyIn(int slot)
{
    m_values[slot] = *m_slots[slot];
    m_slots[slot] = &m_values[slot];
}

inline Variant Interpreter::runProcedure(const Procedure &proc, ScriptObject *me, ProcedureSlots &locals)
{
    CallDepthGuard depth(*this);
    tick();
    const ObjectRef keepAlive = me ? me->weak_from_this().lock() : ObjectRef();
    Frame frame;
    frame.proc = &proc;
    frame.varSlots = locals.pointers();
    frame.me = me;
    frame.optionExplicit = proc.optionExplicit;
    frame.globalScope = false;
    // Listed while the call runs, so that the memory count sees its locals.
    const ActiveLocals active{&locals, &frame, m_activeLocals};
    struct Unlist {
        const ActiveLocals *&innermost;
        const ActiveLocals *outer;
        ~Unlist() { innermost = outer; }
    } unlist{m_activeLocals, m_activeLocals};
    m_activeLocals = &active;
    execBlock(proc.body, frame);
    if (proc.returnSlot >= 0)
        return std::move(locals.value(proc.returnSlot));
    return Variant();
}

// As the Windows engine words it, naming the procedure:
// "Wrong number of arguments or invalid property assignment: 'FetchXml'".
ScriptError Interpreter::wrongArgumentCount(const Procedure &proc)
{
    return ScriptError(int(ErrorCode::WrongArgumentCount),
                       errorDescription(int(ErrorCode::WrongArgumentCount)) + QStringLiteral(": '") + proc.name
                           + QLatin1Char('\''));
}

void Interpreter::bindArguments(const Procedure &proc, ArgPack &pack, ProcedureSlots &locals)
{
    for (int i = 0; i < pack.size(); ++i) {
        if (proc.params[size_t(i)].byVal)
            locals.value(i) = *pack.refs[i];
        else
            locals.bind(i, pack.refs[i]);
    }
}

Variant Interpreter::callProcedure(const Procedure &proc, ScriptObject *me, ArgPack &pack)
{
    if (pack.size() != int(proc.params.size()))
        throw wrongArgumentCount(proc);
    ProcedureSlots locals(proc.slotCount);
    bindArguments(proc, pack, locals);
    return runProcedure(proc, me, locals);
}

Variant Interpreter::callWithoutArguments(const Procedure &proc, ScriptObject *me)
{
    ProcedureSlots locals(proc.slotCount);
    return runProcedure(proc, me, locals);
}

// A Property Let or Set: the arguments, then the assigned value, always as a copy.
void Interpreter::callWithAssignedValue(const Procedure &proc, ScriptObject &object, ArgPack &pack,
                                        const Variant &value)
{
    const int n = pack.size();
    if (n + 1 != int(proc.params.size()))
        throw wrongArgumentCount(proc);
    ProcedureSlots locals(proc.slotCount);
    bindArguments(proc, pack, locals);
    locals.value(n) = value;
    runProcedure(proc, &object, locals);
}

// The script procedure a call's target names globally, or nullptr.
const Procedure *Interpreter::globalProcedure(const Expr &target)
{
    if (target.kind != Expr::Kind::Name)
        return nullptr;
    const auto &n = static_cast<const NameExpr &>(target);
    if (n.binding.kind != NameBinding::Kind::Global)
        return nullptr;
    const GlobalEntry *g = globalFor(n);
    return g && g->kind == GlobalEntry::Kind::Procedure ? g->procedure : nullptr;
}

// Whether f(args) can bind its arguments without an argument pack: the
// count matches, and no argument is an array element or call result that
// a ByRef parameter would have to write back. The answer depends only on
// the code, so a yes is remembered in `checkedFor`.
bool Interpreter::passesArgumentsDirectly(const Procedure &proc, const std::vector<ExprPtr> &args,
                                          const Procedure *&checkedFor)
{
    if (checkedFor == &proc)
        return true;
    if (args.size() != proc.params.size())
        return false;
    for (size_t i = 0; i < args.size(); ++i) {
        const Expr &a = *args[i];
        if (a.kind == Expr::Kind::Name) {
            if (static_cast<const NameExpr &>(a).binding.kind != NameBinding::Kind::Local)
                return false;
        } else if (a.kind == Expr::Kind::Call && !proc.params[i].byVal) {
            return false;
        }
    }
    checkedFor = &proc;
    return true;
}

// A global procedure called with arguments passesArgumentsDirectly accepts:
// local variables are bound (ByRef) and other values evaluated straight
// into the callee's locals. ByVal copies of variables are taken once every
// argument is evaluated, as callProcedure does.
Variant Interpreter::callProcedureDirectly(const Procedure &proc, const std::vector<ExprPtr> &args, Frame &f)
{
    const int n = int(args.size());
    ProcedureSlots locals(proc.slotCount);
    for (int i = 0; i < n; ++i) {
        const Expr &a = *args[size_t(i)];
        if (a.kind == Expr::Kind::Name)
            locals.bind(i, f.varSlots[static_cast<const NameExpr &>(a).binding.slot]);
        else
            locals.value(i) = eval(a, f);
    }
    for (int i = 0; i < n; ++i) {
        if (proc.params[size_t(i)].byVal && locals.isBound(i))
            locals.copyIn(i);
    }
    return runProcedure(proc, nullptr, locals);
}

} // namespace vbs
