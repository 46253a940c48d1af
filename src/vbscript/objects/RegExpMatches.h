#pragma once

#include "vbscript/SimpleHostObject.h"

#include <QRegularExpressionMatch>

#include <vector>

// What RegExp.Execute returns: a Matches collection ("IMatchCollection2")
// of Match objects ("IMatch2": Value, FirstIndex from 0, Length, SubMatches),
// each with its SubMatches ("ISubMatches"; a group that took no part is Empty).
namespace vbs {

ObjectRef makeMatch(const QRegularExpressionMatch &match);
ObjectRef makeMatches(std::vector<ObjectRef> matches);

} // namespace vbs
