#pragma once

#include "vbscript/Ast.h"
#include "vbscript/Engine.h"
#include "vbscript/HostObject.h"
#include "vbscript/Limits.h"
#include "vbscript/ScriptObject.h"
#include "vbscript/builtins/Builtins.h"

#include <QElapsedTimer>
#include <QHash>
#include <QVarLengthArray>

#include <atomic>
#include <deque>
#include <memory>
#include <unordered_map>

namespace vbs {

class ErrObject;
struct InterpreterLink;

// A global name: a script variable, constant, procedure or class, a named
// object, or a built-in or host member found by lookup (cached here).
struct GlobalEntry {
    enum class Kind { Variable, Constant, Procedure, Class, Object, HostMember, Builtin, EngineBuiltin };
    Kind kind = Kind::Variable;
    QString name;
    Variant value;                      // Variable, Constant, Object; HostMember: the owner
    const Procedure *procedure = nullptr;
    const ClassDef *classDef = nullptr;
    const Builtin *builtin = nullptr;
    int engineBuiltin = -1;
    std::shared_ptr<const Program> program; // keeps procedures and classes alive
};

using DynamicLocals = std::unordered_map<QString, Variant>;

// The running state of one procedure call (or of top-level code).
struct Frame {
    const Procedure *proc = nullptr;
    Variant **varSlots = nullptr;
    ScriptObject *me = nullptr;
    bool resumeNext = false;
    bool optionExplicit = false;
    bool globalScope = true; // top-level code of addCode/ExecuteGlobal
    std::vector<Variant> withObjects;
    Frame *scopeOwner = nullptr; // Execute frames share their caller's locals
    std::unique_ptr<DynamicLocals> dynamicLocals;

    DynamicLocals &dynamics()
    {
        Frame &owner = scopeOwner ? *scopeOwner : *this;
        if (!owner.dynamicLocals)
            owner.dynamicLocals = std::make_unique<DynamicLocals>();
        return *owner.dynamicLocals;
    }
};

enum class Flow { Normal, ExitDo, ExitFor, ExitProcedure };

// Arguments of one call: where an argument is a plain variable, `refs`
// points at it (ByRef); otherwise at the evaluated value in `values`.
struct ArgPack {
    QVarLengthArray<Variant, 6> values;
    QVarLengthArray<Variant *, 6> refs;
    // Array elements passed ByRef are copied in and written back afterwards.
    struct ElementWriteBack {
        int arg;
        Variant *array;
        QVarLengthArray<qint32, 3> indices;
        Variant original;
    };
    QVarLengthArray<ElementWriteBack, 1> elementWriteBacks;
    int size() const { return int(refs.size()); }
};

// The variables of one procedure call: each slot is the call's own value,
// or the caller's variable it was bound to (a ByRef argument). Small
// procedures keep them on the C++ stack.
class ProcedureSlots
{
public:
    explicit ProcedureSlots(int count);
    ~ProcedureSlots();
    ProcedureSlots(const ProcedureSlots &) = delete;
    ProcedureSlots &operator=(const ProcedureSlots &) = delete;

    Variant &value(int slot) { return m_values[slot]; }
    void bind(int slot, Variant *variable) { m_slots[slot] = variable; }
    bool isBound(int slot) const { return m_slots[slot] != &m_values[slot]; }
    // Turns a bound slot into a copy of the variable's value (ByVal).
    void copyIn(int slot);
    Variant **pointers() { return m_slots; }
    // The call's own values (a bound slot's own value is Empty).
    std::span<const Variant> ownValues() const { return {m_values, size_t(m_count)}; }

private:
    static constexpr int kInline = 12;
    int m_count;
    Variant *m_values;
    Variant **m_slots;
    alignas(Variant) unsigned char m_inlineValues[kInline * sizeof(Variant)];
    Variant *m_inlineSlots[kInline];
    std::unique_ptr<Variant[]> m_heapValues;
    std::unique_ptr<Variant *[]> m_heapSlots;
};

// A running procedure's variables, linked innermost first, for the memory count.
struct ActiveLocals {
    const ProcedureSlots *locals;
    const Frame *frame;
    const ActiveLocals *outer;
};

class Interpreter
{
public:
    explicit Interpreter(Engine &engine);
    ~Interpreter();

