// Array, UBound, LBound, Split, Join, Filter.
#include "vbscript/builtins/BuiltinArgs.h"
#include "vbscript/builtins/TextFinder.h"

#include <algorithm>

namespace vbs::builtins {

namespace {

Variant array(BuiltinState &, Args a)
{
    // Every argument, in order, becomes an element of the new list. A call with no arguments gives
    // an empty list.
    return Variant::fromList(std::vector<Variant>(a.begin(), a.end()));
}

// Anything that is not an array raises type mismatch (13). The reference points into v, so it is
// only good while v lives.
const VariantArray &arrayArg(const Variant &v)
{
    if (!v.isArray())
        raiseError(ErrorCode::TypeMismatch);
    return v.asArray();
}

// The optional dimension counts from 1 and defaults to 1. It must lie between 1 and the array's
// dimension count, or 9 is raised: on a two-dimension array, UBound(x, 3) raises 9 and UBound(x,
// 0) does too.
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

// Null raises 94. A string comes back as it is, and any other value goes through toString.
QString textArg(const Variant &v)
{
    if (v.isNull())
        raiseError(ErrorCode::InvalidUseOfNull);
    return v.isString() ? v.asString() : toString(v);
}

// A limit of -1 means no limit. A limit of n takes at most n-1 delimiters, so the last part keeps
// the rest: Split("a,b,c", ",", 2) gives "a" and "b,c". Empty text or limit 0 gives an empty list,
// and an empty delimiter gives the whole text as its one part.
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
    const QStringView text(s);
    // Room for the few parts most splits give (a line into its fields)
    // spares the list its first reallocations.
    parts.reserve(limit > 0 ? std::min(size_t(8), size_t(limit)) : size_t(8));
    qsizetype from = 0;
    // The loop stops at limit - 1 parts because the tail added after it makes the count exactly
    // limit.
    while (limit == -1 || qint32(parts.size()) < limit - 1) {
        const qsizetype at = finder.indexIn(text, from);
        if (at < 0)
            break;
        parts.emplace_back(text.sliced(from, at - from).toString());
        // The search resumes after the whole delimiter, so matches never overlap: Split("aaa",
        // "aa") gives "" and "a".
        from = at + delimiter.size();
    }
    // The tail is added even when it is empty: "a," gives "a" and "". When no delimiter was found
    // (from is still 0), the original string is reused instead of being sliced.
    parts.emplace_back(from == 0 ? s : text.sliced(from).toString());
    return Variant::fromList(std::move(parts));
}

// Filter needs a single dimension. More dimensions raise 5 here, where Join raises 13 instead.
const VariantArray &oneDimensionArg(const Variant &v)
{
    const VariantArray &array = arrayArg(v);
    if (array.dimensions() != 1)
        invalidArgument();
    return array;
}

// The text of each element: strings as they are, other values converted
// into `converted` (a view stays valid when that vector grows: it points at
// the string's characters, which do not move). A Null element is a type
// mismatch (13), as on Windows.
std::vector<QStringView> elementTexts(const std::vector<Variant> &elements, std::vector<QString> &converted)
{
    std::vector<QStringView> texts;
    texts.reserve(elements.size());
    for (const Variant &element : elements) {
        if (element.isString()) {
            texts.emplace_back(element.asString());
        } else {
            if (element.isNull())
                raiseError(ErrorCode::TypeMismatch);
            converted.push_back(toConcatString(element));
            texts.emplace_back(converted.back());
        }
    }
    return texts;
}

Variant join(BuiltinState &, Args a)
{
    if (a[0].isNull())
        raiseError(ErrorCode::InvalidUseOfNull);
    // An object joins what its default member gives (438 without one).
    const Variant list = a[0].isObject() ? valueOf(a[0]) : Variant();
    // `list` is declared outside this line because `array` refers into it, so the object's value
    // has to outlive every use of `array`.
    const VariantArray &array = arrayArg(a[0].isObject() ? list : a[0]);
    if (array.dimensions() != 1)
        raiseError(ErrorCode::TypeMismatch);
    const QString delimiter = given(a, 1) ? textArg(a[1]) : QStringLiteral(" ");
    std::vector<QString> converted;
    const std::vector<QStringView> texts = elementTexts(array.elements(), converted);
    // An empty array joins to a string of length 0 before any length is computed.
    if (texts.empty())
        return Variant(QString());
    // The total length is summed in 64 bits before allocating. For "a", "bc" joined with "-", that
    // is 1 * 1 + 1 + 2 = 4. Above 256 Mi units the join raises 7 instead of allocating.
    qint64 length = qint64(delimiter.size()) * qint64(texts.size() - 1);
    for (const QStringView text : texts)
        length += text.size();
    if (length > qint64(256) * 1024 * 1024)
        raiseError(ErrorCode::OutOfMemory);
    // The buffer is left uninitialized because the loop below writes exactly `length` units: every
    // text plus one delimiter between each neighbouring pair.
    QString out(length, Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            to = std::copy_n(delimiter.utf16(), delimiter.size(), to);
        to = std::copy_n(texts[i].utf16(), texts[i].size(), to);
    }
    return Variant(std::move(out));
}

// Each element is turned into text, and only the texts are kept, not the original values. An
// element is kept when its containing `match` equals `include`, so a False third argument keeps
// the elements that lack it. A Null array raises 94.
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

// Each entry holds the lower-case name, the minimum and maximum argument count (-1 for any number)
// and the function. The interpreter checks the counts before calling.
const NamedBuiltin kArrays[] = {
    {"array", {0, -1, array}}, {"ubound", {1, 2, uBound}}, {"lbound", {1, 2, lBound}},
    {"split", {1, 4, split}},  {"join", {1, 2, join}},     {"filter", {2, 4, filter}},
};

} // namespace

std::span<const NamedBuiltin> arrayFunctions() { return kArrays; }

} // namespace vbs::builtins
