#pragma once

#include <QString>

// The "%track%" value of the naming templates: the track text under the
// number pattern "0#", i.e. a whole number with at least two digits.
//
// - Text that reads as a decimal number (spaces at both ends allowed, an
//   optional "+" or "-", digits with an optional "." fraction, at least one
//   digit) becomes a whole number: "7" and "007" give "07", "12" gives "12",
//   "123" gives "123". Digit strings of any length are kept exactly.
// - A fraction is rounded to the nearest whole number, halves away from zero
//   ("2.5" gives "03", "-2.5" gives "-03").
// - Zero gives "00"; a negative value that rounds to zero gives "00" too,
//   never "-00". Other negative values keep their sign ("-7" gives "-07").
// - Anything else (the empty text, "3/12", "1e3", "0x10", "1,5") is returned
//   unchanged.
QString FormatTrackNumber(const QString &track);
