#pragma once
// The module's exit procedure: at every ending after start-up installed it, it saves the
// visitor's records, writes the error log "cdy.ERR" for an ending that was not a normal one, and
// hands on to the door layer's exit procedure.

#include <cstdint>
#include <string_view>

#include "base/ending.h"
#include "data/shared_file.h"
#include "visit/session.h"

namespace cdy {

// The error log: the same file a missing data file leaves empty.
inline constexpr std::string_view ERROR_LOG_FILE = ERROR_LOG_NAME;

// Puts the exit procedure in front of those installed (the door layer's), so it runs first.
void installExitProcedure(Session& s);

// The error log entry for an ending: a run-time error entry for a run-time error, a termination
// entry for another non-zero exit code, nothing for exit code 0. The console shows its lines
// even when the log cannot be opened.
void writeErrorLog(Session& s, const ProgramEnd& ending);

// Category text and message of a run-time error code ("FATAL ERROR    :Range check").
Text describeError(int16_t code);
// Four upper-case hexadecimal digits with leading zeros.
Text hex4(uint16_t value);

}  // namespace cdy
