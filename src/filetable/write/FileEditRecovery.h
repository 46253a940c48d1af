#pragma once

#include "filetable/write/JournalRecord.h"

// Finishes a tag write that a crash interrupted after its batch was recorded
// in the journal, so that the file ends with its new tags.
namespace FileEditRecovery {

enum class Outcome {
    Finished,     // the new tags were written now
    AlreadyDone,  // the file already held them
    ChangedSince, // the file is not the one recorded, or holds other bytes: left alone
};

// `after` receives the file's identity once it holds the new tags.
Outcome rollForward(const FileEditEntry &entry, FileIdentity *after);

} // namespace FileEditRecovery