    // Host side.
    void reset();
    void addObject(const QString &name, ObjectRef object, bool globalMembers);
    void addCode(const QString &source);
    Variant run(const QString &name, QList<Variant> &args);
    Variant evaluate(const QString &expression);
    void setMsgBoxHandler(Engine::MsgBoxHandler h) { m_msgBox = std::move(h); }
    void setInputBoxHandler(Engine::InputBoxHandler h) { m_inputBox = std::move(h); }
    void registerObjectFactory(const QString &progId, Engine::ObjectFactory factory);
    void setEventPump(Engine::EventPump pump, int intervalMs);
    void setMemoryBudget(qint64 bytes);
    qint64 memoryBudget() const { return m_memoryBudget; }
    // What the script holds now: its variables and everything they reach.
    qint64 heldMemory() const;
    void requestStop() { m_stopRequested.store(true, std::memory_order_relaxed); }
    bool stopRequested() const { return m_stopRequested.load(std::memory_order_relaxed); }
    bool isRunning() const { return m_entryDepth > 0; }

    // Used by ScriptObject, ErrObject and procedure references.
    Variant invokeScriptObject(ScriptObject &object, const QString &name, HostObject::Access access,
                               Args args, const Variant &value);
    void runTerminate(ScriptObject &object);
    Variant callProcedureWithValues(const Procedure &proc, ScriptObject *me, Args args);
    ObjectRef createObject(const QString &progId);
    ObjectRef errObject() const { return m_errObjectRef; }

    // The Err object's state.
    struct ErrState {
        qint32 number = 0;
        QString description;
        QString source;
        QString helpFile;
        qint32 helpContext = 0;
    };
    ErrState &err() { return m_err; }
    void setErr(const ScriptError &e);
    void clearErr() { m_err = ErrState(); }

private:
    friend class EntryGuard;
    friend class CallDepthGuard;

    // Programs and globals (Interpreter.cpp).
    void dropGlobals();
    void breakCycles();
    void loadProgram(std::shared_ptr<Program> program, Frame *localFrame);
    void hoist(const std::shared_ptr<Program> &program);
    GlobalEntry &defineGlobal(const QString &name);
    GlobalEntry *lookupGlobal(const QString &lower);
    GlobalEntry *globalFor(const NameExpr &n);

    // Statements (Interpreter.cpp).
    Flow execBlock(const Block &block, Frame &f);
    Flow exec(const Stmt &s, Frame &f);
    bool evalCondition(const Expr &e, Frame &f, bool onError);
    Flow execIf(const IfStmt &s, Frame &f);
    Flow execSelect(const SelectStmt &s, Frame &f);
    Flow execFor(const ForStmt &s, Frame &f);
    Flow execForEach(const ForEachStmt &s, Frame &f);
    Flow runUninitializedLoop(const Block &body, Frame &f, ScriptError &startError, ErrorCode errorAtEnd);
    Flow execDo(const DoStmt &s, Frame &f);
    Flow execWhile(const WhileStmt &s, Frame &f);
    Flow execWith(const WithStmt &s, Frame &f);
    void execReDim(const ReDimStmt &s, Frame &f);
    void execErase(const EraseStmt &s, Frame &f);
    void execDim(const DimStmt &s, Frame &f);
    void execAssign(const AssignStmt &s, Frame &f);
    bool appendInPlace(const AssignStmt &s, Frame &f);
    void handleStatementError(ScriptError &e, const Stmt &s, Frame &f);
    // Under On Error Resume Next the error goes into Err and the run goes on;
    // otherwise, and always for a stop, it is thrown on.
    void resumeOrThrow(const ScriptError &e, const Frame &f);

