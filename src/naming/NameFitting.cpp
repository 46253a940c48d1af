#include "naming/NameFitting.h"

#include <QTextBoundaryFinder>

namespace {

// An extension longer than this is taken as part of the name.
constexpr qsizetype LongestExtension = 16;

// Splits "stem.ext" at its last "."; a leading dot (".hidden") starts no extension.
std::pair<QString, QString> splitExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || name.size() - dot > LongestExtension)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

// The longest start of `text`, ending at a grapheme boundary, within `maxBytes`.
QString cutToBytes(const QString &text, qsizetype maxBytes)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    qsizetype keptBytes = 0;
    for (qsizetype next = boundaries.toNextBoundary(); next > 0; next = boundaries.toNextBoundary()) {
        const qsizetype graphemeBytes = Utf8Length(text.mid(kept, next - kept));
        if (keptBytes + graphemeBytes > maxBytes)
            break;
        kept = next;
        keptBytes += graphemeBytes;
    }
    QString cut = text.left(kept);
    while (kept < text.size() && cut.endsWith(u' '))
        cut.chop(1);
    return cut;
}

bool namesNothing(const QString &name)
{
    return name.isEmpty() || name == u"." || name == u"..";
}

// `stem` cut to `maxBytes`. A cut that would leave nothing, "." or ".."
// (one character longer than the limit, a name of combining marks, ". " and
// a long word) gets "_" in front instead, so the name keeps its place in the
// path and never turns into a step to the current or parent folder.
QString cutStem(const QString &stem, qsizetype maxBytes)
{
    const QString cut = cutToBytes(stem, maxBytes);
    if (cut.size() == stem.size() || !namesNothing(cut))
        return cut;
    return u'_' + cutToBytes(cut, maxBytes - 1);
}

} // namespace

qsizetype Utf8Length(const QString &text)
{
    return text.toUtf8().size();
}

QString FitToByteLimit(const QString &name, bool keepExtension, qsizetype maxBytes)
{
    if (Utf8Length(name) <= maxBytes)
        return name;
    const auto [stem, extension] = keepExtension ? splitExtension(name) : std::pair{name, QString()};
    const qsizetype room = maxBytes - Utf8Length(extension);
    return cutStem(stem, room) + extension;
}

QString NumberedName(const QString &name, int number)
{
    const auto [stem, extension] = splitExtension(name);
    const QString suffix = QStringLiteral(" (%1)").arg(number) + extension;
    return cutStem(stem, NameByteLimit - Utf8Length(suffix)) + suffix;
}
