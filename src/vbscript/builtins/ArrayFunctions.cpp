// Array, UBound, LBound, Split, Join, Filter.
#include "vbscript/builtins/BuiltinArgs.h"
#include "vbscript/builtins/TextFinder.h"

namespace vbs::builtins {

namespace {

Variant array(BuiltinState &, Args a)
{
    return Variant::fromList(std::vector<Variant>(a.begin(), a.end()));
}

const VariantArray &arrayArg(const Variant &v)
{
    if (!v.isArray())
        raiseError(ErrorCode::TypeMismatch);
    return v.asArray();
}

const ArrayBound &boundArg(Args a)
{
    const VariantArray &array = arrayArg(a[0]);
    const qint32 dimension = given(a, 1) ? longArg(a[1]) : 1;
    if (dimension < 1 || dimension > array.dimensions())
        raiseError(ErrorCode::SubscriptOutOfRange);
    return array.bounds()[size_t(dimension - 1)];
}

Variant uBound(BuiltinState &, Args a) { return Variant::fromLong(boundArg(a).upper()); }
Variant lBound(BuiltinState &, Args a) { return Variant::fromLong(boundArg(a).lower); }

QString textArg(const Variant &v)
{
    if (v.isNull())
        raiseError(ErrorCode::InvalidUseOfNull);
    return v.isString() ? v.asString() : toString(v);
}

Variant split(BuiltinState &, Args a)
{
    const QString s = textArg(a[0]);
    const QString delimiter = given(a, 1) ? textArg(a[1]) : QStringLiteral(" ");
    const qint32 limit = given(a, 2) ? longArg(a[2]) : -1;
    if (limit < -1)
        invalidArgument();
    const Qt::CaseSensitivity cs = caseOf(textCompareArg(a, 3));
    std::vector<Variant> parts;
    if (s.isEmpty() || limit == 0)
        return Variant::fromList(std::move(parts));
    if (delimiter.isEmpty()) {
        parts.emplace_back(s);
        return Variant::fromList(std::move(parts));
    }
    const TextFinder finder(delimiter, cs);
    qsizetype from = 0;
    while (limit == -1 || qint32(parts.size()) < limit - 1) {
        const qsizetype at = finder.indexIn(s, from);
        if (at < 0)
            break;
        parts.emplace_back(s.mid(from, at - from));
        from = at + delimiter.size();
    }
    parts.emplace_back(s.mid(from));
    return Variant::fromList(std::move(parts));
}

const VariantArray &oneDimensionArg(const Variant &v)
{
    const VariantArray &array = arrayArg(v);
    if (array.dimensions() != 1)
        invalidArgument();
    return array;
}

Variant join(BuiltinState &, Args a)
{
    const VariantArray &array = oneDimensionArg(a[0]);
    const QString delimiter = given(a, 1) ? textArg(a[1]) : QStringLiteral(" ");
    QString out;
    bool first = true;
    for (const Variant &element : array.elements()) {
        if (!first)
            out += delimiter;
        out += toConcatString(element);
        first = false;
        if (out.size() > qsizetype(256) * 1024 * 1024)
            raiseError(ErrorCode::OutOfMemory);
    }
    return Variant(std::move(out));
}

Variant filter(BuiltinState &, Args a)
{
    if (a[0].isNull())
        raiseError(ErrorCode::InvalidUseOfNull);
    const VariantArray &array = oneDimensionArg(a[0]);
    const QString match = textArg(a[1]);
    const bool include = given(a, 2) ? toBool(a[2]) : true;
    const Qt::CaseSensitivity cs = caseOf(textCompareArg(a, 3));
    std::vector<Variant> kept;
    for (const Variant &element : array.elements()) {
        const QString s = toConcatString(element);
        if (s.contains(match, cs) == include)
            kept.emplace_back(s);
    }
    return Variant::fromList(std::move(kept));
}

const NamedBuiltin kArrays[] = {
    {"array", {0, -1, array}}, {"ubound", {1, 2, uBound}}, {"lbound", {1, 2, lBound}},
    {"split", {1, 4, split}},  {"join", {1, 2, join}},     {"filter", {2, 4, filter}},
};

} // namespace

std::span<const NamedBuiltin> arrayFunctions() { return kArrays; }

} // namespace vbs::builtins
