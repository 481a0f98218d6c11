#pragma once
// The caller's keys as a caller's terminal sends them: a cursor, editing or function key's escape
// sequence is one key, a lone ESC is the ESC key once no more bytes follow within a short wait,
// and DEL is Backspace. Up and Down type what the sysop's arrow keys type; every other sequence is
// swallowed whole (a caller never reaches the sysop's function keys).

#include <chrono>
#include <optional>

#include "door/door.h"

namespace cdy {

// Takes what the caller has sent into the decoder and returns the next key; 0 when no key is
// complete yet. `now` is when the bytes are taken (the lone ESC is decided by it).
char takeCallerKey(Door& door, KeyDecoder::Time now);
// The same at this moment; when part of a sequence is held, the rest is waited for (briefly, as
// on the sysop's keyboard), so a lone ESC is the ESC key when this returns.
char takeCallerKey(Door& door);

// Waits at most `limit` for the caller's next bytes. The line is told what the wait saw, so the
// bytes that ended it are read at the next look however lately the line was looked at.
void waitForCaller(Door& door, std::chrono::milliseconds limit);

// How long a caller's ESC waits for the rest of a key's sequence, from the line's round trip as
// the start-up probe measured it: a client may send the ESC in a segment of its own and the rest
// a round trip later, so the wait covers two round trips and a margin, never less than
// CALLER_ESCAPE_FLOOR (well above the local keyboard's) nor more than a second, so a lone ESC
// still ends chat and the editors promptly. Unmeasured, the decoder's own CALLER_ESCAPE_WAIT.
constexpr std::chrono::milliseconds CALLER_ESCAPE_FLOOR{150};
constexpr std::chrono::milliseconds CALLER_ESCAPE_CEILING{1000};
std::chrono::milliseconds callerEscapeWait(std::optional<std::chrono::microseconds> roundTrip);

}  // namespace cdy
