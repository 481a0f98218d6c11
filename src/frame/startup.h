#pragma once
// Start-up: the positional command line, the visit values, and the order in which a visit is
// brought up (registry and slot check, player record, door layer, exit procedure, host settings,
// best times and academy records, the new day, title and menu) before the menu loop runs.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/text.h"
#include "visit/session.h"

namespace cdy {

// Positional parameters, 1-based (8 to 10 are not used).
inline constexpr int PARAM_NODE = 1;
inline constexpr int PARAM_PLAYER = 2;
inline constexpr int PARAM_RUN_MODE = 3;
inline constexpr int PARAM_MODULE_SLOT = 4;
inline constexpr int PARAM_GRAPHICS = 5;
inline constexpr int PARAM_MINUTES = 6;
inline constexpr int PARAM_COMM_PORT = 7;
inline constexpr int PARAM_RETURN_SLOT = 11;

inline constexpr const char* MODULE_EXECUTABLE = "CDY.EXE";
inline constexpr const char* LEFTOVER_ANSI_FILE = "CDY.ANS";
inline constexpr int MAX_PLAYERS = 255;

// Parameter `position` as given on the command line; empty when there are fewer parameters.
std::string_view commandParameter(const Visit& visit, int position);
// A parameter that begins with "/" and has at least one more character.
bool isSwitch(std::string_view parameter);
// The switches, in command-line order, for the door set-up.
std::vector<std::string> commandSwitches(const Visit& visit);

// A registry slot number as given on the command line: the slot (a text that is not a number is
// slot 0), or -1 when the number lies outside 0..14.
int slotParameter(std::string_view parameter);

// The parameters that need no files: run mode, player index, slots, graphics mode, port, node.
void readCommandLine(Session& s);
// Parameter 1 as the node: its text (at most 3 characters) and its value.
void keepNodeNumber(Session& s);
// The file set chosen by the run mode: player, academy, best-times and door control file.
void chooseFileSet(Visit& visit, std::string_view nodeParameter);

// Whether the command line's slot holds this module in the registry (case matters).
bool slotNamesThisModule(const Visit& v);
// A new academy day: the day's 13 flags cleared, the day's results RESULT_NONE, the date
// today's. The personal bests and recordInUse stay.
void startNewDay(AcademyRecord& record, std::string_view today);
// A visit on another day than the academy record's (or in the run mode that restarts the day
// at every start) begins a new academy day.
void startNewDayIfNeeded(Visit& v);

// Month/day/two-digit year without leading zeros (3/5/97, 12/25/97, 1/1/00).
Text buildTodayDate(const CalendarDate& date);

// Every step of a visit from the registry read to the end of the menu loop. Returns normally
// when the menu loop is over; every other ending is thrown as ProgramEnd. `doorIsUp` runs right
// after the door layer came up (the sysop's terminal is taken over from then on).
void runVisit(Session& s, const std::function<void()>& doorIsUp = {});
// The steps from the clock reading to the exit procedure's installation.
void startUp(Session& s, const std::function<void()>& doorIsUp = {});

}  // namespace cdy
