#pragma once

#include "naming/PartialCopy.h"

#include <QString>

// A symbolic link moves as a link: a new link is made in the destination
// folder under a partial-file name (see PartialFile.h), pointing at the same
// file as the old one, and renamed into place like a copied file; the old
// link goes last. An absolute target is kept as written; a relative target
// is worked out anew from the new folder, so the link does not dangle.
PartialCopy CopyLinkToPartialFile(const QString &link, const QString &folder);

// The target text a link placed in `newFolder` needs to reach what the link
// at `linkPath` reaches through `target`. Both folders are taken as they are
// on disk (links in their paths resolved).
QString RetargetedLink(const QString &linkPath, const QString &target, const QString &newFolder);
