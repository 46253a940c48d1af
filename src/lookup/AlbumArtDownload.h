#pragma once

#include <QString>

class HttpClient;
class Net;

// Fetches the album-art picture a script offers through the transfer object
// and stores it as a file. The whole picture is stored; a failed transfer,
// an answer with an error status or an empty answer writes nothing, so an
// earlier picture of the same file stays. Window events run while the
// transfer is busy; stopping the client ends the wait at once.
namespace AlbumArtDownload {

// True when `file` now holds the picture.
bool fetchInto(Net &net, const HttpClient &client, const QString &address, const QString &file);

} // namespace AlbumArtDownload
