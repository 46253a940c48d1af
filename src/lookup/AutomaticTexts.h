#pragma once

#include <QString>

// The texts of the boxes the automatic mode shows.
namespace AutomaticTexts {

inline const QString title = QStringLiteral("Automatic");
inline const QString doneTitle = QStringLiteral("Done");

inline const QString oneFile = QStringLiteral(
    "Check this when you have multiple files you want the program to search the web for "
    "without repetitive clicking. You only have one file right now, so this doesn't apply.");

inline const QString confirm = QStringLiteral(
    "This will cause the program to essentially stop responding until it has looked for tag "
    "information for each file. You will be able to watch the process, and will be given a "
    "report at the end. Do you want to continue?");

// "Out of 3 files, 2 ID3 tags were found."; one file or one tag in the singular.
inline QString summary(int count, int hits)
{
    return QStringLiteral("Out of %1 %2, %3 %4 found.")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("file") : QStringLiteral("files"))
        .arg(hits)
        .arg(hits == 1 ? QStringLiteral("ID3 tag was") : QStringLiteral("ID3 tags were"));
}

inline QString summaryWithErrors(int count, int hits)
{
    return summary(count, hits)
           + QStringLiteral(" Errors occured during this operation, would you like to see the report?");
}

// "Error 0of2": no spaces around "of".
inline QString errorTitle(int number, int total)
{
    return QStringLiteral("Error %1of%2").arg(number).arg(total);
}

} // namespace AutomaticTexts