    // Expressions (InterpreterExpressions.cpp).
    Variant eval(const Expr &e, Frame &f);
    Variant evalName(const NameExpr &n, Frame &f);
    Variant evalBinary(const BinaryExpr &e, Frame &f);
    [[gnu::noinline]] Variant evalOperands(const BinaryExpr &e, Frame &f, const Variant *left, const Variant *right);
    Variant applyBinary(const BinaryExpr &e, const Variant &a, const Variant &b);
    Variant evalMember(const MemberExpr &e, Frame &f);
    Variant evalCall(const CallExpr &e, Frame &f, HostObject::Access access);
    Variant evalNew(const NewExpr &e, Frame &f);
    Variant evalMe(Frame &f);
    bool isHardTyped(const Expr &e);
    // A local variable, a field of Me or a literal: its value can be read in place.
    static const Variant *valueInPlace(const Expr &e, const Frame &f)
    {
        if (e.kind == Expr::Kind::Name) {
            const NameBinding &b = static_cast<const NameExpr &>(e).binding;
            if (b.kind == NameBinding::Kind::Local || b.kind == NameBinding::Kind::Return)
                return f.varSlots[b.slot];
            if (b.kind == NameBinding::Kind::Field)
                return &f.me->field(b.slot);
            return nullptr;
        }
        if (e.kind == Expr::Kind::Literal)
            return &static_cast<const LiteralExpr &>(e).value;
        return nullptr;
    }
    // What a name stands for in a frame.
    struct Resolved {
        enum class Kind { Variable, Entry, MeMember, Constant, None };
        Kind kind = Kind::None;
        Variant *variable = nullptr;
        GlobalEntry *entry = nullptr;
        const Variant *constant = nullptr;
    };
    Resolved resolveName(const NameExpr &n, Frame &f, bool create);
    Resolved resolveGlobal(GlobalEntry *e, const NameExpr &n, Frame &f, bool create, int fallbackSlot);
    Variant valueOfResolved(const Resolved &r, const NameExpr &n, Frame &f);
    // A variable a name stands for, or nullptr when it names something else.
    Variant *variableFor(const NameExpr &n, Frame &f, bool create);
    Variant objectOf(const MemberExpr &e, Frame &f);
    // The object of obj.member read in place when obj is a local variable
    // holding one (the call then keeps the object alive itself: *inPlace is
    // set), else evaluated into `storage`.
    const Variant &objectOf(const MemberExpr &e, Frame &f, Variant &storage, bool *inPlace);
    void evalArgs(const std::vector<ExprPtr> &args, Frame &f, ArgPack &pack);
    void writeBackElements(ArgPack &pack);
    // callerHoldsObject: `target` is the caller's own copy, which keeps the
    // object alive through the call (otherwise the call takes a reference).
    // `site`, where given, is the member expression being called (its name
    // is `member`): it remembers what the name was found to be.
    Variant callWithArgs(const Variant &target, const QString &member, HostObject::Access access,
                         ArgPack &pack, const Variant &value, const Frame *f, bool callerHoldsObject = false,
                         const MemberExpr *site = nullptr);
    Variant invokeTarget(const Expr &target, Frame &f, HostObject::Access access, ArgPack &pack,
                         const Variant &value);
    Variant invokeName(const NameExpr &n, Frame &f, HostObject::Access access, ArgPack &pack,
                       const Variant &value);
    Variant invokeHost(const ObjectRef &object, const QString &name, HostObject::Access access,
                       ArgPack &pack, const Variant &value, bool callerHoldsObject = false);
    Variant invokeMember(ScriptObject &object, const QString &lower, HostObject::Access access,
                         ArgPack &pack, const Variant &value, bool fromInside);
    Variant invokeMember(ScriptObject &object, const MemberLookup &found, HostObject::Access access,
                         ArgPack &pack, const Variant &value, bool fromInside);
    static MemberLookup findMember(const ClassDef &cls, const QString &lower);
    Variant indexOrDefault(const Variant &container, HostObject::Access access, ArgPack &pack,
                           const Variant &value, Variant *storage, const Frame *f);
    // Procedure calls (InterpreterProcedures.cpp).
    Variant callProcedure(const Procedure &proc, ScriptObject *me, ArgPack &pack);
    // Binds the arguments to the first parameters (ByRef or a copy).
    static void bindArguments(const Procedure &proc, ArgPack &pack, ProcedureSlots &locals);
    // A procedure without parameters.
    Variant callWithoutArguments(const Procedure &proc, ScriptObject *me);
    void callWithAssignedValue(const Procedure &proc, ScriptObject &object, ArgPack &pack, const Variant &value);
    static ScriptError wrongArgumentCount(const Procedure &proc);
    const Procedure *globalProcedure(const Expr &target);
    static bool passesArgumentsDirectly(const Procedure &proc, const std::vector<ExprPtr> &args,
                                        const Procedure *&checkedFor);
    Variant callProcedureDirectly(const Procedure &proc, const std::vector<ExprPtr> &args, Frame &f);
    Variant runProcedure(const Procedure &proc, ScriptObject *me, ProcedureSlots &locals);
    Variant callBuiltin(const Builtin &b, ArgPack &pack);
    Variant *plainVariable(const NameExpr &n, Frame &f);
    // valueIsTemporary: `value` is the caller's own temporary, which an
    // element assignment may move from.
    bool indexArrayVariable(const CallExpr &e, Frame &f, HostObject::Access access, const Variant &value,
                            Variant *result, bool valueIsTemporary = false);
    // Built-in calls (InterpreterBuiltinCalls.cpp).
    Variant callBuiltinByValue(const Builtin &b, const std::vector<ExprPtr> &args, Frame &f);
    Variant callBuiltinWithOne(const Builtin &b, const Expr &arg, Frame &f);
    const Variant *valueReadInPlace(const Expr &e, Frame &f);
    Variant elementOrAssign(Variant &array, qint32 index, HostObject::Access access, const Variant &value,
                            bool valueIsTemporary = false);
    void assignTo(Variant &slot, const Variant &value, bool isSet);
    void assignTarget(const Expr &target, const Variant &value, bool isSet, Frame &f, bool valueIsTemporary = false);
    static qint32 toIndex(const Variant &v);

