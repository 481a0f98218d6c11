#pragma once
// The hangup flag. BBS software tells a door that the caller has gone with SIGHUP (and SIGTERM a
// few seconds later); the handlers only raise a flag, and the key wait and every output to the
// caller take a raised flag for a lost carrier, so the visit ends through the exit procedures
// with the records saved. SIGPIPE is ignored: a write to a closed connection fails instead.

namespace cdy {

// Installs the SIGHUP and SIGTERM handlers and ignores SIGPIPE. Safe to call more than once.
void installHangupHandlers();
bool hangupSignalled();
// Lowers the flag again (for tests that raise the signals themselves).
void clearHangupSignal();

}  // namespace cdy
