/*
 * Finds the .als files of the given folders, with a later folder's file replacing an earlier one
 * of the same name. build reads each file into a row with decoded source and an optional icon. It
 * takes each row's position through the caller's lookup and parsePosition, then reorders the rows
 * with order. nameOf drives both the replacement and the position lookup.
 */
#include "lookup/ScriptCatalogue.h"

#include "filetable/PathFunctions.h"
#include "vbscript/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringDecoder>

#include <climits>
#include <numeric>

namespace {

constexpr int kExtensionLength = 4; // ".als"

QString basePathOf(const QString &scriptFile)
{
    // Every path from scriptFilesIn ends in the four-character extension; "Song.als" gives "Song".
    return scriptFile.left(scriptFile.size() - kExtensionLength);
}

QStringList scriptFilesIn(const QString &folder)
{
    QDir dir(folder);
    // QDir name filters ignore letter case by default, so ".ALS" matches too; only readable
    // regular files are listed, sorted by name regardless of case.
    dir.setNameFilters({QStringLiteral("*.als")});
    dir.setFilter(QDir::Files | QDir::Readable);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList files;
    for (const QString &name : dir.entryList())
        files.append(dir.filePath(name));
    return files;
}

std::optional<QByteArray> readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // A read error after opening counts as unreadable, so build leaves the file out rather than
    // use partial source.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

QImage readIcon(const QString &path)
{
    QImageReader reader(path);
    // The format is taken from the bytes rather than the extension; a failed read yields a null
    // image.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

} // namespace

QStringList ScriptCatalogue::listScriptFiles(const QStringList &folders)
{
    QStringList files;
    for (const QString &folder : folders) {
        for (const QString &file : scriptFilesIn(folder)) {
            const QString name = nameOf(file);
            // A later folder's file overwrites the earlier entry in its existing slot, so it keeps
            // the place the earlier file had in the list.
            const auto same = std::find_if(files.begin(), files.end(),
                                           [&](const QString &listed) { return nameOf(listed) == name; });
            if (same != files.end())
                *same = file;
            else
                files.append(file);
        }
    }
    return files;
}

QList<CatalogueScript> ScriptCatalogue::build(const QStringList &scriptFiles, const PositionLookup &positions)
{
    QList<CatalogueScript> rows;
    QList<std::optional<int>> saved;
    for (const QString &file : scriptFiles) {
        const std::optional<QByteArray> bytes = readWhole(file);
        // A skipped file adds neither a row nor a saved position, so `rows` and `saved` stay
        // index-aligned for order.
        if (!bytes)
            continue;
        CatalogueScript script;
        script.basePath = basePathOf(file);
        script.name = nameOf(file);
        script.fileName = FileNameOf(file);
        script.source = decodeSource(*bytes);
        const QString iconFile = script.basePath + QStringLiteral(".ico");
        script.hasIconFile = QFileInfo(iconFile).isFile();
        if (script.hasIconFile)
            script.icon = readIcon(iconFile);
        // Without a lookup function every row is unpositioned, and order keeps the list order.
        saved.append(parsePosition(positions ? positions(script.name) : QString()));
        rows.append(std::move(script));
    }
    order(rows, saved);
    return rows;
}

std::optional<int> ScriptCatalogue::parsePosition(const QString &stored)
{
    bool ok = false;
    // Surrounding spaces are ignored: " 3 " gives 3, while "0", "-2", "x" or empty give nothing.
    const int position = stored.trimmed().toInt(&ok);
    if (!ok || position < 1)
        return std::nullopt;
    return position;
}

void ScriptCatalogue::order(QList<CatalogueScript> &rows, const QList<std::optional<int>> &positions)
{
    // Indices are sorted instead of rows, so each row is moved only once, into its new place.
    QList<qsizetype> indices(rows.size());
    std::iota(indices.begin(), indices.end(), 0);
    // Without a position a row sorts after every row with one.
    const auto key = [&](qsizetype index) { return positions.at(index).value_or(INT_MAX); };
    // stable_sort keeps equal keys in list order: positions 2, none, 1, none come out as 1, 2,
    // then the two unpositioned rows as met; duplicate positions also keep their met order.
    std::stable_sort(indices.begin(), indices.end(),
                     [&](qsizetype a, qsizetype b) { return key(a) < key(b); });
    QList<CatalogueScript> ordered;
    ordered.reserve(rows.size());
    for (qsizetype index : indices)
        ordered.append(std::move(rows[index]));
    rows = std::move(ordered);
}

QString ScriptCatalogue::decodeSource(const QByteArray &bytes)
{
    // A stateless decoder converts the whole buffer in one call and flags an error on any invalid
    // sequence.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    return Windows1252::decode(bytes);
}

QString ScriptCatalogue::nameOf(const QString &scriptFile)
{
    return FileNameOf(basePathOf(scriptFile));
}
