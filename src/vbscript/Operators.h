#pragma once

#include "vbscript/Ast.h"
#include "vbscript/Variant.h"

// The operators of the language with their exact conversions: Integer ->
// Long -> Double promotion on overflow, Null propagation, string/number rules.
// Objects are used through their default value. Errors throw ScriptError.
namespace vbs::Ops {

Variant add(const Variant &a, const Variant &b);
Variant subtract(const Variant &a, const Variant &b);
Variant multiply(const Variant &a, const Variant &b);
Variant divide(const Variant &a, const Variant &b);
Variant intDivide(const Variant &a, const Variant &b);
Variant modulo(const Variant &a, const Variant &b);
Variant power(const Variant &a, const Variant &b);
Variant negate(const Variant &a);
Variant concat(const Variant &a, const Variant &b);

Variant logicalNot(const Variant &a);
Variant logicalAnd(const Variant &a, const Variant &b);
Variant logicalOr(const Variant &a, const Variant &b);
Variant logicalXor(const Variant &a, const Variant &b);
Variant logicalEqv(const Variant &a, const Variant &b);
Variant logicalImp(const Variant &a, const Variant &b);

// `Is`: both sides must be objects (424 otherwise).
bool sameObject(const Variant &a, const Variant &b);

// A hard-typed operand is a literal or a Const: a string compared with a
// numeric hard-typed operand compares numerically when it is numeric text,
// and a hard-typed string compares a number as text.
struct Operand {
    const Variant &value;
    bool hardTyped = false;
};
// -1, 0, 1, or nothing when either side is Null.
std::optional<int> compare(Operand a, Operand b);
// The Boolean (or Null) result of a comparison operator.
Variant compareOp(BinaryOp op, Operand a, Operand b);

// Applies any arithmetic, concatenation, or logical operator (not comparisons or Is).
Variant apply(BinaryOp op, const Variant &a, const Variant &b);

} // namespace vbs::Ops
