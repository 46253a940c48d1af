#pragma once

#include <QImage>
#include <QString>

// One row of the script catalogue: a lookup script with its name, its whole
// source text (read once, when the catalogue is built) and its icon.
struct CatalogueScript
{
    QString name;      // file name without ".als", spaces at both ends removed
    QString basePath;  // folder + file name without ".als"
    QString fileName;  // the file's name as it is on disk, "Name.als"
    QString source;
    bool hasIconFile = false; // basePath + ".ico" exists (the saved position counts then)
    QImage icon;              // null when there is no icon or it could not be read
};
