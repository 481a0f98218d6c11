#pragma once
// The visit values set at start-up and the visit state the events share (never saved), beside the
// in-memory copies of the visitor's records.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "data/academy_record.h"
#include "data/file_sets.h"
#include "data/module_registry.h"
#include "data/player_record.h"

namespace cdy {

struct InspectionState {
  uint8_t inspectionDayDraw = 0;                   // 0..9
  uint8_t inspectionMatchDraw = 0;                 // 0..8
  std::array<std::array<char, 3>, 9> itemMarks{};  // condition marks, blanks at start
  uint8_t inspectionMinutes = 0;                   // minutes left to prepare
  bool surpriseInspection = false;
};

struct Visit {
  // From the command line.
  std::vector<std::string> args;  // every parameter as given, switches included
  Text runMode = "0";             // "0" live; anything else test; "1" also restarts the day
  int16_t playerIndex = 0;
  int16_t moduleSlot = 0;
  uint8_t returnSlot = 0;
  uint8_t graphicsMode = 3;
  uint8_t commPort = 0;
  int16_t minutesLeft = 0;

  const RunMode& mode() const { return runModeOf(runMode.view()); }
  bool live() const { return mode().live; }

  // The run mode's file set (the control file named for the node).
  Text playerFileName;
  Text academyFileName;
  Text bestTimesFileName;
  Text controlFileName;

  Text todayDate;  // month/day/two-digit year, no leading zeros

  // The visitor's records and the shared tables read at start-up.
  PlayerRecord player;
  uint8_t playerCount = 0;
  AcademyRecord academy;
  BestTimes bestTimes;
  // Set once the academy record and the best times have been read (or made): before that the
  // in-memory copies are defaults that must never be saved over the files.
  bool academyLoaded = false;
  bool bestTimesLoaded = false;
  // The visitor's records as the files hold them from this visit (as it last read or wrote
  // them): the exit saves only what the visit changed since. None: not read or written yet.
  struct OnDisk {
    std::optional<PlayerRecord> player;
    std::optional<AcademyRecord> academy;
    std::optional<std::string> bestTimes;  // the best-times file's text
  } onDisk;
  ModuleRegistry registry;
  HostSettings hostSettings;

  // Visit state shared by the events.
  InspectionState inspection;

  // Something other than a file the reader may use stands in the place of one of the visitor's
  // message files (named for the sysop when it was found): no messages this visit.
  bool messagesOff = false;

  // The ATM: the accounts, by player number, broken into during this visit. Never cleared.
  std::array<bool, 256> accountTouched{};
};

// The columns the visitor's alias takes on the screen, its colour codes left out: where the
// cursor goes after the command prompt that names it.
int visibleAliasColumns(const PlayerRecord& player);

}  // namespace cdy
