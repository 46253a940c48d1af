/*
 * Compares the six tag fields by length to decide whether a found tag improves on the current one,
 * and checks whether every field is filled.
 */
#include "lookup/Refinement.h"

namespace Refinement {

int score(const TagFields &current, const TagFields &found)
{
    int sum = 0;
    for (int number = 1; number <= TagFields::FieldCount; ++number) {
        const qsizetype had = current.field(number).size();
        const qsizetype has = found.field(number).size();
        // Current artist empty and found "Abba": +1 for longer and +1 below for filling an empty
        // field, so 2; a shorter found title then takes 1 off.
        sum += (has > had) - (has < had);
        if (had == 0 && has > 0)
            ++sum;
    }
    return sum;
}

bool IsRefinable(const TagFields &current, const TagFields &found)
{
    return score(current, found) > 0;
}

bool isComplete(const TagFields &tag)
{
    for (int number = 1; number <= TagFields::FieldCount; ++number) {
        if (tag.field(number).isEmpty())
            return false;
    }
    return true;
}

} // namespace Refinement
