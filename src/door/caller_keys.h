#pragma once
// The caller's keys as a caller's terminal sends them: a cursor, editing or function key's escape
// sequence is one key, a lone ESC is the ESC key once no more bytes follow within a short wait,
// and DEL is Backspace. Up and Down type what the sysop's arrow keys type; every other sequence is
// swallowed whole (a caller never reaches the sysop's function keys).

#include "door/door.h"

namespace cdy {

// Takes what the caller has sent into the decoder and returns the next key; 0 when no key is
// complete yet. `now` is when the bytes are taken (the lone ESC is decided by it).
char takeCallerKey(Door& door, KeyDecoder::Time now);
// The same at this moment; when part of a sequence is held, the rest is waited for (briefly, as
// on the sysop's keyboard), so a lone ESC is the ESC key when this returns.
char takeCallerKey(Door& door);

}  // namespace cdy
