#pragma once

#include "filetable/write/JournalRecord.h"

#include <QList>

// Clears away what a run cut off by a crash left that is provably its own
// and holds nothing the user needs: hidden copies of its tag writes (the
// name the batch gives copies, beside a file the run planned to copy, after
// the journal's batches were finished), and partial files of its moves
// (".<process>-<random>.vodovev-part" in a folder the run moved files to,
// written by a process that is no longer running). The originals of both
// are still whole where they were.
namespace Leftovers {

void removeAfter(const QList<JournalRecord> &records);

} // namespace Leftovers
