#pragma once

#include <QString>

// The lines the wizard itself writes into the status box during a lookup,
// besides those the scripts write.
namespace LookupStatusTexts {

inline QString running(const QString &script, const QString &fileName)
{
    return QStringLiteral("%1: looking up \"%2\"...").arg(script, fileName);
}

inline QString timedOut(const QString &script, int seconds)
{
    return QStringLiteral("%1 took longer than %2 s and was stopped.").arg(script).arg(seconds);
}

inline const QString stopped = QStringLiteral("Stopped");

inline QString unknownField(const QString &script, const QString &name)
{
    return QStringLiteral("%1 gave a field \"%2\", which is no field of a tag; it was left out.").arg(script, name);
}

// Whether a status line is one of the above (scripts write the others).
inline bool isWizardLine(const QString &line)
{
    return line == stopped || line.contains(QStringLiteral(": looking up \""))
           || line.endsWith(QStringLiteral(" s and was stopped."))
           || line.endsWith(QStringLiteral(", which is no field of a tag; it was left out."));
}

} // namespace LookupStatusTexts
