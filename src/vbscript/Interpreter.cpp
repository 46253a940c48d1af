/*
 * Runs parsed VBScript programs. It keeps the global name table and loads programs by hoisting
 * their constants, procedures and classes before their top-level statements run, then executes
 * statements and loops against a Frame. Each host entry (addCode, run, evaluate) goes through an
 * EntryGuard; only at the outermost level does it reset the stop flag, clock, pump schedule and
 * call depth, while nested calls use CallDepthGuard for recursion and stack limits. Global names
 * resolve lazily: lookupGlobal turns engine functions, library builtins, constants and global
 * members of named objects into stored entries, and a generation counter lets name expressions
 * remember a failed lookup until the table changes. Statement errors go through
 * handleStatementError, which either rethrows or, under On Error Resume Next, records the error in
 * Err and continues.
 */
#include "vbscript/Interpreter.h"

#include "vbscript/Coerce.h"
#include "vbscript/ErrObject.h"
#include "vbscript/Limits.h"
#include "vbscript/MemoryCount.h"
#include "vbscript/ObjectCycles.h"
#include "vbscript/Operators.h"
#include "vbscript/Parser.h"
#include "vbscript/ScriptObject.h"
#include "vbscript/coerce/IntegerText.h"

namespace vbs {

// ---- entry and run control ---------------------------------------------------

EntryGuard::EntryGuard(Interpreter &i) : m_i(i)
{
    // Only the outermost entry records the stack base and restarts the clock, pump schedule and
    // call depth; a re-entrant call keeps the outer run's settings.
    if (m_i.m_entryDepth++ == 0) {
        // The address of a local stands for the current stack position; CallDepthGuard measures
        // stack use as the distance from it.
        char marker = 0;
        m_i.m_stackBase = &marker;
        m_i.m_stopRequested.store(false, std::memory_order_relaxed);
        m_i.m_clock.start();
        m_i.m_nextPumpAt = m_i.m_pumpIntervalMs;
        m_i.m_callDepth = 0;
    }
}

CallDepthGuard::CallDepthGuard(Interpreter &i) : m_i(i)
{
    char marker = 0;
    // The distance is taken in bytes from the outermost entry's marker, and both signs are tested
    // so the check holds whichever way the stack grows; with no base recorded, use counts as 0.
    const qint64 used = m_i.m_stackBase ? qint64(m_i.m_stackBase - &marker) : 0;
    if (++m_i.m_callDepth > kMaxCallDepth || used > kStackBudgetBytes || used < -kStackBudgetBytes) {
        // The depth is restored before raising because an object whose constructor throws is never
        // destroyed.
        --m_i.m_callDepth;
        raiseError(ErrorCode::OutOfStackSpace);
    }
}

EntryGuard::~EntryGuard()
{
    --m_i.m_entryDepth;
}

void Interpreter::throwStopped()
{
    // A stop is a ScriptError with kStoppedErrorNumber, which resumeOrThrow never swallows under
    // On Error Resume Next.
    throw ScriptError(kStoppedErrorNumber, kStoppedErrorText, QStringLiteral("Vodovev"));
}

void Interpreter::pumpIfDue()
{
    // m_inPump keeps the pump from starting again if something it runs reaches this check.
    if (!m_pump || m_inPump || m_clock.elapsed() < m_nextPumpAt)
        return;
    m_inPump = true;
    try {
        m_pump();
    } catch (...) {
        m_inPump = false;
        throw;
    }
    m_inPump = false;
    // The next pump is timed from when this one finished, so a slow pump is not followed at once
    // by another.
    m_nextPumpAt = m_clock.elapsed() + m_pumpIntervalMs;
    // A stop requested during the pump takes effect right away.
    if (stopRequested())
        throwStopped();
}

void Interpreter::setMemoryBudget(qint64 bytes)
{
    // The budget is at least 1 byte, so a request for 0 or less still leaves a positive budget.
    m_memoryBudget = qMax<qint64>(1, bytes);
    m_nextMemoryCount = 0; // count at the next check
}

// Estimates held memory by walking what the engine owns: each global entry with its name (two
// bytes per character) and value, the kept programs' estimates, every live script object, and the
// locals of each active call along the m_activeLocals chain, including names created at run time
// in a frame's dynamic locals.
qint64 Interpreter::heldMemory() const
{
    MemoryCount count;
    for (const GlobalEntry &e : m_entryStore) {
        count.addBytes(qint64(sizeof(GlobalEntry)) + qint64(e.name.size()) * 2 + MemoryCount::kBlockBytes);
        count.add(e.value);
    }
    for (const auto &program : m_programs)
        count.addBytes(program->estimatedBytes);
    for (const ScriptObject *object : m_link->live)
        count.addObject(*object);
    for (const ActiveLocals *a = m_activeLocals; a; a = a->outer) {
        for (const Variant &v : a->locals->ownValues())
            count.add(v);
        if (a->frame->dynamicLocals) {
            for (const auto &[name, v] : *a->frame->dynamicLocals)
                count.add(v);
        }
    }
    return count.finish();
}

// Counts again once the script has made as much as it still has room for
// (it cannot pass the budget before that), but not before a sixteenth of
// what it holds or a megabyte: counting costs as much as what is held.
void Interpreter::countMemory()
{
    constexpr qint64 kLeastBetweenCounts = qint64(1) << 20;
    const qint64 held = heldMemory();
    const qint64 room = m_memoryBudget - held;
    // Example: with a 64 MB budget and 10 MB held, room is 54 MB, so the next count waits for 54
    // MB more to be made; with 60 MB held, room is 4 MB, held/16 is 3.75 MB and the floor is 1 MB,
    // so it waits for 4 MB.
    m_nextMemoryCount = memory::madeBytes + std::max({kLeastBetweenCounts, held / 16, room});
    // The schedule is set before raising, so a script that resumes after OutOfMemory is counted
    // again only once it has made more memory.
    if (room < 0)
        raiseError(ErrorCode::OutOfMemory);
}

// m_link is the handle that procedure references keep; it points back here until destruction and
// also holds the set of live script objects.
Interpreter::Interpreter(Engine &engine) : m_engine(engine), m_link(std::make_shared<InterpreterLink>())
{
    m_link->interpreter = this;
    reset();
}

Interpreter::~Interpreter()
{
    dropGlobals();
    // dropGlobals puts the pointer back at its end, so it is cleared again here for good.
    m_link->interpreter = nullptr;
}

// Empties the global variables one by one before they go, so that the
// Class_Terminate code releasing one may run still finds the others (and
// the classes) in place; it sees the emptied ones as Empty. Whatever such
// code stored anew is freed without running Class_Terminate.
void Interpreter::dropGlobals()
{
    for (size_t i = 0; i < m_entryStore.size(); ++i) // Class_Terminate may add entries
        m_entryStore[i].value = Variant();
    // While the link is null, a procedure reference invoked during the final clearing raises
    // ObjectNotSet instead of running.
    m_link->interpreter = nullptr;
    m_globals.clear();
    m_entryStore.clear();
    // Objects kept alive only by cycles would otherwise outlive the globals; breakCycles empties
    // their fields.
    breakCycles();
    m_link->interpreter = this;
}

// Objects that only keep each other alive once no variable is left (a host
// may still hold others, as the run memory does): their fields are emptied,
// which frees them. Class_Terminate does not run for them.
void Interpreter::breakCycles()
{
    std::vector<ObjectRef> cycles;
    // objectsOnlyInCycles yields raw pointers; locking each one first keeps every object alive
    // while the others' fields are dropped, and skips one already being destroyed.
    for (ScriptObject *object : objectsOnlyInCycles(m_link->live)) {
        if (ObjectRef held = object->weak_from_this().lock())
            cycles.push_back(std::move(held));
    }
    // Fields are dropped only after every strong reference is collected, so freeing one object's
    // fields cannot destroy another still waiting in the list.
    for (const ObjectRef &object : cycles)
        static_cast<ScriptObject &>(*object).dropFields();
}

void Interpreter::reset()
{
    // Returns the engine to a fresh state: globals, programs and named objects go, the builtin
    // state (including what Randomize seeds) and Err are cleared, and a new Err object becomes a
    // global.
    dropGlobals();
    m_programs.clear();
    m_namedObjects.clear();
    // Bumping the generation makes name expressions that failed an earlier lookup try again.
    ++m_generation;
    m_err = ErrState();
    m_optionExplicitTop = false;
    m_builtinState = BuiltinState();
    m_errObjectRef = std::make_shared<ErrObject>(*this);
    GlobalEntry &err = defineGlobal(QStringLiteral("Err"));
    err.kind = GlobalEntry::Kind::Object;
    err.value = m_errObjectRef;
}

void Interpreter::addObject(const QString &name, ObjectRef object, bool globalMembers)
{
    // The lowercased name is kept for lookupGlobal; with globalMembers set, the object's members
    // can also be used as bare global names.
    m_namedObjects.push_back({name.toLower(), object, globalMembers});
    GlobalEntry &e = defineGlobal(name);
    e.kind = GlobalEntry::Kind::Object;
    e.value = std::move(object);
}

void Interpreter::registerObjectFactory(const QString &progId, Engine::ObjectFactory factory)
{
    // ProgIDs match without regard to case, and registering the same ProgID again replaces its
    // factory.
    m_factories.insert(progId.toLower(), std::move(factory));
}

void Interpreter::setEventPump(Engine::EventPump pump, int intervalMs)
{
    m_pump = std::move(pump);
    // An interval below 1 ms is raised to 1.
    m_pumpIntervalMs = qMax(1, intervalMs);
}

ObjectRef Interpreter::createObject(const QString &progId)
{
    const auto it = m_factories.constFind(progId.toLower());
    // An unknown ProgID, an empty factory and a factory that returns null all raise
    // CantCreateObject.
    if (it == m_factories.constEnd() || !*it)
        raiseError(ErrorCode::CantCreateObject);
    ObjectRef object = (*it)();
    if (!object)
        raiseError(ErrorCode::CantCreateObject);
    return object;
}

void Interpreter::setErr(const ScriptError &e)
{
    m_err.number = e.number();
    m_err.description = e.description();
    m_err.source = e.source();
    m_err.helpFile = e.helpFile();
    m_err.helpContext = e.helpContext();
}

// ---- globals -------------------------------------------------------------------

GlobalEntry &Interpreter::defineGlobal(const QString &name)
{
    // A new name gets a fresh entry and bumps the generation, so remembered misses are retried. An
    // existing name keeps its entry, so pointers cached in name expressions stay valid.
    const QString lower = name.toLower();
    GlobalEntry *&slot = m_globals[lower];
    if (!slot) {
        m_entryStore.emplace_back();
        slot = &m_entryStore.back();
        ++m_generation;
    }
    // The entry takes the spelling of the latest definition, e.g. defining `Foo` after `foo`
    // stores `Foo`.
    slot->name = name;
    return *slot;
}

// Resolves a lowercase name in order: defined globals, engine functions, library builtins,
// constants, then members of named objects added with globalMembers, in the order they were added.
// The first match is stored as an entry, so later lookups hit the map directly; an unmatched name
// returns nullptr and stores nothing.
GlobalEntry *Interpreter::lookupGlobal(const QString &lower)
{
    if (GlobalEntry *e = m_globals.value(lower))
        return e;
    auto remember = [&](GlobalEntry::Kind kind) -> GlobalEntry * {
        GlobalEntry &e = defineGlobal(lower);
        e.kind = kind;
        return &e;
    };
    const int engineBuiltin = findEngineBuiltin(lower);
    if (engineBuiltin >= 0) {
        GlobalEntry *e = remember(GlobalEntry::Kind::EngineBuiltin);
        e->engineBuiltin = engineBuiltin;
        return e;
    }
    if (const Builtin *b = findBuiltin(lower)) {
        GlobalEntry *e = remember(GlobalEntry::Kind::Builtin);
        e->builtin = b;
        return e;
    }
    if (const Variant *c = findConstant(lower)) {
        GlobalEntry *e = remember(GlobalEntry::Kind::Constant);
        e->value = *c;
        return e;
    }
    for (const NamedObject &o : m_namedObjects) {
        if (o.globalMembers && o.object && o.object->hasMember(lower)) {
            GlobalEntry *e = remember(GlobalEntry::Kind::HostMember);
            // The entry holds the object, so a use of the bare name goes to that object's member
            // of the same name.
            e->value = o.object;
            return e;
        }
    }
    return nullptr;
}

GlobalEntry *Interpreter::globalFor(const NameExpr &n)
{
    // The binding is a cache inside the parsed tree, hence the const_cast; a found entry is cached
    // for good, while a miss is remembered only for the current generation.
    NameBinding &b = const_cast<NameBinding &>(n.binding);
    if (b.cached)
        return b.cached;
    // A name that already failed in this generation fails again without a lookup, since no global
    // has been added since.
    if (b.cachedGeneration == m_generation)
        return nullptr;
    GlobalEntry *e = lookupGlobal(n.lower);
    if (e)
        b.cached = e;
    else
        b.cachedGeneration = m_generation;
    return e;
}

// ---- programs --------------------------------------------------------------------

void Interpreter::hoist(const std::shared_ptr<Program> &program)
{
    // Constants, procedures and classes are defined before any top-level statement runs, so code
    // can call a procedure declared below it; a later program's definition of the same name
    // changes that entry's kind and target.
    for (const ConstDef &c : program->constants) {
        GlobalEntry &e = defineGlobal(c.name);
        e.kind = GlobalEntry::Kind::Constant;
        e.value = c.value;
    }
    for (const auto &proc : program->procedures) {
        GlobalEntry &e = defineGlobal(proc->name);
        e.kind = GlobalEntry::Kind::Procedure;
        e.procedure = proc.get();
        // The entry keeps the Program alive, because `procedure` and `classDef` point into it.
        e.program = program;
    }
    for (const auto &cls : program->classes) {
        GlobalEntry &e = defineGlobal(cls->name);
        e.kind = GlobalEntry::Kind::Class;
        e.classDef = cls.get();
        e.program = program;
    }
}

void Interpreter::loadProgram(std::shared_ptr<Program> program, Frame *localFrame)
{
    // Code without procedures or classes is not needed once it has run.
    if (!program->procedures.empty() || !program->classes.empty()) {
        m_programs.push_back(program);
        // The program's estimate counts as newly made memory, which brings the next memory count
        // closer.
        memory::noteMade(program->estimatedBytes);
    }
    hoist(program);
    // Global code: its variables become global entries before the top-level statements run in a
    // fresh top frame.
    if (!localFrame) {
        if (program->optionExplicit)
            m_optionExplicitTop = true;
        for (const DimVar *v : program->variables) {
            GlobalEntry &e = defineGlobal(v->name->name);
            // A name that is already a variable keeps its value when later code declares it again;
            // a name that was anything else becomes an Empty variable.
            if (e.kind != GlobalEntry::Kind::Variable) {
                e.kind = GlobalEntry::Kind::Variable;
                e.value = Variant();
            }
            // "Dim a()" is an array from the start; "Dim a(3)" only where it stands.
            if (v->isArray && v->upperBounds.empty() && !e.value.isArray())
                e.value = Variant::fromArray(std::make_shared<VariantArray>());
        }
        Frame top;
        top.optionExplicit = m_optionExplicitTop;
        execBlock(program->topLevel, top);
        return;
    }
    // Execute inside a procedure: constants become dynamic locals of the calling frame, and the
    // code runs in a new frame that shares the caller's local slots, Me and procedure.
    for (const ConstDef &c : program->constants)
        localFrame->dynamics()[c.lower] = c.value;
    Frame frame;
    frame.proc = localFrame->proc;
    frame.varSlots = localFrame->varSlots;
    frame.me = localFrame->me;
    frame.optionExplicit = localFrame->optionExplicit || program->optionExplicit;
    // With globalScope false, a Dim in the executed code goes to the frame's dynamic locals rather
    // than to globals (see execDim).
    frame.globalScope = false;
    // The owner is the caller's own owner when it has one, so a nested Execute still refers to the
    // procedure's frame rather than an intermediate one.
    frame.scopeOwner = localFrame->scopeOwner ? localFrame->scopeOwner : localFrame;
    execBlock(program->topLevel, frame);
}

void Interpreter::addCode(const QString &source)
{
    // As a host entry this starts the clock and call depth afresh when nothing else is running.
    EntryGuard entry(*this);
    loadProgram(std::shared_ptr<Program>(parseProgram(source, NameScope::Global)), nullptr);
}

Variant Interpreter::run(const QString &name, QList<Variant> &args)
{
    EntryGuard entry(*this);
    GlobalEntry *e = lookupGlobal(name.toLower());
    // Only a procedure can be run; a variable, class or unknown name raises ProcedureNotDefined.
    if (!e || e->kind != GlobalEntry::Kind::Procedure)
        raiseError(ErrorCode::ProcedureNotDefined);
    // The host called it with the wrong count: no statement is running, so
    // the error points at the procedure's declaration.
    if (args.size() != qsizetype(e->procedure->params.size())) {
        ScriptError error = wrongArgumentCount(*e->procedure);
        error.setPosition(e->procedure->line, e->procedure->column);
        throw error;
    }
    ArgPack pack;
    // Each argument refers to the host's list element itself, so changes the procedure makes
    // through a parameter reach the caller's `args`.
    pack.refs.resize(args.size());
    for (qsizetype i = 0; i < args.size(); ++i)
        pack.refs[i] = &args[i];
    return callProcedure(*e->procedure, nullptr, pack);
}

Variant Interpreter::evaluate(const QString &expression)
{
    EntryGuard entry(*this);
    Frame top;
    // The expression sees Option Explicit as global code has set it so far.
    top.optionExplicit = m_optionExplicitTop;
    return builtinEval(expression, top);
}

// ---- statements ------------------------------------------------------------------

void Interpreter::handleStatementError(ScriptError &e, const Stmt &s, Frame &f)
{
    // An error raised deeper keeps its own position; one without a position gets this statement's
    // line and column.
    if (!e.hasPosition())
        e.setPosition(s.line, s.column);
    resumeOrThrow(e, f);
}

void Interpreter::resumeOrThrow(const ScriptError &e, const Frame &f)
{
    // A stop always propagates, even under On Error Resume Next; any other error is recorded in
    // Err and execution goes on.
    if (!f.resumeNext || e.number() == kStoppedErrorNumber)
        throw e;
    setErr(e);
}

Flow Interpreter::execBlock(const Block &block, Frame &f)
{
    for (const StmtPtr &s : block) {
        Flow flow = Flow::Normal;
        try {
            // A stop that came where it could not be thrown (in Class_Terminate,
            // which runs as a value is released) ends the script here.
            if (stopRequested())
                throwStopped();
            if (s->kind == Stmt::Kind::Assign) // the most common statement, without a second dispatch
                execAssign(static_cast<const AssignStmt &>(*s), f);
            else
                flow = exec(*s, f);
        } catch (ScriptError &e) {
            // After a resumed error, execution continues with the next statement in this block.
            handleStatementError(e, *s, f);
            continue;
        } catch (const std::bad_alloc &) {
            // Allocation failure becomes OutOfMemory, so On Error Resume Next can resume after it
            // as well.
            ScriptError e(ErrorCode::OutOfMemory);
            handleStatementError(e, *s, f);
            continue;
        }
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

// Under On Error Resume Next a failing condition resumes at the statement
// after it: the branch or loop body it guards (If, ElseIf, Do While/Until,
// While), or for a test after the body (Loop While/Until) the statement
// after the loop. `onError` is the value that leads there.
bool Interpreter::evalCondition(const Expr &e, Frame &f, bool onError)
{
    try {
        return Coerce::toCondition(eval(e, f));
    } catch (ScriptError &error) {
        resumeOrThrow(error, f);
        return onError;
    }
}

Flow Interpreter::exec(const Stmt &s, Frame &f)
{
    switch (s.kind) {
    case Stmt::Kind::Nop:
        return Flow::Normal;
    case Stmt::Kind::Assign:
        execAssign(static_cast<const AssignStmt &>(s), f);
        return Flow::Normal;
    case Stmt::Kind::Call: {
        const auto &call = static_cast<const CallStmt &>(s);
        const Procedure *proc = globalProcedure(*call.target);
        // A call to a global procedure whose arguments qualify skips building an ArgPack; the
        // check stores its answer in the statement's passesDirectlyTo.
        if (proc && passesArgumentsDirectly(*proc, call.args, const_cast<CallStmt &>(call).passesDirectlyTo)) {
            callProcedureDirectly(*proc, call.args, f);
            return Flow::Normal;
        }
        ArgPack pack;
        evalArgs(call.args, f, pack);
        invokeTarget(*call.target, f, HostObject::Access::Call, pack, Variant());
        writeBackElements(pack);
        return Flow::Normal;
    }
    case Stmt::Kind::Dim:
        execDim(static_cast<const DimStmt &>(s), f);
        return Flow::Normal;
    case Stmt::Kind::ReDim:
        execReDim(static_cast<const ReDimStmt &>(s), f);
        return Flow::Normal;
    case Stmt::Kind::If: return execIf(static_cast<const IfStmt &>(s), f);
    case Stmt::Kind::Select: return execSelect(static_cast<const SelectStmt &>(s), f);
    case Stmt::Kind::For: return execFor(static_cast<const ForStmt &>(s), f);
    case Stmt::Kind::ForEach: return execForEach(static_cast<const ForEachStmt &>(s), f);
    case Stmt::Kind::Do: return execDo(static_cast<const DoStmt &>(s), f);
    case Stmt::Kind::While: return execWhile(static_cast<const WhileStmt &>(s), f);
    case Stmt::Kind::With: return execWith(static_cast<const WithStmt &>(s), f);
    case Stmt::Kind::Exit:
        switch (static_cast<const ExitStmt &>(s).what) {
        case ExitStmt::What::Do: return Flow::ExitDo;
        case ExitStmt::What::For: return Flow::ExitFor;
        case ExitStmt::What::Procedure: return Flow::ExitProcedure;
        }
        return Flow::Normal;
    case Stmt::Kind::OnError:
        // On Error sets the mode for this frame only, and it clears Err whichever mode is set.
        f.resumeNext = static_cast<const OnErrorStmt &>(s).resumeNext;
        clearErr();
        return Flow::Normal;
    case Stmt::Kind::Erase:
        execErase(static_cast<const EraseStmt &>(s), f);
        return Flow::Normal;
    case Stmt::Kind::Randomize: {
        const auto &r = static_cast<const RandomizeStmt &>(s);
        if (r.seed) {
            const Variant seed = eval(*r.seed, f);
            randomize(m_builtinState, &seed);
        } else {
            randomize(m_builtinState, nullptr);
        }
        return Flow::Normal;
    }
    }
    return Flow::Normal;
}

Flow Interpreter::execIf(const IfStmt &s, Frame &f)
{
    for (const IfBranch &b : s.branches) {
        // Branches are tested in order; a condition that fails under Resume Next counts as true,
        // so its branch runs.
        if (evalCondition(*b.condition, f, true))
            return execBlock(b.body, f);
    }
    return execBlock(s.elseBody, f);
}

Flow Interpreter::execSelect(const SelectStmt &s, Frame &f)
{
    Variant subject;
    try {
        subject = eval(*s.subject, f);
    } catch (ScriptError &e) {
        resumeOrThrow(e, f);
        return Flow::Normal; // matches no case at all
    }
    const bool subjectHard = isHardTyped(*s.subject);
    for (const CaseClause &c : s.cases) {
        for (const ExprPtr &valueExpr : c.values) {
            bool match = false;
            try {
                const Variant value = eval(*valueExpr, f);
                // A comparison that yields no result counts as no match.
                const std::optional<int> cmp = Ops::compare({subject, subjectHard}, {value, isHardTyped(*valueExpr)});
                match = cmp && *cmp == 0;
            } catch (ScriptError &e) {
                resumeOrThrow(e, f);
                // Under Resume Next, a case value that fails to evaluate or compare counts as a
                // match, and that case's body runs.
                match = true;
            }
            if (match)
                return execBlock(c.body, f);
        }
    }
    if (s.hasElse)
        return execBlock(s.elseBody, f);
    return Flow::Normal;
}

static bool isIntegerType(const Variant &v)
{
    return v.type() == VarType::Integer || v.type() == VarType::Long;
}

// Under On Error Resume Next a loop whose start fails runs its body once,
// then fails at its end with `errorAtEnd` (92 for For, 451 for For Each),
// which Resume Next records in Err as well.
Flow Interpreter::runUninitializedLoop(const Block &body, Frame &f, ScriptError &startError, ErrorCode errorAtEnd)
{
    // Rethrows unless Resume Next is on, in which case the start error goes to Err and the body
    // runs once.
    resumeOrThrow(startError, f);
    const Flow flow = execBlock(body, f);
    // Exit For ends the loop normally; other exits, such as Exit Do or Exit Sub, pass up.
    if (flow == Flow::ExitFor)
        return Flow::Normal;
    if (flow != Flow::Normal)
        return flow;
    raiseError(errorAtEnd);
}

Flow Interpreter::execFor(const ForStmt &s, Frame &f)
{
    Variant from, to, step;
    try {
        // Start, end and step are evaluated once, in this order, before the loop variable is
        // assigned, so changes made in the body do not move the limit or the step.
        from = Coerce::toNumeric(eval(*s.from, f));
        to = Coerce::toNumeric(eval(*s.to, f));
        step = s.step ? Coerce::toNumeric(eval(*s.step, f)) : Variant::fromInteger(1);
        if (from.isNull() || to.isNull() || step.isNull())
            raiseError(ErrorCode::InvalidUseOfNull);
    } catch (ScriptError &e) {
        return runUninitializedLoop(s.body, f, e, ErrorCode::ForLoopNotInitialized);
    }
    const auto &name = static_cast<const NameExpr &>(*s.variable);
    Variant *var = variableFor(name, f, true);
    // When the name gives no assignable variable, the loop raises IllegalAssignment.
    if (!var)
        raiseError(ErrorCode::IllegalAssignment);
    *var = from;
    // Locals and fields stay where they are; other names are looked up again
    // each time round (the body may create or replace them).
    const bool stable = name.binding.kind == NameBinding::Kind::Local || name.binding.kind == NameBinding::Kind::Return;
    const double limit = Coerce::toDouble(to);
    // A step of 0 counts as ascending: from 1 To 5 the body repeats with the variable staying 1,
    // and from 5 To 1 it never runs.
    const bool ascending = Coerce::toDouble(step) >= 0;
    // When start, end and step are all Integer or Long, the step is kept as a 64-bit integer and
    // the variable advances with integer sums rather than through Ops::add.
    const bool integerLoop = isIntegerType(from) && isIntegerType(to) && isIntegerType(step);
    const qint64 intStep = integerLoop ? (step.type() == VarType::Integer ? step.asInteger() : step.asLong()) : 0;
    while (true) {
        if (!stable)
            var = variableFor(name, f, true);
        double current;
        if (isIntegerType(*var))
            current = var->type() == VarType::Integer ? var->asInteger() : var->asLong();
        else
            current = Coerce::toDouble(*var);
        // Example: For i = 1 To 3 runs with 1, 2 and 3, then stops when i becomes 4, leaving i at
        // 4; a negative step stops once the value falls below the limit.
        if (ascending ? current > limit : current < limit)
            break;
        tick();
        const Flow flow = execBlock(s.body, f);
        if (flow == Flow::ExitFor)
            break;
        if (flow != Flow::Normal)
            return flow;
        if (!stable)
            var = variableFor(name, f, true);
        if (integerLoop && var->type() == VarType::Long) {
            const qint64 next = qint64(var->asLong()) + intStep;
            *var = next; // Long, or Double past the Long range
        } else if (integerLoop && var->type() == VarType::Integer) {
            // Integer + Integer stays Integer while it fits, as Ops::add does.
            const qint64 next = qint64(var->asInteger()) + intStep;
            // Example: Integer 32767 plus Integer step 1 gives 32768, which no longer fits and is
            // stored from the qint64; a Long step never keeps the Integer type.
            if (step.type() == VarType::Integer && next >= -32768 && next <= 32767)
                *var = Variant::fromInteger(qint16(next));
            else
                *var = next;
        } else {
            *var = Ops::add(*var, step);
        }
    }
    return Flow::Normal;
}

Flow Interpreter::execForEach(const ForEachStmt &s, Frame &f)
{
    Variant collection;
    try {
        collection = eval(*s.collection, f);
    } catch (ScriptError &e) {
        return runUninitializedLoop(s.body, f, e, ErrorCode::NotACollection);
    }
    const auto &name = static_cast<const NameExpr &>(*s.variable);
    // Locals stay where they are; other names are looked up each time round.
    const bool stable = name.binding.kind == NameBinding::Kind::Local;
    // A local's slot pointer is taken once; other names are resolved again on each assignment.
    Variant *const local = stable ? f.varSlots[name.binding.slot] : nullptr;
    auto assignElement = [&](auto &&element) {
        Variant *var = stable ? local : variableFor(name, f, true);
        if (!var)
            raiseError(ErrorCode::IllegalAssignment);
        *var = std::forward<decltype(element)>(element);
    };
    if (collection.isArray()) {
        // The reference held for the whole loop keeps the array alive even if the body reassigns
        // the variable.
        const ArrayRef snapshot = collection.arrayRef();
        for (const Variant &element : snapshot->elements()) {
            tick();
            assignElement(element);
            const Flow flow = execBlock(s.body, f);
            if (flow == Flow::ExitFor)
                break;
            if (flow != Flow::Normal)
                return flow;
        }
        // Unlike the object case, the loop variable keeps the last element after an array.
        return Flow::Normal;
    }
    // A value that is neither array nor object takes the same path as a failed start: it raises,
    // unless Resume Next runs the body once first.
    if (!collection.isObject()) {
        ScriptError notACollection(ErrorCode::NotACollection);
        return runUninitializedLoop(s.body, f, notACollection, ErrorCode::NotACollection);
    }
    // Nothing passes the object test above, so it is caught here and raises ObjectNotSet.
    if (collection.isNothing())
        raiseError(ErrorCode::ObjectNotSet);
    std::unique_ptr<Enumerator> items = collection.asObject()->enumerate();
    if (!items)
        raiseError(ErrorCode::NotACollection);
    Variant element;
    Flow result = Flow::Normal;
    while (items->next(element)) {
        tick();
        assignElement(std::move(element));
        const Flow flow = execBlock(s.body, f);
        if (flow == Flow::ExitFor)
            break;
        if (flow != Flow::Normal) {
            result = flow;
            break;
        }
    }
    // Only a loop that ran to the end or left by Exit For empties the variable; other exits keep
    // the last element.
    if (result == Flow::Normal)
        assignElement(Variant()); // the loop variable is Empty after a collection
    return result;
}

Flow Interpreter::execDo(const DoStmt &s, Frame &f)
{
    while (true) {
        tick();
        // The onError values make a failing test under Resume Next run the body when the test
        // comes first, and end the loop when it comes after the body, e.g. `Do While x()` with x
        // failing still runs the body once per round.
        if (s.test == DoStmt::Test::PreWhile && !evalCondition(*s.condition, f, true))
            break;
        if (s.test == DoStmt::Test::PreUntil && evalCondition(*s.condition, f, false))
            break;
        const Flow flow = execBlock(s.body, f);
        // Exit Do ends only this loop; other exits pass up to the enclosing statement.
        if (flow == Flow::ExitDo)
            break;
        if (flow != Flow::Normal)
            return flow;
        if (s.test == DoStmt::Test::PostWhile && !evalCondition(*s.condition, f, false))
            break;
        if (s.test == DoStmt::Test::PostUntil && evalCondition(*s.condition, f, true))
            break;
    }
    return Flow::Normal;
}

Flow Interpreter::execWhile(const WhileStmt &s, Frame &f)
{
    while (true) {
        tick();
        if (!evalCondition(*s.condition, f, true))
            break;
        const Flow flow = execBlock(s.body, f);
        // While has no Exit of its own, so any flow other than Normal, Exit Do included, passes up
        // to the enclosing loop or procedure.
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

// `With` needs an object (Nothing passes until a member is used). Under On
// Error Resume Next a failure here still runs the body, where each member
// use then fails on its own.
Flow Interpreter::execWith(const WithStmt &s, Frame &f)
{
    Variant object;
    try {
        object = eval(*s.object, f);
        if (!object.isObject())
            raiseError(ErrorCode::ObjectRequired);
    } catch (ScriptError &e) {
        resumeOrThrow(e, f);
        object = Variant();
    }
    // The object stays in place for the body's `.Member` uses and is popped by a destructor, so it
    // is removed even when the body throws.
    f.withObjects.push_back(std::move(object));
    struct Pop {
        Frame &f;
        ~Pop() { f.withObjects.pop_back(); }
    } pop{f};
    return execBlock(s.body, f);
}

void Interpreter::execDim(const DimStmt &s, Frame &f)
{
    for (const DimVar &v : s.vars) {
        const NameBinding::Kind kind = v.name->binding.kind;
        if (kind != NameBinding::Kind::Dynamic && !(v.isArray && !v.upperBounds.empty()))
            continue; // declared before the code ran
        Variant *target = nullptr;
        if (kind == NameBinding::Kind::Local) {
            target = f.varSlots[v.name->binding.slot];
        } else if (f.globalScope) {
            GlobalEntry &e = defineGlobal(v.name->name);
            e.kind = GlobalEntry::Kind::Variable;
            target = &e.value;
        } else {
            target = &f.dynamics()[v.name->lower];
        }
        Variant &slot = *target;
        // A variable that already holds an array is left alone. Each bound n gives n + 1 elements
        // from 0, e.g. `Dim a(3)` gives indices 0 to 3, and only arrays with bounds are fixed.
        if (v.isArray && !slot.isArray()) {
            std::vector<ArrayBound> bounds;
            for (qint32 upper : v.upperBounds)
                bounds.push_back({0, upper + 1});
            auto array = std::make_shared<VariantArray>(std::move(bounds));
            array->setFixed(!v.upperBounds.empty());
            slot = Variant::fromArray(std::move(array));
        }
    }
}

void Interpreter::execReDim(const ReDimStmt &s, Frame &f)
{
    // ReDim declares an undeclared name (also under Option Explicit).
    auto target = [&](const ReDimItem &item) {
        Variant *var = nullptr;
        if (item.target->kind == Expr::Kind::Name) {
            const bool explicitBefore = f.optionExplicit;
            // Option Explicit is switched off only for this lookup and restored on both the normal
            // path and the exception path.
            f.optionExplicit = false;
            try {
                var = variableFor(static_cast<const NameExpr &>(*item.target), f, true);
            } catch (...) {
                f.optionExplicit = explicitBefore;
                throw;
            }
            f.optionExplicit = explicitBefore;
        }
        if (!var)
            raiseError(ErrorCode::TypeMismatch);
        return var;
    };
    // ReDim checks a fixed array before its bounds; ReDim Preserve reads the
    // bounds first, and one that is no number is 5 there, as on Windows.
    auto upperBound = [&](const Expr &e) {
        const Variant value = eval(e, f);
        if (!s.preserve)
            return Coerce::toLong(value);
        try {
            return Coerce::toLong(value);
        } catch (const ScriptError &error) {
            if (error.number() == int(ErrorCode::TypeMismatch))
                raiseError(ErrorCode::InvalidCall);
            throw;
        }
    };
    for (const ReDimItem &item : s.items) {
        const Variant *before = target(item);
        // Without Preserve a fixed array raises before any bound is evaluated; with Preserve the
        // check comes after the bounds.
        if (!s.preserve && before->isArray() && before->asArray().isFixed())
            raiseError(ErrorCode::ArrayFixed);
        std::vector<ArrayBound> bounds;
        for (const ExprPtr &e : item.upperBounds) {
            const qint32 upper = upperBound(*e);
            // A bound of -1 is allowed and gives zero elements; anything lower raises.
            if (upper < -1)
                raiseError(ErrorCode::SubscriptOutOfRange);
            bounds.push_back({0, upper + 1});
        }
        Variant *var = target(item); // the bounds' code may have moved it
        if (var->isArray() && var->asArray().isFixed())
            raiseError(ErrorCode::ArrayFixed);
        // Preserve keeps elements only when the number of dimensions matches and every dimension
        // but the last keeps its size, e.g. a(2, 4) to a(2, 9) works, a(3, 4) raises; an empty
        // array or a non-array gets a new array.
        if (s.preserve && var->isArray() && var->asArray().dimensions() > 0) {
            const VariantArray &old = var->asArray();
            if (old.dimensions() != int(bounds.size()))
                raiseError(ErrorCode::SubscriptOutOfRange);
            for (size_t d = 0; d + 1 < bounds.size(); ++d) {
                if (old.bounds()[d].count != bounds[d].count)
                    raiseError(ErrorCode::SubscriptOutOfRange);
            }
            var->arrayForWrite().resize(std::move(bounds), true);
        } else {
            *var = Variant::fromArray(std::make_shared<VariantArray>(std::move(bounds)));
        }
    }
}

void Interpreter::execErase(const EraseStmt &s, Frame &f)
{
    Variant *var = variableFor(static_cast<const NameExpr &>(*s.target), f, false);
    if (!var || !var->isArray())
        raiseError(ErrorCode::TypeMismatch);
    // Erasing a fixed array keeps its size and empties each element; a dynamic array becomes an
    // empty array.
    if (var->asArray().isFixed()) {
        for (Variant &element : var->arrayForWrite().elements())
            element = Variant();
    } else {
        *var = Variant::fromArray(std::make_shared<VariantArray>());
    }
}

void Interpreter::execAssign(const AssignStmt &s, Frame &f)
{
    // Appending in place is tried only where the statement is marked for it; a false return falls
    // back to ordinary evaluation.
    if (s.appendsToTarget && appendInPlace(s, f))
        return;
    Variant value = eval(*s.value, f);
    // Objects, arrays and Set assignments go through assignTarget, as do names other than locals,
    // return values and fields.
    if (!s.isSet && s.target->kind == Expr::Kind::Name && !value.isObject() && !value.isArray()) {
        // The common `local = value`: straight into the slot.
        const NameBinding &b = static_cast<const NameExpr &>(*s.target).binding;
        if (b.kind == NameBinding::Kind::Local || b.kind == NameBinding::Kind::Return) {
            *f.varSlots[b.slot] = std::move(value);
            return;
        }
        if (b.kind == NameBinding::Kind::Field) {
            f.me->field(b.slot) = std::move(value);
            return;
        }
    }
    assignTarget(*s.target, value, s.isSet, f, true);
}

// `s = s & a & b` appends to s in place (amortised linear string building).
bool Interpreter::appendInPlace(const AssignStmt &s, Frame &f)
{
    const auto &name = static_cast<const NameExpr &>(*s.target);
    // The target is used as a plain name; if it does not hold a string, the ordinary path is
    // taken.
    Variant *var = variableFor(name, f, false);
    if (!var || !var->isString())
        return false;
    QVarLengthArray<const Expr *, 8> pieces;
    const Expr *e = s.value.get();
    // Walks down the left side of the concatenation, collecting right operands from last to first,
    // e.g. `s & a & b` parses as `(s & a) & b` and gives b then a; the leftmost operand is never
    // evaluated, as it stands for the target itself.
    while (e->kind == Expr::Kind::Binary && static_cast<const BinaryExpr *>(e)->op == BinaryOp::Concat) {
        pieces.push_back(static_cast<const BinaryExpr *>(e)->right.get());
        e = static_cast<const BinaryExpr *>(e)->left.get();
    }
    QVarLengthArray<Variant, 4> values;
    // Pieces are evaluated from left to right, the order ordinary evaluation would use.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        values.append(eval(**it, f));
    var = variableFor(name, f, false); // evaluation may have moved it
    // If evaluation left the variable missing or holding a non-string, the result is built by
    // ordinary concatenation from its current value.
    if (!var || !var->isString()) {
        Variant result = var ? *var : Variant();
        for (const Variant &v : values)
            result = Ops::concat(result, v);
        assignTarget(*s.target, result, false, f);
        return true;
    }
    // The final length is checked before anything is appended; non-string pieces are not counted
    // here, so the length is checked again after each append.
    qint64 total = var->asString().size();
    for (const Variant &v : values) {
        if (v.isString())
            total += v.asString().size();
    }
    if (total > kMaxStringLength)
        raiseError(ErrorCode::OutOfMemory);
    // Only the added characters, at two bytes each, count as newly made memory.
    memory::noteMade((total - var->asString().size()) * 2);
    QString &text = var->stringRef();
    for (const Variant &v : values) {
        // A value that digits.setFrom accepts is appended from its own text without building a
        // QString; other non-strings go through Coerce::toConcatString.
        IntegerText digits;
        if (v.isString())
            text.append(v.asString());
        else if (digits.setFrom(v))
            text.append(digits.view());
        else
            text.append(Coerce::toConcatString(v));
        if (text.size() > kMaxStringLength)
            raiseError(ErrorCode::OutOfMemory);
    }
    return true;
}

} // namespace vbs
