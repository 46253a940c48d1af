#pragma once

#include "vbscript/Ast.h"

#include <memory>

namespace vbs {

enum class NameScope {
    Global, // addCode and ExecuteGlobal: top-level names are globals
    Local,  // Execute inside a procedure: top-level names are found at run time
};

// Compiles source into a Program. Throws ScriptError with the compile error
// number, line and column of the first error.
std::unique_ptr<Program> parseProgram(const QString &source, NameScope scope);

// Compiles one expression (for Eval); names are found at run time.
// `owner` keeps any procedures the expression cannot declare (none).
ExprPtr parseExpression(const QString &source);

} // namespace vbs
