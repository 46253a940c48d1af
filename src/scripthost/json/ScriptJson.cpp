/*
 * Turns JSON text into script values with Qt's reader, including a single top-level value, which
 * Qt does not read alone. parse routes text that opens with a brace or bracket straight to Qt and
 * wraps anything else in brackets. Conversion recurses through toVariant. raiseAt turns a byte
 * offset into a line and column for error 5.
 */
#include "scripthost/json/ScriptJson.h"

#include "vbscript/ScriptError.h"
#include "vbscript/objects/Dictionary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace ScriptJson {

namespace {

vbs::Variant toVariant(const QJsonValue &value);

vbs::Variant number(double value)
{
    // std::trunc tests wholeness, so -7.0 becomes Long -7, while 1e10 stays a Double because it
    // lies beyond Long's range.
    const bool whole = std::trunc(value) == value;
    if (whole && value >= double(std::numeric_limits<qint32>::min())
        && value <= double(std::numeric_limits<qint32>::max()))
        return vbs::Variant::fromLong(qint32(value));
    return vbs::Variant(value);
}

vbs::Variant dictionary(const QJsonObject &object)
{
    vbs::ObjectRef dictionary = vbs::makeDictionary();
    // The cast relies on makeDictionary returning a vbs::Dictionary.
    auto &entries = static_cast<vbs::Dictionary &>(*dictionary);
    for (auto it = object.begin(); it != object.end(); ++it)
        entries.add(vbs::Variant(it.key()), toVariant(it.value()));
    return vbs::Variant(dictionary);
}

vbs::Variant array(const QJsonArray &array)
{
    std::vector<vbs::Variant> elements;
    elements.reserve(size_t(array.size()));
    for (const QJsonValue &element : array)
        elements.push_back(toVariant(element));
    return vbs::Variant::fromList(std::move(elements));
}

vbs::Variant toVariant(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Object: return dictionary(value.toObject());
    case QJsonValue::Array: return array(value.toArray());
    case QJsonValue::String: return vbs::Variant(value.toString());
    case QJsonValue::Double: return number(value.toDouble());
    case QJsonValue::Bool: return vbs::Variant(value.toBool());
    case QJsonValue::Null: return vbs::Variant::null();
    // Undefined yields a default-constructed Variant rather than Null.
    case QJsonValue::Undefined: break;
    }
    return vbs::Variant();
}

[[noreturn]] void raiseAt(const QByteArray &utf8, qsizetype offset, const QString &what)
{
    // The offset is clamped so that -1 or a value past the end still names a place. The prefix is
    // decoded so that column and character count characters, not bytes.
    const QString before = QString::fromUtf8(utf8.left(std::clamp<qsizetype>(offset, 0, utf8.size())));
    const qsizetype lineStart = before.lastIndexOf(QLatin1Char('\n')) + 1;
    vbs::raiseError(int(vbs::ErrorCode::InvalidCall),
                    QStringLiteral("Invalid JSON at line %1, column %2 (character %3): %4")
                        .arg(before.count(QLatin1Char('\n')) + 1)
                        .arg(before.size() - lineStart + 1)
                        .arg(before.size() + 1)
                        .arg(what));
}

} // namespace

vbs::Variant parse(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const QByteArray trimmed = utf8.trimmed();
    QJsonParseError error;
    // Text opening with a brace or bracket is given to Qt unchanged, so Qt's offsets match the
    // script's text.
    if (trimmed.startsWith('{') || trimmed.startsWith('[')) {
        const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
        if (error.error != QJsonParseError::NoError)
            raiseAt(utf8, error.offset, error.errorString());
        return document.isObject() ? dictionary(document.object()) : array(document.array());
    }
    // A single value at the top (42, "text", true, null) is JSON too; Qt's
    // reader takes only objects and arrays, so it reads it as an array of one.
    if (trimmed.isEmpty())
        raiseAt(utf8, utf8.size(), QStringLiteral("no value"));
    const QJsonDocument document = QJsonDocument::fromJson('[' + utf8 + ']', &error);
    if (error.error != QJsonParseError::NoError)
        raiseAt(utf8, error.offset - 1, error.errorString());
    // Text such as 1, 2 reads as an array of two values, and the error points at the first comma.
    if (document.array().size() != 1)
        raiseAt(utf8, utf8.indexOf(','), QStringLiteral("more than one value"));
    return toVariant(document.array().first());
}

} // namespace ScriptJson
