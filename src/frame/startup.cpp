#include "frame/startup.h"

#include <sys/stat.h>

#include <cstdio>

#include "base/file_names.h"
#include "data/file_sets.h"
#include "data/lock_files.h"
#include "data/registry_file.h"
#include "door/door_init.h"
#include "door/input.h"
#include "door/output.h"
#include "door/prompts.h"
#include "events/best_time_holders.h"
#include "frame/academy_menu.h"
#include "frame/exit_procedure.h"
#include "messages/message_reader.h"
#include "screens/academy_menu_screen.h"
#include "screens/art_screens.h"
#include "visit/visit_files.h"

namespace cdy {
namespace {

constexpr int TITLE_ART = 4;
constexpr uint8_t STATUS_FOREGROUND = 14;
constexpr uint8_t STATUS_BACKGROUND = 1;

// What a day of the academy record is: whether each event was done (or passed, or a record set)
// today.
constexpr uint8_t AcademyRecord::*DAY_FLAGS[] = {&AcademyRecord::crimeSceneDone,
                                                 &AcademyRecord::martialArtsDone,
                                                 &AcademyRecord::obstacleCourseEntered,
                                                 &AcademyRecord::paradeDone,
                                                 &AcademyRecord::testTaken,
                                                 &AcademyRecord::evaluationDone,
                                                 &AcademyRecord::inspectionDone,
                                                 &AcademyRecord::barricadeDone,
                                                 &AcademyRecord::mileRunDone,
                                                 &AcademyRecord::ropeClimbDone,
                                                 &AcademyRecord::crimeScenePassed,
                                                 &AcademyRecord::martialArtsPassed,
                                                 &AcademyRecord::recordHolderToday};

// A notice on the sysop's console (the local screen, as plain text).
void consoleNotice(Console& console, const std::string& line) { console.showNotice(line); }

// A slot number on the command line that names no registry slot: the sysop is told which.
[[noreturn]] void endForSlotOutsideRegistry(Session& s, const char* which, int position) {
  consoleNotice(s.door, std::string(which) + " " +
                            std::string(commandParameter(s.visit, position)) +
                            " on the command line is not a module registry slot (0 to " +
                            std::to_string(MODULE_SLOTS - 1) + ").");
  endProgram(0);
}

// The slot on the command line must name this module (a slot that names another is left
// silently, as the host expects), and the Quit entry's slot must be one of the registry's.
void checkRegistrySlot(Session& s) {
  s.visit.registry = readModuleRegistryFile(s);
  if (s.visit.moduleSlot < 0) endForSlotOutsideRegistry(s, "Slot", PARAM_MODULE_SLOT);
  if (slotParameter(commandParameter(s.visit, PARAM_RETURN_SLOT)) < 0)
    endForSlotOutsideRegistry(s, "Return slot", PARAM_RETURN_SLOT);
  if (!slotNamesThisModule(s.visit)) endProgram(0);
}

// The player file holds at most 255 players and the visitor's record must be one of them; a
// missing file is left to readPlayerRecord's notice.
void checkPlayerIndex(Session& s) {
  std::optional<std::string> onDisk = resolveFileName(s.visit.playerFileName);
  if (!onDisk) return;
  struct stat info {};
  if (stat(onDisk->c_str(), &info) != 0) return;
  auto count = static_cast<long long>(info.st_size) / static_cast<long long>(PlayerRecord::SIZE);
  if (count > MAX_PLAYERS) {
    consoleNotice(s.door, *onDisk + " holds " + std::to_string(count) + " players; at most " +
                              std::to_string(MAX_PLAYERS) + " are allowed.");
    endProgram(0);
  }
  if (s.visit.playerIndex < 0 || s.visit.playerIndex >= count) {
    consoleNotice(s.door, "Player " + std::string(commandParameter(s.visit, PARAM_PLAYER)) +
                              " is not in " + *onDisk + " (it holds " + std::to_string(count) +
                              " players).");
    endProgram(0);
  }
}

// The door layer comes up with the values the command line gave: the run mode's local play, the
// port, the graphics mode and every parameter for the switches.
void bringUpDoor(Session& s) {
  DoorStart start;
  start.forceLocal = s.visit.mode().localOnly;
  start.commPort = s.visit.commPort;
  start.graphicsMode = s.visit.graphicsMode;
  start.arguments = s.visit.args;
  start.multitasker = detectMultitasker();
  start.minutesLeft = s.visit.minutesLeft;
  start.statusColors = DoorStart::StatusColors{STATUS_FOREGROUND, STATUS_BACKGROUND};
  initDoor(s.door, s.exits, s.visit.controlFileName, start);
}

void drawInspectionDays(Random& random, InspectionState& inspection) {
  inspection.inspectionDayDraw = static_cast<uint8_t>(random.draw(10));
  inspection.inspectionMatchDraw = static_cast<uint8_t>(random.draw(9));
}

void blankItemMarks(InspectionState& inspection) {
  for (auto& row : inspection.itemMarks) row.fill(' ');
}

}  // namespace

void startNewDay(AcademyRecord& record, std::string_view today) {
  for (auto flag : DAY_FLAGS) record.*flag = 0;
  record.testGrade = RESULT_NONE;
  record.inspectionResult = RESULT_NONE;
  record.paradeResult = RESULT_NONE;
  record.visitDate = today;
}

bool slotNamesThisModule(const Visit& v) {
  if (v.moduleSlot < 0 || v.moduleSlot >= MODULE_SLOTS) return false;
  return v.registry.executable[static_cast<std::size_t>(v.moduleSlot)].text() == MODULE_EXECUTABLE;
}

void startNewDayIfNeeded(Visit& v) {
  if (v.academy.visitDate.text() != v.todayDate || v.mode().newDayEveryStart)
    startNewDay(v.academy, v.todayDate);
}

void startUp(Session& s, const std::function<void()>& doorIsUp) {
  Door& door = s.door;
  s.visit.todayDate = buildTodayDate(door.clock().date());
  checkPlayerIndex(s);
  takeVisitorRecord(s, s.visit);
  if (s.visit.live()) finishInterruptedReading(s, s.visit);
  bringUpDoor(s);
  if (doorIsUp) doorIsUp();
  keepNodeNumber(s);
  installExitProcedure(s);
}

namespace {

// A visit that cannot keep apart from the other nodes does not start: the door comes up only to
// tell the caller, the sysop's log says which file, why and the fix, the error log has the
// ending, and nothing else is read or written.
[[noreturn]] void refuseVisit(Session& s, const std::string& problem,
                              const std::function<void()>& doorIsUp) {
  s.visit.todayDate = buildTodayDate(s.door.clock().date());
  bringUpDoor(s);
  if (doorIsUp) doorIsUp();
  consoleNotice(s.door, problem);
  s.door.output().setColors(15, 0);
  s.door.output().printLine("");
  s.door.output().printLine(LOCKS_UNUSABLE_FOR_CALLER);
  ProgramEnd refused{11, false, {}};
  writeErrorLog(s, refused);
  endProgram(refused.exitCode);
}

// A player already in a visit on another node is refused before anything is read or written:
// the second visit's save would overwrite the first's.
void claimTheVisitor(Session& s, const std::function<void()>& doorIsUp) {
  if (s.visit.playerIndex < 0) return;  // named by the player file's check
  ClaimResult claimed = claimPlayer(s, s.visit.playerFileName, s.visit.playerIndex);
  switch (claimed.outcome) {
    case ClaimResult::Outcome::Claimed:
      s.claim = std::move(claimed.claim);
      return;
    case ClaimResult::Outcome::HeldElsewhere:
      consoleNotice(s.door, "Player " + std::to_string(s.visit.playerIndex) +
                                " is in the academy on another node already; this visit does not "
                                "start.");
      endProgram(0);
    case ClaimResult::Outcome::Unusable:
      refuseVisit(s, claimed.problem, doorIsUp);
  }
}

}  // namespace

void runVisit(Session& s, const std::function<void()>& doorIsUp) {
  readCommandLine(s);
  // The locks every access and the claim rely on, looked at before the first access.
  if (std::optional<std::string> problem = lockFilesProblem()) refuseVisit(s, *problem, doorIsUp);
  checkRegistrySlot(s);
  claimTheVisitor(s, doorIsUp);
  startUp(s, doorIsUp);
  s.visit.hostSettings = loadHostSettings(s);
  loadBestTimes(s, s.visit, s.visit.bestTimesFileName);
  recomputeBestTimes(s, s.visit, s.visit.academyFileName);
  drawInspectionDays(s.door.random(), s.visit.inspection);
  startNewDayIfNeeded(s.visit);
  blankItemMarks(s.visit.inspection);
  deleteIfExists(LEFTOVER_ANSI_FILE);
  s.door.output().setBackground(0);
  showArtScreen(s, TITLE_ART);
  showAcademyMenu(s, PromptStyle::Money, PromptKeys::BlankLine);
  s.visit.player.nextModule = NEXT_MODULE_ACADEMY;
  saveChangedPlayerRecord(s, s.visit);
  runAcademyMenu(s);
}

}  // namespace cdy
