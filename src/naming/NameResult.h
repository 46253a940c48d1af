#pragma once

#include <QString>

// A folder or file name worked out from a template, or the reason it could
// not be. The reason is a sentence for the user.
struct [[nodiscard]] NameResult
{
    QString value;
    QString error;

    static NameResult success(const QString &value) { return {value, QString()}; }
    static NameResult failure(const QString &reason) { return {QString(), reason}; }

    bool ok() const { return error.isEmpty(); }
};
