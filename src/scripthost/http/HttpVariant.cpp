/*
 * Converts bytes between the transfer layer and script values: a body becomes a list of Byte
 * variants, and a script's body becomes bytes, per array element or else as UTF-8 text.
 */
#include "scripthost/http/HttpVariant.h"

#include "vbscript/Coerce.h"

namespace HttpVariant {

vbs::Variant byteArray(const QByteArray &bytes)
{
    std::vector<vbs::Variant> elements;
    elements.reserve(size_t(bytes.size()));
    for (char byte : bytes)
        elements.push_back(vbs::Variant::fromByte(quint8(byte)));
    return vbs::Variant::fromList(std::move(elements));
}

QByteArray requestBody(const vbs::Variant &value)
{
    if (value.isEmpty() || value.isNull())
        return {};
    if (value.isArray()) {
        QByteArray bytes;
        for (const vbs::Variant &element : value.asArray().elements())
            bytes += char(vbs::toByte(element));
        return bytes;
    }
    return vbs::toString(value).toUtf8();
}

} // namespace HttpVariant
