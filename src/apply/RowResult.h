#pragma once

#include <QList>
#include <QString>

// What the apply run did with one file, for the list of results on the last
// page: done, failed (with the reasons) or written but not moved (with the
// reason the move failed).
struct RowResult
{
    enum class Outcome { Done, Failed, NotMoved };

    int tableRow = -1;
    QString path;      // where the file was when the run began
    Outcome outcome = Outcome::Done;
    QString reason;    // empty when done

    // "done", "failed: <reason>" or "not moved: <reason>".
    QString describe() const;

    // "57 written, 2 failed, 1 not moved".
    static QString countsText(const QList<RowResult> &results);
    // The counts, then one line per file: "<path>: <what happened>".
    static QString reportText(const QList<RowResult> &results);
};
