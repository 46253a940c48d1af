#pragma once

#include <QString>

// The places a song's move may have put it: its destination, or, when that
// name was taken, a numbered name beside it ("name (2).mp3").
namespace MovePlaces {

constexpr int HighestNumber = 999;

// Number 1 is `to` itself.
QString place(const QString &to, int number);

// Whether `placedAt` is one of the places of a move to `to`.
bool isPlaceOf(const QString &placedAt, const QString &to);

} // namespace MovePlaces
