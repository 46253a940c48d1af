#pragma once

#include <unordered_set>
#include <vector>

namespace vbs {

class ScriptObject;

// The script objects of `live` that nothing outside them keeps alive: each
// is held only through the fields of other such objects (directly, or in
// arrays and dictionaries they hold), so they keep each other in cycles.
// An object, dictionary or array something else holds (a host, a variable)
// keeps whatever it reaches.
std::vector<ScriptObject *> objectsOnlyInCycles(const std::unordered_set<const ScriptObject *> &live);

} // namespace vbs
