/*
 * Turns JSON text into script values. parse encodes the text as UTF-8 and has Qt's reader read it.
 * toVariant then converts the document recursively, handing numbers to numberOf, objects to
 * objectOf and arrays to arrayOf. A failed read becomes a ScriptError whose place placeOf works
 * out from the byte offset.
 */
#include "scripthost/json/JsonForScripts.h"

#include "vbscript/ScriptError.h"
#include "vbscript/objects/Dictionary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Declared ahead because objectOf and arrayOf recurse through it for nested values.
vbs::Variant toVariant(const QJsonValue &value);

vbs::Variant numberOf(double number)
{
    // A value that is whole and within Long's range becomes a Long, so 3.0 gives Long 3, while 2.5
    // or 2147483648 stays a Double; the range check keeps the qint32 conversion defined.
    const bool whole = std::floor(number) == number;
    if (whole && number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max())
        return vbs::Variant::fromLong(qint32(number));
    return vbs::Variant(number);
}

vbs::Variant objectOf(const QJsonObject &object)
{
    vbs::ObjectRef dictionary = vbs::makeDictionary();
    auto *entries = static_cast<vbs::Dictionary *>(dictionary.get());
    // Each key goes in as a String, in the order Qt's object iterator hands them out.
    for (auto it = object.begin(); it != object.end(); ++it)
        entries->add(vbs::Variant(it.key()), toVariant(it.value()));
    return vbs::Variant(std::move(dictionary));
}

vbs::Variant arrayOf(const QJsonArray &array)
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
    case QJsonValue::Bool: return vbs::Variant(value.toBool());
    case QJsonValue::Double: return numberOf(value.toDouble());
    case QJsonValue::String: return vbs::Variant(value.toString());
    case QJsonValue::Array: return arrayOf(value.toArray());
    case QJsonValue::Object: return objectOf(value.toObject());
    case QJsonValue::Null:
    // Null and Undefined both fall through to the Null after the switch.
    case QJsonValue::Undefined: break;
    }
    return vbs::Variant::null();
}

// Line and column (both from 1) of the character at `offset` of `utf8`.
QString placeOf(const QByteArray &utf8, int offset)
{
    // Only the bytes before the failure count: the line counts their newlines, while column and
    // character count decoded characters, so a multi-byte UTF-8 character counts once.
    const QByteArray before = utf8.left(offset);
    const int line = int(before.count('\n')) + 1;
    const int column = int(QString::fromUtf8(before.mid(before.lastIndexOf('\n') + 1)).size()) + 1;
    const int character = int(QString::fromUtf8(before).size()) + 1;
    return QStringLiteral("line %1, column %2 (character %3)").arg(line).arg(column).arg(character);
}

} // namespace

namespace JsonForScripts {

vbs::Variant parse(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError) {
        // Qt's offset is where its reader stopped, one past the character it
        // could not take.
        const int failed = std::max(error.offset - 1, 0);
        throw vbs::ScriptError(qint32(vbs::ErrorCode::InvalidCall),
                               QStringLiteral("Invalid JSON at ") + placeOf(utf8, failed) + QStringLiteral(": ")
                                   + error.errorString());
    }
    // Qt's reader takes an object or an array at the top, nothing else.
    return document.isArray() ? arrayOf(document.array()) : objectOf(document.object());
}

} // namespace JsonForScripts
