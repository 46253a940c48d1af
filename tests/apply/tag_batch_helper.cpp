// Records a batch of tag writes in the journal and then dies by SIGKILL at a
// chosen point, for the recovery test:
//   tag_batch_helper after-journal <file>...   killed once the batch is flushed
//                                              to the journal, before any file
//                                              is written
//   tag_batch_helper mid-write <file>...       killed while writing in place:
//                                              the first half of the files
//                                              written, the next one's new tag
//                                              half written, the rest untouched
// File i gets the tag ApplyKillFiles::newTag(i), ID3v1 and ID3v2. The journal
// goes where XDG_STATE_HOME says.

#include "filetable/TagFile.h"
#include "filetable/write/RegionWriter.h"
#include "filetable/write/TagWriteBatch.h"
#include "filetable/write/WholeWrites.h"
#include "filetable/write/WriteJournal.h"

#include "ApplyKillFiles.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

void writeFirstHalfOfFiles(const QList<FileEditEntry> &entries)
{
    const qsizetype half = entries.size() / 2;
    for (qsizetype i = 0; i <= half && i < entries.size(); ++i) {
        FileEditEntry entry = entries.at(i);
        const FileEdit &edit = entry.edit;
        if (!entry.copyPath.isEmpty())
            continue; // its copy is already written, not yet in place
        const int fd = ::open(QFile::encodeName(edit.path).constData(), O_RDWR);
        if (!entry.restoreHeads(fd))
            std::abort();
        if (i < half)
            RegionWriter::write(fd, edit);
        else
            WholeWrites::writeAt(fd, edit.newHead.left(edit.newHead.size() / 2), 0);
        ::close(fd);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 2)
        return 2;
    const QString stop = arguments.first();

    const std::unique_ptr<WriteJournal> journal = WriteJournal::start(WriteJournal::RunKind::Apply);
    if (!journal)
        return 3;
    TagWriteBatch batch(journal.get());
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!TagFile::writeInto(batch, true, true, ApplyKillFiles::newTag(int(i - 1)), arguments.at(i)))
            return 4;
    }
    if (!batch.recordPending())
        return 5;
    if (stop == u"mid-write")
        writeFirstHalfOfFiles(WriteJournal::read(journal->path()).last().edits);
    ::raise(SIGKILL);
    return 6;
}
