#pragma once

#include "filetable/TagFields.h"

// When a lookup has left the new tag incomplete, whether it is richer than
// the current tag, so that a second lookup with the found values is worth it.
namespace Refinement {

// Summed over the six fields: the sign of (new length - current length),
// and 1 more where the current value is empty and the new one is not.
// Refinable when the sum is greater than 0.
int score(const TagFields &current, const TagFields &found);
bool IsRefinable(const TagFields &current, const TagFields &found);

// All six fields have a value.
bool isComplete(const TagFields &tag);

} // namespace Refinement
