#pragma once

class HttpClient;
class HttpTransfer;

// Synchronous calls of the script objects wait here: pending events run (the
// window stays alive) while the thread sleeps until something happens, and a
// stop request of the user or the engine ends the transfer at once.
namespace HttpWait {

// True when the transfer has finished; false when maxMilliseconds (if not
// negative) passed first.
bool untilFinished(HttpTransfer &transfer, const HttpClient &client, int maxMilliseconds = -1);

} // namespace HttpWait
