#pragma once

#include "vbscript/Variant.h"

#include <QByteArray>

// Bytes between the transfer layer and scripts.
namespace HttpVariant {

// A script array (0-based) of Byte values, as responseBody and
// OpenURL(url, icByteArray) give.
vbs::Variant byteArray(const QByteArray &bytes);

// The bytes a script hands over as a request body: an array of numbers taken
// byte by byte, anything else as text in UTF-8; Empty and Null give nothing.
QByteArray requestBody(const vbs::Variant &value);

} // namespace HttpVariant
