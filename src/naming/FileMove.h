#pragma once

#include <QString>

// One move of a file to a full destination path.
struct FileMove
{
    QString from;
    QString to;

    friend bool operator==(const FileMove &, const FileMove &) = default;
};
