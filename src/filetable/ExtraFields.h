#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The fields beyond the six, named as Picard and beets name them. A tag holds
// them as a map from name to text; several values of one field (two artist
// ids, say) are joined with "; " as the six fields join theirs.
namespace ExtraFields {

// Every field, in the order lists and printouts show them.
const QStringList &names();

bool isKnown(const QString &name);

// The text that joins several values of one field.
inline QString valueSeparator() { return QStringLiteral("; "); }

} // namespace ExtraFields

// Extra field values by name. In a tag read from a file: the fields it holds,
// none empty. In a new tag: the fields to write, an empty text removing one;
// a field that is absent stays in the file as it is.
using ExtraFieldMap = QMap<QString, QString>;
