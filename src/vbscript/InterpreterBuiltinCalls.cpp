#include "vbscript/Interpreter.h"

namespace vbs {

namespace {

// Arguments lent to a built-in for the length of one call (see
// Variant::lend): given back however the call ends.
class LentArguments
{
public:
    explicit LentArguments(int count) : m_values(count) {}
    ~LentArguments()
    {
        for (Variant &v : m_values)
            v.endLoan();
    }
    LentArguments(const LentArguments &) = delete;
    LentArguments &operator=(const LentArguments &) = delete;

    void lend(int i, const Variant &owner) { m_values[i].lend(owner); }
    Args args() { return Args(m_values.data(), size_t(m_values.size())); }

private:
    QVarLengthArray<Variant, 6> m_values;
};

} // namespace

// What an argument stands for when reading it runs no code: a local
// variable, a literal, or an element of a local one-dimensional array at
// such an index. nullptr for anything else. A bad index raises the error
// reading the element would.
const Variant *Interpreter::valueReadInPlace(const Expr &e, Frame &f)
{
    if (const Variant *value = valueInPlace(e, f))
        return value;
    if (e.kind != Expr::Kind::Call)
        return nullptr;
    const auto &call = static_cast<const CallExpr &>(e);
    if (call.target->kind != Expr::Kind::Name || call.args.size() != 1)
        return nullptr;
    const NameBinding &b = static_cast<const NameExpr &>(*call.target).binding;
    if (b.kind != NameBinding::Kind::Local)
        return nullptr;
    const Variant *array = f.varSlots[b.slot];
    const Variant *index = valueInPlace(*call.args[0], f);
    if (!array->isArray() || !index)
        return nullptr;
    const qint64 offset = array->asArray().offsetOf(toIndex(*index));
    if (offset < 0)
        raiseError(ErrorCode::SubscriptOutOfRange);
    return &array->asArray().at(offset);
}

// Built-ins only read their arguments. They run script code only through an
// object's default member, which may change the script's variables. So when
// every argument can be read in place and none is an object or an array
// (which may hold objects), nothing can change them during the call and
// they are lent rather than copied (no reference counting on strings);
// otherwise each is evaluated in order into a value.
Variant Interpreter::callBuiltinByValue(const Builtin &b, const std::vector<ExprPtr> &args, Frame &f)
{
    const int n = int(args.size());
    if (n < b.minArgs || (b.maxArgs >= 0 && n > b.maxArgs))
        raiseError(ErrorCode::WrongArgumentCount);
    if (n == 1)
        return callBuiltinWithOne(b, *args[0], f);
    QVarLengthArray<const Variant *, 6> inPlace(n);
    bool allInPlace = true;
    for (int i = 0; i < n && allInPlace; ++i) {
        inPlace[i] = valueReadInPlace(*args[size_t(i)], f);
        allInPlace = inPlace[i] && !inPlace[i]->isObject() && !inPlace[i]->isArray();
    }
    if (allInPlace) {
        LentArguments lent(n);
        for (int i = 0; i < n; ++i)
            lent.lend(i, *inPlace[i]);
        return b.function(m_builtinState, lent.args());
    }
    QVarLengthArray<Variant, 6> values(n);
    for (int i = 0; i < n; ++i) {
        const Expr &arg = *args[size_t(i)];
        if (const Variant *value = valueInPlace(arg, f))
            values[i] = *value;
        else
            values[i] = eval(arg, f);
    }
    return b.function(m_builtinState, Args(values.data(), size_t(n)));
}

// The same for the most common call, Len(x) or LCase(x): one argument,
// without the argument arrays.
Variant Interpreter::callBuiltinWithOne(const Builtin &b, const Expr &arg, Frame &f)
{
    const Variant *inPlace = valueReadInPlace(arg, f);
    if (inPlace && !inPlace->isObject() && !inPlace->isArray()) {
        Variant lent;
        lent.lend(*inPlace);
        const struct GiveBack {
            Variant &lent;
            ~GiveBack() { lent.endLoan(); }
        } giveBack{lent};
        return b.function(m_builtinState, Args(&lent, 1));
    }
    Variant value = inPlace ? *inPlace : eval(arg, f);
    return b.function(m_builtinState, Args(&value, 1));
}

} // namespace vbs
