/*
 * Evaluates parsed VBScript expressions against a Frame and dispatches every kind of call, read
 * and assignment they contain. Names resolve through the binding the parser recorded or, for code
 * run by Execute or Eval, through a search of locals, Me and globals; the result then goes to a
 * variable slot, a script procedure, a builtin, a script object member or a host object. Arguments
 * travel in an ArgPack whose refs point either at caller variables (ByRef) or at the pack's own
 * value slots. Array elements passed as arguments are copied in, and writeBackElements must run
 * after the call to store any that changed. Fast paths for Integer/Long arithmetic, array
 * indexing, field reads and direct procedure calls sit in front of the general machinery and fall
 * back to it whenever their conditions fail.
 */
#include "vbscript/Interpreter.h"

#include "vbscript/Coerce.h"
#include "vbscript/Limits.h"
#include "vbscript/Operators.h"
#include "vbscript/ScriptObject.h"

namespace vbs {

using Access = HostObject::Access;

namespace {

// Let and Set are the two assignment accesses; Get and Call read or run a target.
bool isAssignment(Access a) { return a == Access::Let || a == Access::Set; }

// Whether a host left an argument as it was (no write-back needed).
bool sameStorage(const Variant &a, const Variant &b)
{
    // Differing types always count as changed. Strings are unchanged only when both share one
    // buffer of the same length, and arrays and objects only when they are the same instance, so a
    // host that writes an equal but new string still causes a write-back. Scalars compare by
    // value, and any type not listed counts as changed.
    if (a.type() != b.type())
        return false;
    if (a.isString())
        return a.asString().constData() == b.asString().constData() && a.asString().size() == b.asString().size();
    if (a.isArray())
        return a.arrayRef() == b.arrayRef();
    if (a.isObject())
        return a.asObject() == b.asObject();
    switch (a.type()) {
    case VarType::Empty:
    case VarType::Null: return true;
    case VarType::Boolean: return a.asBool() == b.asBool();
    case VarType::Byte: return a.asByte() == b.asByte();
    case VarType::Integer: return a.asInteger() == b.asInteger();
    case VarType::Long: return a.asLong() == b.asLong();
    case VarType::Single: return a.asSingle() == b.asSingle();
    case VarType::Double: return a.asDouble() == b.asDouble();
    case VarType::Currency: return a.asCurrencyScaled() == b.asCurrencyScaled();
    case VarType::Date: return a.asDateSerial() == b.asDateSerial();
    case VarType::Error: return a.asErrorCode() == b.asErrorCode();
    default: return false;
    }
}

// Errors from objects may carry HRESULTs: map them to the numbers scripts see.
void normalizeHostError(ScriptError &e)
{
    const qint32 mapped = errorNumberFromHResult(e.number());
    // Only a changed number rebuilds the error. Rebuilding drops the position, so line and column
    // are saved first and restored only when a line is known (line > 0).
    if (mapped != e.number()) {
        const int line = e.line(), column = e.column();
        e = ScriptError(mapped, e.description(), e.source());
        if (line > 0)
            e.setPosition(line, column);
    }
}

} // namespace

// ---- expressions -------------------------------------------------------------------

Variant Interpreter::eval(const Expr &e, Frame &f)
{
    // Each case static_casts the node by its kind, so kind and concrete node type must agree.
    switch (e.kind) {
    case Expr::Kind::Literal:
        return static_cast<const LiteralExpr &>(e).value;
    case Expr::Kind::Name:
        return evalName(static_cast<const NameExpr &>(e), f);
    case Expr::Kind::Member:
        return evalMember(static_cast<const MemberExpr &>(e), f);
    case Expr::Kind::Call:
        return evalCall(static_cast<const CallExpr &>(e), f, Access::Get);
    case Expr::Kind::Unary: {
        const auto &u = static_cast<const UnaryExpr &>(e);
        const Variant operand = eval(*u.operand, f);
        switch (u.op) {
        case UnaryOp::Negate: return Ops::negate(operand);
        case UnaryOp::Not: return Ops::logicalNot(operand);
        // Unary plus returns the operand unchanged, with no numeric conversion.
        case UnaryOp::Plus: return operand;
        }
        return operand;
    }
    case Expr::Kind::Binary:
        return evalBinary(static_cast<const BinaryExpr &>(e), f);
    case Expr::Kind::New:
        return evalNew(static_cast<const NewExpr &>(e), f);
    case Expr::Kind::Me:
        return evalMe(f);
    case Expr::Kind::Paren:
        return eval(*static_cast<const ParenExpr &>(e).inner, f);
    case Expr::Kind::Missing:
        // A Missing node evaluates to an Error-typed value holding kMissingArgument, not to Empty.
        return Variant::fromError(kMissingArgument);
    }
    return Variant();
}

bool Interpreter::isHardTyped(const Expr &e)
{
    // Literals and names bound to constants count as hard typed. A global counts only when its
    // binding cache already points at a Constant entry, so an uncached global is treated as not
    // hard typed.
    if (e.kind == Expr::Kind::Literal)
        return true;
    if (e.kind == Expr::Kind::Name) {
        const auto &n = static_cast<const NameExpr &>(e);
        if (n.binding.kind == NameBinding::Kind::Constant)
            return true;
        if (n.binding.kind == NameBinding::Kind::Global && n.binding.cached)
            return n.binding.cached->kind == GlobalEntry::Kind::Constant;
    }
    return false;
}


static bool bothIntegers(const Variant &a, const Variant &b)
{
    const VarType ta = a.type();
    const VarType tb = b.type();
    return (ta == VarType::Integer || ta == VarType::Long) && (tb == VarType::Integer || tb == VarType::Long);
}

// Reads any non-Integer value as Long, so callers must check bothIntegers first.
static qint32 integerValue(const Variant &v)
{
    return v.type() == VarType::Integer ? v.asInteger() : v.asLong();
}

// Integer or Long operands, the most common case in loops: the same results
// as the general operators (Integer -> Long -> Double on overflow), without
// their conversions. Returns false for operators it leaves to them.
[[gnu::always_inline]] static inline bool integerOperation(BinaryOp op, const Variant &a, const Variant &b,
                                                           Variant &result)
{
    // Both operands are widened to 64 bits so Add, Subtract and Multiply of two 32-bit values
    // cannot overflow here; fit then picks the result type.
    const qint64 x = integerValue(a);
    const qint64 y = integerValue(b);
    const bool integerTyped = a.type() == VarType::Integer && b.type() == VarType::Integer;
    auto fit = [&](qint64 v) {
        // The result stays Integer only when both operands were Integer and it fits 16 bits.
        // Integer 30000 + Integer 30000 = 60000 leaves the range and becomes a Long, and Integer 5
        // + Long 3 gives Long 8 even though 8 would fit.
        if (integerTyped && v >= -32768 && v <= 32767)
            return Variant::fromInteger(qint16(v));
        return Variant(v); // Long, or Double beyond the Long range
    };
    switch (op) {
    case BinaryOp::Add: result = fit(x + y); return true;
    case BinaryOp::Subtract: result = fit(x - y); return true;
    case BinaryOp::Multiply: result = fit(x * y); return true;
    case BinaryOp::Mod:
        // Division by zero is left to Ops::modulo.
        if (y == 0)
            return false;
        // x Mod -1 is always 0. Answering it directly also avoids -2147483648 % -1, which
        // overflows qint32 and is undefined in C++. Otherwise C++ % truncates toward zero, so -7
        // Mod 3 gives -1, taking the sign of the dividend.
        result = fit(y == -1 ? 0 : qint32(x) % qint32(y));
        return true;
    case BinaryOp::Equal: result = Variant(x == y); return true;
    case BinaryOp::NotEqual: result = Variant(x != y); return true;
    case BinaryOp::Less: result = Variant(x < y); return true;
    case BinaryOp::LessEqual: result = Variant(x <= y); return true;
    case BinaryOp::Greater: result = Variant(x > y); return true;
    case BinaryOp::GreaterEqual: result = Variant(x >= y); return true;
    // Every other operator, such as Concat or Is, returns false and leaves result untouched.
    default: return false;
    }
}

Variant Interpreter::evalBinary(const BinaryExpr &e, Frame &f)
{
    // Whole numbers read in place, the most common case in loops, stay in
    // this small function; everything else goes to evalOperands.
    Variant result;
    // The right operand is looked up first. The left one is tried only when the right one is in
    // place; otherwise both are left for evalOperands to evaluate in source order.
    const Variant *right = valueInPlace(*e.right, f);
    const Variant *left = right ? valueInPlace(*e.left, f) : nullptr;
    // Falls back when either side is not in place, either is not Integer/Long, or the operator is
    // not handled. The pointers already found are passed on so they are not looked up again.
    if (!left || !bothIntegers(*left, *right) || !integerOperation(e.op, *left, *right, result))
        result = evalOperands(e, f, left, right);
    return result;
}

// Operands are read in place where that cannot change the result: the
// right one always (nothing runs between reading it and the operator), the
// left one only when the right one cannot run code that changes it.
Variant Interpreter::evalOperands(const BinaryExpr &e, Frame &f, const Variant *left, const Variant *right)
{
    // There are three cases: both operands in place; only the right one in place, so only the left
    // is evaluated; or neither, where left is evaluated before right.
    if (right) {
        if (left)
            return applyBinary(e, *left, *right);
        const Variant leftValue = eval(*e.left, f);
        return applyBinary(e, leftValue, *right);
    }
    const Variant leftValue = eval(*e.left, f);
    const Variant rightValue = eval(*e.right, f);
    return applyBinary(e, leftValue, rightValue);
}

Variant Interpreter::applyBinary(const BinaryExpr &e, const Variant &a, const Variant &b)
{
    // Repeats the integer fast path for values that reached here through eval, such as call
    // results or nested expressions.
    if (bothIntegers(a, b)) {
        Variant result;
        if (integerOperation(e.op, a, b, result))
            return result;
    }
    switch (e.op) {
    case BinaryOp::Add: return Ops::add(a, b);
    case BinaryOp::Subtract: return Ops::subtract(a, b);
    case BinaryOp::Mod: return Ops::modulo(a, b);
    case BinaryOp::Concat: return Ops::concat(a, b);
    // Is compares object identity and yields a Boolean.
    case BinaryOp::Is: return Variant(Ops::sameObject(a, b));
    case BinaryOp::Equal:
    case BinaryOp::NotEqual:
    case BinaryOp::Less:
    case BinaryOp::LessEqual:
    case BinaryOp::Greater:
    case BinaryOp::GreaterEqual:
        // Each operand is paired with whether its expression is a literal or constant, so
        // Ops::compareOp can treat those differently from variable values.
        return Ops::compareOp(e.op, {a, isHardTyped(*e.left)}, {b, isHardTyped(*e.right)});
    default:
        return Ops::apply(e.op, a, b);
    }
}

// ---- names -------------------------------------------------------------------------

Interpreter::Resolved Interpreter::resolveGlobal(GlobalEntry *e, const NameExpr &n, Frame &f, bool create,
                                                 int fallbackSlot)
{
    // A default Resolved has kind None.
    Resolved r;
    if (e) {
        // A Variable entry resolves to its value slot so it can be read and written directly.
        // Every other entry kind is returned as Entry, for invokeName to dispatch on.
        if (e->kind == GlobalEntry::Kind::Variable) {
            r.kind = Resolved::Kind::Variable;
            r.variable = &e->value;
        } else {
            r.kind = Resolved::Kind::Entry;
            r.entry = e;
        }
        return r;
    }
    // Under Option Explicit an unknown name is an error, even when it would otherwise be created.
    if (f.optionExplicit)
        raiseError(ErrorCode::VariableUndefined);
    // fallbackSlot is a frame slot recorded in the binding. It is used only when no global entry
    // exists.
    if (fallbackSlot >= 0) {
        r.kind = Resolved::Kind::Variable;
        r.variable = f.varSlots[fallbackSlot];
        return r;
    }
    // Reads of unknown names return None, which valueOfResolved turns into Empty.
    if (!create)
        return r;
    r.kind = Resolved::Kind::Variable;
    // At global scope this creates a global variable under the name as written. Inside a procedure
    // it creates a dynamic local keyed by the lowercase name, so later dynamic lookups in the same
    // frame find it.
    if (f.globalScope) {
        GlobalEntry &g = defineGlobal(n.name);
        g.kind = GlobalEntry::Kind::Variable;
        r.variable = &g.value;
    } else {
        r.variable = &f.dynamics()[n.lower];
    }
    return r;
}

Interpreter::Resolved Interpreter::resolveName(const NameExpr &n, Frame &f, bool create)
{
    const NameBinding &b = n.binding;
    Resolved r;
    // Statically bound kinds resolve without searching. Local and Return read the frame slot,
    // Field reads Me's field slot, and Constant takes the value stored in the binding. Member
    // becomes MeMember, leaving the call itself to invokeMember.
    switch (b.kind) {
    case NameBinding::Kind::Local:
    case NameBinding::Kind::Return:
        r.kind = Resolved::Kind::Variable;
        r.variable = f.varSlots[b.slot];
        return r;
    case NameBinding::Kind::Field:
        r.kind = Resolved::Kind::Variable;
        r.variable = &f.me->field(b.slot);
        return r;
    case NameBinding::Kind::Constant:
        r.kind = Resolved::Kind::Constant;
        r.constant = &b.constant;
        return r;
    case NameBinding::Kind::Member:
        r.kind = Resolved::Kind::MeMember;
        return r;
    case NameBinding::Kind::Global:
        // Global bindings go through globalFor, with the binding's fallback slot.
        return resolveGlobal(globalFor(n), n, f, create, b.fallbackSlot);
    case NameBinding::Kind::Dynamic:
        break;
    }
    // Code run by Execute or Eval: search the running procedure by name.
    if (f.proc) {
        // A Function's own name is its return-value slot, when the procedure has one (returnSlot
        // >= 0).
        if (f.proc->returnSlot >= 0 && n.lower == f.proc->lower) {
            r.kind = Resolved::Kind::Variable;
            r.variable = f.varSlots[f.proc->returnSlot];
            return r;
        }
        if (const auto it = f.proc->localSlots.constFind(n.lower); it != f.proc->localSlots.constEnd()) {
            r.kind = Resolved::Kind::Variable;
            r.variable = f.varSlots[*it];
            return r;
        }
    }
    // Fields of Me are searched next, then its other members, so both shadow same-named dynamic
    // locals and globals.
    if (f.me) {
        const ClassDef &cls = f.me->classDef();
        if (const auto it = cls.fieldIndex.constFind(n.lower); it != cls.fieldIndex.constEnd()) {
            r.kind = Resolved::Kind::Variable;
            r.variable = &f.me->field(*it);
            return r;
        }
        if (cls.members.contains(n.lower)) {
            r.kind = Resolved::Kind::MeMember;
            return r;
        }
    }
    // Dynamic locals exist only in procedure frames; at global scope a created name is a global
    // instead.
    if (!f.globalScope) {
        DynamicLocals &locals = f.dynamics();
        if (const auto it = locals.find(n.lower); it != locals.end()) {
            r.kind = Resolved::Kind::Variable;
            r.variable = &it->second;
            return r;
        }
    }
    // Globals are searched last, by lowercase name and with no fallback slot.
    return resolveGlobal(lookupGlobal(n.lower), n, f, create, -1);
}

Variant *Interpreter::variableFor(const NameExpr &n, Frame &f, bool create)
{
    const Resolved r = resolveName(n, f, create);
    // Only a Variable result yields a pointer. Constants, members, entries and None all give
    // nullptr.
    return r.kind == Resolved::Kind::Variable ? r.variable : nullptr;
}

Variant Interpreter::valueOfResolved(const Resolved &r, const NameExpr &n, Frame &f)
{
    switch (r.kind) {
    case Resolved::Kind::Variable: return *r.variable;
    case Resolved::Kind::Constant: return *r.constant;
    case Resolved::Kind::None: return Variant();
    default: {
        // Entries and Me members are invoked as a Get with no arguments, so a bare procedure name
        // runs the procedure and yields its result.
        ArgPack none;
        return invokeName(n, f, Access::Get, none, Variant());
    }
    }
}

Variant Interpreter::evalName(const NameExpr &n, Frame &f)
{
    const NameBinding &b = n.binding;
    // These are the same fast cases as in resolveName, read without building a Resolved.
    if (b.kind == NameBinding::Kind::Local || b.kind == NameBinding::Kind::Return)
        return *f.varSlots[b.slot];
    if (b.kind == NameBinding::Kind::Field)
        return f.me->field(b.slot);
    return valueOfResolved(resolveName(n, f, false), n, f);
}

Variant Interpreter::invokeName(const NameExpr &n, Frame &f, Access access, ArgPack &pack, const Variant &value)
{
    // Inside a Function, F(args) and Call F call F again; bare F is the return value.
    if (n.binding.kind == NameBinding::Kind::Return && !isAssignment(access)
        && (pack.size() > 0 || access == Access::Call))
        return callProcedure(*f.proc, f.me, pack);
    // Assignments and Call create an unknown name, so X = 1 on a new name finds a slot; plain
    // reads do not create one.
    const Resolved r = resolveName(n, f, isAssignment(access) || access == Access::Call);
    switch (r.kind) {
    case Resolved::Kind::Variable: {
        Variant &var = *r.variable;
        // With arguments, the variable is indexed or its object's default member is called. The
        // variable is passed as storage, so an assignment to an element writes into it.
        if (pack.size() > 0)
            return indexOrDefault(var, access, pack, value, &var, &f);
        if (isAssignment(access)) {
            assignTo(var, value, access == Access::Set);
            return Variant();
        }
        if (access == Access::Call) {
            // Call on an object variable invokes its default member (empty name); any other value
            // raises TypeMismatch.
            if (var.isObject())
                return callWithArgs(var, QString(), access, pack, value, &f);
            raiseError(ErrorCode::TypeMismatch);
        }
        return var;
    }
    case Resolved::Kind::Constant:
        if (isAssignment(access))
            raiseError(ErrorCode::IllegalAssignment);
        if (pack.size() > 0)
            return indexOrDefault(*r.constant, access, pack, value, nullptr, &f);
        return *r.constant;
    case Resolved::Kind::MeMember:
        // Members of Me are invoked with fromInside true, so private members are reachable.
        return invokeMember(*f.me, n.lower, access, pack, value, true);
    case Resolved::Kind::None:
        raiseError(ErrorCode::TypeMismatch);
    case Resolved::Kind::Entry:
        break;
    }
    // Only Entry results from resolveGlobal reach this point.
    GlobalEntry &e = *r.entry;
    switch (e.kind) {
    case GlobalEntry::Kind::Procedure:
        if (isAssignment(access)) {
            // `S = 1` for a Sub runs S (as Windows does); a Function's name takes no value.
            if (e.procedure->kind != Procedure::Kind::Sub)
                raiseError(ErrorCode::IllegalAssignment);
            callProcedure(*e.procedure, nullptr, pack);
            return Variant();
        }
        return callProcedure(*e.procedure, nullptr, pack);
    case GlobalEntry::Kind::Builtin:
        if (isAssignment(access))
            raiseError(ErrorCode::IllegalAssignment);
        // Builtins flagged refusedAsStatement raise UnsupportedAutomationType when used with Call.
        if (access == Access::Call && e.builtin->refusedAsStatement)
            raiseError(ErrorCode::UnsupportedAutomationType);
        return callBuiltin(*e.builtin, pack);
    case GlobalEntry::Kind::EngineBuiltin:
        if (isAssignment(access))
            raiseError(ErrorCode::IllegalAssignment);
        // Engine builtins receive the frame, unlike plain builtins.
        return callEngineBuiltin(e.engineBuiltin, pack, f);
    case GlobalEntry::Kind::HostMember:
        // A host member entry holds its host object in value and is invoked by the name as
        // written, not lowercased.
        return invokeHost(e.value.asObject(), n.name, access, pack, value);
    case GlobalEntry::Kind::Object:
    case GlobalEntry::Kind::Constant:
        // A named object or constant cannot be assigned as a whole. With arguments or Call, it is
        // indexed or its default member is called, passing no storage variable.
        if (isAssignment(access) && pack.size() == 0)
            raiseError(ErrorCode::IllegalAssignment);
        if (pack.size() > 0 || access == Access::Call)
            return indexOrDefault(e.value, access, pack, value, nullptr, &f);
        return e.value;
    case GlobalEntry::Kind::Class:
    case GlobalEntry::Kind::Variable:
        break;
    }
    // Class names, and any kind not handled above, cannot be invoked.
    raiseError(ErrorCode::TypeMismatch);
}

// ---- members, calls and indexing -----------------------------------------------

Variant Interpreter::objectOf(const MemberExpr &e, Frame &f)
{
    Variant object;
    // Without an object expression (.Name inside With), the innermost With object is used; with no
    // With open, this raises InvalidReference.
    if (e.object) {
        object = eval(*e.object, f);
    } else {
        if (f.withObjects.empty())
            raiseError(ErrorCode::InvalidReference);
        object = f.withObjects.back();
    }
    // Nothing has object type but no instance, so both cases raise ObjectRequired.
    if (!object.isObject() || object.isNothing()) // a member of Nothing too
        raiseError(ErrorCode::ObjectRequired);
    return object;
}

const Variant &Interpreter::objectOf(const MemberExpr &e, Frame &f, Variant &storage, bool *inPlace)
{
    if (e.object) {
        // Reading in place avoids copying the Variant. inPlace tells the caller the object still
        // lives in a variable the call could release, so invokeHost keeps its own reference.
        // Anything that is not a live object in place goes through the general overload, which
        // evaluates the expression and raises the errors.
        const Variant *local = valueInPlace(*e.object, f);
        if (local && local->isObject() && !local->isNothing()) {
            *inPlace = true;
            return *local;
        }
    }
    *inPlace = false;
    storage = objectOf(e, f);
    return storage;
}

Variant Interpreter::evalMember(const MemberExpr &e, Frame &f)
{
    Variant storage;
    bool inPlace = false;
    const Variant &object = objectOf(e, f, storage, &inPlace);
    // obj.Name read from a script object, the most common member use: a
    // field, or a procedure without parameters, reached without the general
    // call machinery (anything else, also what fails, goes through it).
    if (ScriptObject *script = object.asObject()->asScriptObject()) {
        const ClassDef &cls = script->classDef();
        // The lookup is cached per expression and keyed by the class, so it is redone only when an
        // object of another class reaches this site.
        if (e.lookup.cls != &cls)
            e.lookup = findMember(cls, e.lower);
        // Code running in a method of the same class sees private fields and members.
        const bool inside = f.me && &f.me->classDef() == &cls;
        if (e.lookup.field >= 0 && (inside || cls.fields[size_t(e.lookup.field)].isPublic))
            return script->field(e.lookup.field);
        const ClassMember *member = e.lookup.member;
        // Only a getter with no parameters takes this path. Everything else, including access
        // failures, goes through callWithArgs, which raises the error.
        if (member && member->get && (inside || member->isPublic) && member->get->params.empty())
            return callWithoutArguments(*member->get, script);
    }
    ArgPack none;
    // The object is held by the caller only when it was copied into storage; an in-place object is
    // passed with callerHoldsObject false.
    return callWithArgs(object, e.name, Access::Get, none, Variant(), &f, !inPlace, &e);
}

// Built-in functions never write to their arguments: they get plain values,
// without the ByRef bookkeeping script procedures and host members need.
// The variable a name stands for, where finding it runs no code and the
// name cannot mean a call (a Function's own name can: it is left out).
Variant *Interpreter::plainVariable(const NameExpr &n, Frame &f)
{
    const NameBinding &b = n.binding;
    switch (b.kind) {
    case NameBinding::Kind::Local:
        return f.varSlots[b.slot];
    case NameBinding::Kind::Field:
        return &f.me->field(b.slot);
    case NameBinding::Kind::Global: {
        // Only Variable entries qualify; procedures, constants and other entries give nullptr.
        GlobalEntry *g = globalFor(n);
        return g && g->kind == GlobalEntry::Kind::Variable ? &g->value : nullptr;
    }
    default:
        return nullptr;
    }
}

// a(i, j) on a variable holding an array, read or assigned without the
// general call machinery. Returns false (having evaluated nothing) when the
// name is not such a variable.
bool Interpreter::indexArrayVariable(const CallExpr &e, Frame &f, Access access, const Variant &value,
                                     Variant *result, bool valueIsTemporary)
{
    // Only a name with at least one argument qualifies; a() and non-name targets use the general
    // path.
    if (e.target->kind != Expr::Kind::Name || e.args.empty())
        return false;
    const auto &n = static_cast<const NameExpr &>(*e.target);
    Variant *var = plainVariable(n, f);
    // Returns before any argument is evaluated, so the caller can still evaluate them itself.
    if (!var || !var->isArray())
        return false;
    const int count = int(e.args.size());
    Variant firstIndex;
    if (count == 1) {
        // The common a(i) needs no argument pack.
        if (const Variant *index = valueInPlace(*e.args[0], f)) {
            *result = elementOrAssign(*var, toIndex(*index), access, value, valueIsTemporary);
            return true;
        }
        // An index that cannot be read in place is evaluated, and the variable is then fetched
        // again.
        firstIndex = eval(*e.args[0], f);
        var = plainVariable(n, f); // the index expression may have changed it
        if (var && var->isArray()) {
            *result = elementOrAssign(*var, toIndex(firstIndex), access, value, valueIsTemporary);
            return true;
        }
    }
    // Reached with several indices, or with one index whose variable stopped being an array. All
    // indices are evaluated once into a pack whose refs point at its own values, so no variable is
    // passed ByRef.
    ArgPack pack;
    pack.values.resize(count);
    pack.refs.resize(count);
    for (int i = 0; i < count; ++i) {
        // The single index already evaluated is reused, not evaluated a second time.
        pack.values[i] = count == 1 ? firstIndex : eval(*e.args[size_t(i)], f);
        pack.refs[i] = &pack.values[i];
    }
    if (count != 1)
        var = plainVariable(n, f); // an index expression may have changed it
    // If the name no longer maps to a plain variable, the general path runs with the pack already
    // evaluated, so no argument is evaluated twice.
    if (!var) {
        *result = invokeTarget(n, f, access, pack, value);
        return true;
    }
    *result = indexOrDefault(*var, access, pack, value, var, &f);
    return true;
}

Variant Interpreter::evalCall(const CallExpr &e, Frame &f, Access access)
{
    // Set only for a global name bound to a script Procedure.
    const Procedure *procedure = nullptr; // a script procedure called by its global name
    if (e.target->kind == Expr::Kind::Name) {
        const auto &n = static_cast<const NameExpr &>(*e.target);
        if (n.binding.kind == NameBinding::Kind::Global) {
            const GlobalEntry *g = globalFor(n);
            // Builtins never write their arguments, so they get values straight from the
            // expressions without an ArgPack.
            if (g && g->kind == GlobalEntry::Kind::Builtin)
                return callBuiltinByValue(*g->builtin, e.args, f);
            if (g && g->kind == GlobalEntry::Kind::Procedure) {
                procedure = g->procedure;
                // passesArgumentsDirectly decides, caching its answer in passesDirectlyTo (written
                // through const_cast), whether the procedure can take its arguments straight from
                // the expressions.
                if (passesArgumentsDirectly(*procedure, e.args, const_cast<CallExpr &>(e).passesDirectlyTo))
                    return callProcedureDirectly(*procedure, e.args, f);
            }
        }
        Variant element;
        // The array fast path is skipped for procedure names. When indexArrayVariable returns
        // false it has evaluated nothing, so the arguments below are evaluated only once.
        if (!procedure && indexArrayVariable(e, f, access, Variant(), &element))
            return element;
    }
    ArgPack pack;
    // For every remaining path, the arguments are evaluated here, before the target is dispatched.
    evalArgs(e.args, f, pack);
    if (e.target->kind == Expr::Kind::Name && f.proc && f.proc->returnSlot >= 0) {
        // F() inside F (also from Eval) is a recursive call, not the return value.
        const auto &n = static_cast<const NameExpr &>(*e.target);
        // A Dynamic binding covers code run by Execute or Eval inside the Function, matched by the
        // lowercase procedure name.
        const bool self = n.binding.kind == NameBinding::Kind::Return
            || (n.binding.kind == NameBinding::Kind::Dynamic && n.lower == f.proc->lower);
        if (self)
            return callProcedure(*f.proc, f.me, pack);
    }
    if (procedure) {
        Variant result = callProcedure(*procedure, nullptr, pack);
        // After a script procedure returns, array elements passed ByRef are copied back.
        writeBackElements(pack);
        return result;
    }
    // Only with no arguments; with arguments the name goes through invokeTarget.
    if (e.args.empty() && e.target->kind == Expr::Kind::Name) {
        // o() on a variable holding an object calls its default member.
        const Variant *var = variableFor(static_cast<const NameExpr &>(*e.target), f, false);
        if (var && var->isObject())
            return callWithArgs(*var, QString(), access, pack, Variant(), &f);
    }
    Variant result = invokeTarget(*e.target, f, access, pack, Variant());
    writeBackElements(pack);
    return result;
}

void Interpreter::evalArgs(const std::vector<ExprPtr> &args, Frame &f, ArgPack &pack)
{
    // refs[i] points at a caller variable for ByRef passing, or at values[i] for a computed value;
    // callees write through refs. Both vectors are sized before any pointer into values is taken,
    // so those pointers stay valid.
    const int n = int(args.size());
    pack.values.resize(n);
    pack.refs.resize(n);
    for (int i = 0; i < n; ++i) {
        const Expr &a = *args[i];
        pack.refs[i] = &pack.values[i];
        if (a.kind == Expr::Kind::Name) {
            const auto &name = static_cast<const NameExpr &>(a);
            // A local variable is passed by its slot directly.
            if (name.binding.kind == NameBinding::Kind::Local) {
                pack.refs[i] = f.varSlots[name.binding.slot];
                continue;
            }
            // Other names resolve with create true, so passing an undeclared name creates it
            // (unless Option Explicit raises) and the callee can assign to it. Constants,
            // procedures and other non-variables are passed as their value.
            const Resolved r = resolveName(name, f, true);
            if (r.kind == Resolved::Kind::Variable)
                pack.refs[i] = r.variable;
            else
                pack.values[i] = valueOfResolved(r, name, f);
            continue;
        }
        if (a.kind == Expr::Kind::Call) {
            // An array element passed ByRef: copied in, written back after the call.
            const auto &call = static_cast<const CallExpr &>(a);
            if (call.target->kind == Expr::Kind::Name) {
                const auto &name = static_cast<const NameExpr &>(*call.target);
                // Inside a Function, F(i) bound as Return is a recursive call, not an element, so
                // it is left to eval.
                const bool recursive = name.binding.kind == NameBinding::Kind::Return;
                Variant *var = recursive ? nullptr : variableFor(name, f, false);
                if (var && var->isArray()) {
                    ArgPack::ElementWriteBack wb{i, var, {}, {}};
                    // The indices are evaluated before the element is read. The variable is then
                    // looked up again, because an index expression may have changed it.
                    for (const ExprPtr &index : call.args)
                        wb.indices.append(toIndex(eval(*index, f)));
                    var = variableFor(name, f, false);
                    if (!var || !var->isArray())
                        raiseError(ErrorCode::TypeMismatch);
                    const qint64 offset = var->asArray().offsetOf({wb.indices.data(), size_t(wb.indices.size())});
                    // A negative offset means an index is out of range.
                    if (offset < 0)
                        raiseError(ErrorCode::SubscriptOutOfRange);
                    // The callee gets a copy of the element in values[i], and refs[i] still points
                    // at that copy.
                    pack.values[i] = var->asArray().at(offset);
                    wb.array = var;
                    pack.elementWriteBacks.append(std::move(wb));
                    continue;
                }
            }
        }
        pack.values[i] = eval(a, f);
    }
    // Remember what each element held, to write back only what a call changed.
    for (auto &wb : pack.elementWriteBacks)
        wb.original = pack.values[wb.arg];
}

void Interpreter::writeBackElements(ArgPack &pack)
{
    for (auto &wb : pack.elementWriteBacks) {
        const Variant &now = pack.values[wb.arg];
        // Unchanged copies are skipped, so a call that only read an element writes nothing back.
        if (sameStorage(now, wb.original))
            continue;
        // The variable may no longer hold an array after the call; the write-back is then dropped.
        if (!wb.array->isArray())
            continue;
        // The offset is recomputed because the call may have resized the array. An index now out
        // of range drops the write-back.
        const qint64 offset = wb.array->asArray().offsetOf({wb.indices.data(), size_t(wb.indices.size())});
        if (offset >= 0)
            wb.array->arrayForWrite().at(offset) = now;
    }
}

Variant Interpreter::invokeTarget(const Expr &target, Frame &f, Access access, ArgPack &pack, const Variant &value)
{
    switch (target.kind) {
    case Expr::Kind::Name:
        return invokeName(static_cast<const NameExpr &>(target), f, access, pack, value);
    case Expr::Kind::Member: {
        const auto &m = static_cast<const MemberExpr &>(target);
        Variant storage;
        bool inPlace = false;
        const Variant &object = objectOf(m, f, storage, &inPlace);
        return callWithArgs(object, m.name, access, pack, value, &f, !inPlace, &m);
    }
    case Expr::Kind::Me:
        // Me(args) calls the default member of the current object.
        return callWithArgs(evalMe(f), QString(), access, pack, value, &f);
    default: {
        // Any other target, such as a parenthesized expression, is evaluated and then indexed or
        // its default member called, with no storage variable.
        const Variant container = eval(target, f);
        return indexOrDefault(container, access, pack, value, nullptr, &f);
    }
    }
}

Variant Interpreter::callWithArgs(const Variant &target, const QString &member, Access access, ArgPack &pack,
                                  const Variant &value, const Frame *f, bool callerHoldsObject, const MemberExpr *site)
{
    // A non-object raises ObjectRequired; an object-typed value holding no instance (Nothing)
    // raises ObjectNotSet.
    if (!target.isObject())
        raiseError(ErrorCode::ObjectRequired);
    const ObjectRef &object = target.asObject();
    if (!object)
        raiseError(ErrorCode::ObjectNotSet);
    if (ScriptObject *script = object->asScriptObject()) {
        const ClassDef &cls = script->classDef();
        const bool inside = f && f->me && &f->me->classDef() == &cls;
        // Without a site, as for default members and calls from invokeName, the member is found by
        // lowercased name on each call. An empty name yields the class's default member through
        // findMember.
        if (!site)
            return invokeMember(*script, member.toLower(), access, pack, value, inside);
        if (site->lookup.cls != &cls)
            site->lookup = findMember(cls, site->lower);
        return invokeMember(*script, site->lookup, access, pack, value, inside);
    }
    // Any other object is a host object; callerHoldsObject is forwarded so invokeHost knows
    // whether to keep a reference.
    return invokeHost(object, member, access, pack, value, callerHoldsObject);
}

Variant Interpreter::invokeHost(const ObjectRef &object, const QString &name, Access access, ArgPack &pack,
                                const Variant &value, bool callerHoldsObject)
{
    // The call may release the variable the object came from (a ByRef
    // write-back, or script code the host runs): hold it until the end.
    const ObjectRef held = callerHoldsObject ? ObjectRef() : object;
    HostObject *const host = object.get();
    // Set through a host requires an object value, checked before the host runs.
    if (access == Access::Set && !value.isObject())
        raiseError(ErrorCode::ObjectRequired);
    const int n = pack.size();
    // The host sees the arguments as one span. A lone argument is passed as
    // it is, variable or value (a ByRef variable is then changed in place).
    // Otherwise a ByRef variable is copied into its otherwise unused value
    // slot and written back after the call.
    const bool copied = n > 1;
    // With two or more arguments, ByRef variables are copied into their value slots so the host
    // sees one contiguous span.
    if (copied) {
        for (int i = 0; i < n; ++i) {
            if (pack.refs[i] != &pack.values[i])
                pack.values[i] = *pack.refs[i];
        }
    }
    // Example: F(a, 5) with a a variable gives values[0] = copy of a and values[1] = 5, and the
    // host gets the values span. F(a) alone gives a span of one pointing at a itself.
    const Args args = copied ? Args(pack.values.data(), size_t(n)) : n == 1 ? Args(pack.refs[0], 1) : Args();
    Variant result;
    try {
        result = host->invoke(name, access, args, value);
    } catch (ScriptError &e) {
        // Normalized first, so the WrongArgumentCount test below compares scripting numbers.
        normalizeHostError(e);
        // obj.Prop(i) where Prop takes no arguments: index what Prop returns.
        if (e.number() == int(ErrorCode::WrongArgumentCount) && n > 0 && host->hasMember(name)) {
            // The member exists but rejected the arguments, so it is fetched with none. Errors
            // from this retry are ignored, and only an array or object result is indexed;
            // otherwise the original error is rethrown.
            bool retried = false;
            Variant inner;
            try {
                inner = host->invoke(name, Access::Get, Args(), Variant());
                retried = true;
            } catch (ScriptError &) {
            }
            if (retried && (inner.isArray() || inner.isObject()))
                return indexOrDefault(inner, access, pack, value, nullptr, nullptr);
        }
        // Rethrows the caught exception object; e was caught by reference and changed in place, so
        // the normalized number propagates.
        throw;
    }
    // ByRef write-back (array elements go on through writeBackElements).
    for (int i = 0; copied && i < n; ++i) {
        // Only copied arguments whose value changed are moved back into their variables; the
        // single-argument case already wrote in place.
        if (pack.refs[i] != &pack.values[i] && !sameStorage(pack.values[i], *pack.refs[i]))
            *pack.refs[i] = std::move(pack.values[i]);
    }
    return result;
}

Variant Interpreter::indexOrDefault(const Variant &container, Access access, ArgPack &pack, const Variant &value,
                                    Variant *storage, const Frame *f)
{
    if (container.isArray()) {
        QVarLengthArray<qint32, 4> indices;
        // Indices are read through refs, so ByRef variables give their current values.
        for (int i = 0; i < pack.size(); ++i)
            indices.append(toIndex(*pack.refs[i]));
        const qint64 offset = container.asArray().offsetOf({indices.data(), size_t(indices.size())});
        if (offset < 0)
            raiseError(ErrorCode::SubscriptOutOfRange);
        // An assignment writes only when a storage variable is given; without one it returns
        // without writing.
        if (isAssignment(access)) {
            if (storage)
                assignTo(storage->arrayForWrite().at(offset), value, access == Access::Set);
            return Variant();
        }
        return container.asArray().at(offset);
    }
    // Objects get their default member called with the same arguments.
    if (container.isObject())
        return callWithArgs(container, QString(), access, pack, value, f);
    raiseError(ErrorCode::TypeMismatch);
}

// a(i) on a variable holding an array: the element, or
// assigns `value` to it.
Variant Interpreter::elementOrAssign(Variant &array, qint32 index, Access access, const Variant &value,
                                     bool valueIsTemporary)
{
    const qint64 offset = array.asArray().offsetOf(index);
    // A negative offset means the index is out of range.
    if (offset < 0)
        raiseError(ErrorCode::SubscriptOutOfRange);
    if (isAssignment(access)) {
        Variant &element = array.arrayForWrite().at(offset);
        // Moving avoids a copy. Objects and arrays go through assignTo for the Set check,
        // default-value extraction and fixed-array copy.
        if (valueIsTemporary && access == Access::Let && !value.isObject() && !value.isArray())
            element = std::move(const_cast<Variant &>(value)); // nothing reads the temporary again
        else
            assignTo(element, value, access == Access::Set);
        return Variant();
    }
    return array.asArray().at(offset);
}

qint32 Interpreter::toIndex(const Variant &v)
{
    if (v.type() == VarType::Integer)
        return v.asInteger();
    if (v.type() == VarType::Long)
        return v.asLong();
    // Integer and Long are read directly; any other type is converted with Coerce::toLong.
    return Coerce::toLong(v);
}

void Interpreter::assignTo(Variant &slot, const Variant &value, bool isSet)
{
    // Set stores any object, including Nothing, as it is; a non-object raises ObjectRequired.
    if (isSet) {
        if (!value.isObject())
            raiseError(ErrorCode::ObjectRequired);
        slot = value;
        return;
    }
    // Let with an object stores its default value through Coerce::valueOf; Nothing raises
    // ObjectNotSet.
    if (value.isObject()) {
        if (value.isNothing())
            raiseError(ErrorCode::ObjectNotSet);
        slot = Coerce::valueOf(value);
        return;
    }
    // A fixed-size array is copied into a new array marked not fixed, so the target gets its own
    // resizable copy and the source is unaffected.
    if (value.isArray() && value.asArray().isFixed()) {
        auto copy = std::make_shared<VariantArray>(value.asArray());
        copy->setFixed(false);
        slot = Variant::fromArray(std::move(copy));
        return;
    }
    // Everything else, including dynamic arrays, is stored by plain Variant assignment.
    slot = value;
}

void Interpreter::assignTarget(const Expr &target, const Variant &value, bool isSet, Frame &f,
                               bool valueIsTemporary)
{
    const Access access = isSet ? Access::Set : Access::Let;
    switch (target.kind) {
    case Expr::Kind::Name: {
        ArgPack none;
        // Names go through invokeName, which handles creating variables, constants, Sub names and
        // Me members.
        invokeName(static_cast<const NameExpr &>(target), f, access, none, value);
        return;
    }
    case Expr::Kind::Member: {
        const auto &m = static_cast<const MemberExpr &>(target);
        Variant storage;
        bool inPlace = false;
        const Variant &object = objectOf(m, f, storage, &inPlace);
        ArgPack none;
        callWithArgs(object, m.name, access, none, value, &f, !inPlace, &m);
        return;
    }
    case Expr::Kind::Call: {
        const auto &call = static_cast<const CallExpr &>(target);
        Variant ignored;
        // Array elements take the fast path; otherwise the indices are evaluated into a pack and
        // the target is invoked with the assignment access.
        if (indexArrayVariable(call, f, access, value, &ignored, valueIsTemporary))
            return;
        ArgPack pack;
        evalArgs(call.args, f, pack);
        invokeTarget(*call.target, f, access, pack, value);
        return;
    }
    default:
        // Literals and other expressions cannot be assigned to.
        raiseError(ErrorCode::IllegalAssignment);
    }
}

// ---- procedures ----------------------------------------------------------------------

Variant Interpreter::callBuiltin(const Builtin &b, ArgPack &pack)
{
    const int n = pack.size();
    // A negative maxArgs means no upper limit. For minArgs 1 and maxArgs 2, zero or three
    // arguments raise WrongArgumentCount.
    if (n < b.minArgs || (b.maxArgs >= 0 && n > b.maxArgs))
        raiseError(ErrorCode::WrongArgumentCount);
    // Values are copied out of referenced variables, so the builtin sees a span of plain values.
    for (int i = 0; i < n; ++i) {
        if (pack.refs[i] != &pack.values[i])
            pack.values[i] = *pack.refs[i];
    }
    return b.function(m_builtinState, Args(pack.values.data(), size_t(n)));
}

MemberLookup Interpreter::findMember(const ClassDef &cls, const QString &lower)
{
    MemberLookup found;
    found.cls = &cls;
    // An empty name means the default member; a class without one finds nothing.
    const QString &key = lower.isEmpty() ? cls.defaultMember : lower;
    if (key.isEmpty())
        return found;
    // Fields are checked before members, so a field wins over a same-named member.
    if (const auto it = cls.fieldIndex.constFind(key); it != cls.fieldIndex.constEnd()) {
        found.field = *it;
        return found;
    }
    if (const auto it = cls.members.constFind(key); it != cls.members.constEnd())
        found.member = &*it;
    return found;
}

Variant Interpreter::invokeMember(ScriptObject &object, const QString &lower, Access access, ArgPack &pack,
                                  const Variant &value, bool fromInside)
{
    // This overload does the lookup again on every call.
    return invokeMember(object, findMember(object.classDef(), lower), access, pack, value, fromInside);
}

Variant Interpreter::invokeMember(ScriptObject &object, const MemberLookup &found, Access access, ArgPack &pack,
                                  const Variant &value, bool fromInside)
{
    const ClassDef &cls = object.classDef();
    if (found.field >= 0) {
        // A private field reached from outside raises NoSuchMember, just as a missing one does.
        if (!cls.fields[size_t(found.field)].isPublic && !fromInside)
            raiseError(ErrorCode::NoSuchMember);
        Variant &slot = object.field(found.field);
        // A field with arguments is indexed with the slot as storage, so p.Items(2) = x writes
        // into the field's array.
        if (pack.size() > 0)
            return indexOrDefault(slot, access, pack, value, &slot, nullptr);
        if (isAssignment(access)) {
            assignTo(slot, value, access == Access::Set);
            return Variant();
        }
        return slot;
    }
    const ClassMember *it = found.member;
    if (!it || (!it->isPublic && !fromInside))
        raiseError(ErrorCode::NoSuchMember);
    if (!isAssignment(access)) {
        const Procedure *proc = it->get;
        // A member with no getter, such as a write-only property, raises WrongArgumentCount when
        // read.
        if (!proc)
            raiseError(ErrorCode::WrongArgumentCount);
        // p.Items(i) on a Property Get without parameters indexes what it
        // returns; a Sub or Function called so has the wrong count (450).
        if (proc->params.empty() && pack.size() > 0 && proc->kind == Procedure::Kind::PropertyGet) {
            ArgPack none;
            const Variant inner = callProcedure(*proc, &object, none);
            return indexOrDefault(inner, access, pack, value, nullptr, nullptr);
        }
        // Otherwise the arguments go to the procedure, which checks their count.
        return callProcedure(*proc, &object, pack);
    }
    // Set uses Property Set, falling back to Property Let; Let uses only Property Let.
    const Procedure *proc = access == Access::Set ? (it->set ? it->set : it->let) : it->let;
    if (!proc)
        raiseError(ErrorCode::WrongArgumentCount);
    // Property Set requires an object value.
    if (proc->kind == Procedure::Kind::PropertySet && !value.isObject())
        raiseError(ErrorCode::ObjectRequired);
    callWithAssignedValue(*proc, object, pack, value);
    return Variant();
}

Variant Interpreter::invokeScriptObject(ScriptObject &object, const QString &name, Access access, Args args,
                                        const Variant &value)
{
    // Entry point for callers outside the interpreter, run under an EntryGuard.
    EntryGuard entry(*this);
    ArgPack pack;
    pack.values.resize(qsizetype(args.size()));
    pack.refs.resize(qsizetype(args.size()));
    // refs point into the caller's args, so a ByRef parameter writes into the caller's array; the
    // pack's own values stay default.
    for (size_t i = 0; i < args.size(); ++i)
        pack.refs[qsizetype(i)] = &args[i];
    // fromInside is false, so only public members are reachable.
    return invokeMember(object, name.toLower(), access, pack, value, false);
}

Variant Interpreter::callProcedureWithValues(const Procedure &proc, ScriptObject *me, Args args)
{
    EntryGuard entry(*this);
    ArgPack pack;
    pack.values.resize(qsizetype(args.size()));
    pack.refs.resize(qsizetype(args.size()));
    // As in invokeScriptObject, refs point at the caller's args so ByRef writes reach them.
    for (size_t i = 0; i < args.size(); ++i)
        pack.refs[qsizetype(i)] = &args[i];
    return callProcedure(proc, me, pack);
}

void Interpreter::runTerminate(ScriptObject &object)
{
    const Procedure *terminate = object.classDef().terminate;
    // A class without Class_Terminate has nothing to run.
    if (!terminate)
        return;
    try {
        EntryGuard entry(*this);
        ArgPack none;
        callProcedure(*terminate, &object, none);
    } catch (const ScriptError &e) {
        // Errors in Class_Terminate are not reported anywhere. It runs where
        // nothing may be thrown (a value being released), so a stop is kept
        // requested: the script ends at its next statement.
        if (e.number() == kStoppedErrorNumber)
            requestStop();
    } catch (...) {
    }
}

Variant Interpreter::evalNew(const NewExpr &e, Frame &f)
{
    // The name is compared in lowercase.
    if (e.lower == u"regexp") // the built-in, even where a script class has its name
        return Variant(createObject(QStringLiteral("VBScript.RegExp")));
    // Classes are found among the globals by lowercase name.
    GlobalEntry *g = lookupGlobal(e.lower);
    if (g && g->kind == GlobalEntry::Kind::Class) {
        std::shared_ptr<ScriptObject> object = ScriptObject::create(*g->classDef, g->program, m_link);
        if (const Procedure *init = g->classDef->initialize) {
            ArgPack none;
            // Class_Initialize runs on the new object before it is returned; an error there
            // propagates and the object is not returned.
            callProcedure(*init, object.get(), none);
        }
        return Variant(ObjectRef(std::move(object)));
    }
    // A name that is missing or not a class raises ClassNotDefined.
    raiseError(ErrorCode::ClassNotDefined);
}

Variant Interpreter::evalMe(Frame &f)
{
    // Me outside a class method raises ObjectRequired.
    if (!f.me)
        raiseError(ErrorCode::ObjectRequired);
    // weak_from_this gives a shared reference to the object, and lock returns an empty one once no
    // owner remains.
    ObjectRef self = f.me->weak_from_this().lock();
    return Variant(std::move(self)); // Nothing while Class_Terminate runs
}

} // namespace vbs