    // Built-ins that need the interpreter (EngineBuiltins.cpp).
    static int findEngineBuiltin(const QString &lower);
    Variant callEngineBuiltin(int id, ArgPack &pack, Frame &f);
    Variant builtinExecute(const QString &code, Frame &f, bool global);
    Variant builtinEval(const QString &expression, Frame &f);
    Variant builtinGetRef(const QString &name);

    // Run control.
    void tick()
    {
        if (stopRequested())
            throwStopped();
        if (memory::madeBytes >= m_nextMemoryCount)
            countMemory();
        if (++m_ticks >= 32) {
            m_ticks = 0;
            pumpIfDue();
        }
    }
    [[noreturn]] void throwStopped();
    // Counts what the script holds: 7 "Out of memory" past the budget.
    void countMemory();
    void pumpIfDue();

    Engine &m_engine;
    std::shared_ptr<InterpreterLink> m_link;
    std::vector<std::shared_ptr<Program>> m_programs;
    std::deque<GlobalEntry> m_entryStore;
    QHash<QString, GlobalEntry *> m_globals;
    quint64 m_generation = 1;
    struct NamedObject {
        QString lower;
        ObjectRef object;
        bool globalMembers;
    };
    std::vector<NamedObject> m_namedObjects;
    QHash<QString, Engine::ObjectFactory> m_factories;
    Engine::MsgBoxHandler m_msgBox;
    Engine::InputBoxHandler m_inputBox;
    Engine::EventPump m_pump;
    int m_pumpIntervalMs = 20;
    qint64 m_nextPumpAt = 0;
    bool m_inPump = false;
    QElapsedTimer m_clock;
    std::atomic<bool> m_stopRequested{false};
    int m_ticks = 0;
    int m_entryDepth = 0;
    int m_callDepth = 0;
    const char *m_stackBase = nullptr;
    bool m_optionExplicitTop = false;
    qint64 m_memoryBudget = kDefaultMemoryBudgetBytes;
    qint64 m_nextMemoryCount = 0; // when memory::madeBytes reaches it
    const ActiveLocals *m_activeLocals = nullptr;
    BuiltinState m_builtinState;
    ErrState m_err;
    ObjectRef m_errObjectRef;
};

// Counts nested calls (procedures, Execute, Eval): too deep, or too much of
// the C++ stack used, raises 28 "Out of stack space".
class CallDepthGuard
{
public:
    explicit CallDepthGuard(Interpreter &i);
    ~CallDepthGuard() { --m_i.m_callDepth; }

private:
    Interpreter &m_i;
};

// Marks the outermost entry into the interpreter (stack base, stop flag).
class EntryGuard
{
public:
    explicit EntryGuard(Interpreter &i);
    ~EntryGuard();

private:
    Interpreter &m_i;
};

} // namespace vbs
