/*
 * Runs the moves of one apply run through a single FileMover and collects a MoveReport for each;
 * failures() keeps the reports whose move did not happen.
 */
#include "naming/BatchMover.h"

QList<MoveReport> BatchMover::Result::failures() const
{
    QList<MoveReport> notMoved;
    for (const MoveReport &report : reports) {
        if (!report.moved())
            notMoved.append(report);
    }
    return notMoved;
}

BatchMover::Result BatchMover::MoveQueued(MoveQueue &queue, const Progress &progress)
{
    const QList<FileMove> moves = queue.takeAll();
    const int total = int(moves.size());
    Result result;
    for (int done = 0; done < total; ++done) {
        const FileMove &move = moves.at(done);
        // Once progress returns false, every remaining move is reported as NotAttempted and
        // progress is not called again.
        if (!result.stopped && progress && !progress(done, total, move.from))
            result.stopped = true;
        if (result.stopped) {
            result.reports.append({move.from, move.to, QString(), MoveReport::Result::NotAttempted,
                                   QStringLiteral("The run was stopped before this file."), {}});
            continue;
        }
        result.reports.append(m_mover.move(move.from, move.to, FileMover::WhenNameTaken::UseNumberedName));
    }
    // The closing call (done == total) is made only for a batch that was not stopped.
    if (progress && !result.stopped)
        progress(total, total, QString());
    return result;
}

MoveReport BatchMover::MoveFile(const QString &from, const QString &to)
{
    return m_mover.move(from, to, FileMover::WhenNameTaken::ReplaceOwnFile);
}
