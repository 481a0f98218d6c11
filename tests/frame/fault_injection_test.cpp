// Every file operation of a scripted visit, failing in turn or with the process killed there.
// The visit (start-up, seven transfers read, a barricade run that sets a personal best and the
// academy's record, the status screen, quit) runs once to count its operations, then once for
// each N with the Nth operation failing, and once for each N in a child process that ends at the
// Nth. After each: the ending is a documented one, the record files hold every record whole,
// the best-times file is one the visit could have written, no lock or temporary file is left
// but those the design leaves, and the next visit, without faults, reads what was left, plays to
// its menu, and every transfer has been credited exactly once.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/ending.h"
#include "data/academy_record.h"
#include "data/player_record.h"
#include "frame/startup.h"
#include "support/fakes.h"
#include "support/fresh_data_directory.h"
#include "support/messages.h"
#include "support/screen_text.h"
#include "support/system_call_faults.h"

namespace cdy {
namespace {

using testing::Call;
using testing::DoorFixture;
using testing::Fault;
using testing::FreshDataDirectory;
using testing::SystemCallFaults;

using Files = std::map<std::string, std::string>;

// The record files and their record sizes (0: the file is one record); the best-times file is
// checked whole.
const std::map<std::string, std::size_t> RECORD_FILES = {
    {"Patrox.dat", PlayerRecord::SIZE}, {"cdy.dat", AcademyRecord::SIZE}, {"VOR.DAT", 0}};
const char* const BEST_TIMES = "Highs.dat";

Files filesIn(const FreshDataDirectory& dir) {
  Files files;
  for (const std::string& name : dir.names()) files[name] = FreshDataDirectory::read(name);
  return files;
}

void putFiles(const Files& files) {
  for (const auto& [name, bytes] : files) FreshDataDirectory::write(name, bytes);
}

struct Ending {
  ProgramEnd end;
  int exitCode = -1;
  std::size_t keysLeft = 0;
  bool doorUp = false;  // and with it the exit procedure
  std::string console;  // the local screen's rows
  std::string wrapped;  // the same, each padded to its 80 columns, a wrapped notice read whole
};

// One visit in this process: player 1, live, slot 4, on the current directory.
Ending playVisit(const std::string& keys) {
  DoorFixture f;
  Session s{f.ports()};
  f.wire(s.door, /*remote=*/false);
  f.clock.set(21, 7, 30);
  f.clock.today = CalendarDate{2009, 10, 4};
  // The inspection's day (0: none today) and match; the barricade's time (47.22 seconds, the
  // academy's record) and the esteem for the personal best; spares for the paths a fault cuts.
  f.random.draws = {0, 8, 0, 0, 0, 0, 0, 0};
  f.keyboard.type(keys);
  s.visit.args = {"1", "1", "0", "4", "3", "45", "0", "0", "0", "0", "0"};
  Ending e;
  try {
    runVisit(s, [&e] { e.doorUp = true; });
    endProgram(0);
  } catch (const ProgramEnd& end) {
    e.end = end;
    e.exitCode = s.exits.run(end);
  }
  e.keysLeft = f.keyboard.keys.size();
  for (int row = 1; row <= 25; ++row) e.console += s.door.screen().rowText(row) + "\n";
  e.wrapped = testing::wrappedText(s.door.screen());
  return e;
}

// Seven transfers for the visitor, of 1, 2, 4 ... 64: each is credited exactly once however the
// visit that reads them ends.
constexpr int TRANSFERS = 7;
constexpr int32_t TRANSFERRED = 127;
std::string transfers() {
  std::string file;
  for (int i = 0; i < TRANSFERS; ++i)
    file += testing::messageText("TRANSFER", "10/3/09", "Keller", "2",
                                 {Text("a transfer"), Text(std::to_string(1 << i))});
  return file;
}

// A reply to the first transfer (appended to its sender's file) and Enter past the rest;
// obstacle course, barricade hurdle and its two pauses, Enter back to the menu; the status
// screen and a key; quit. The next visit reads what is left with Enter alone.
const std::string READ_KEYS(TRANSFERS, '\r');
const std::string VISIT_KEYS = "Rthanks\x1b\r" + std::string(TRANSFERS - 1, '\r') + "O1 \r\rV\rQ";
const char* const REPLY_FILE = "OLM.2";  // the sender's

int32_t visitorsBalance() {
  std::string bytes = FreshDataDirectory::read("Patrox.dat");
  return PlayerRecord::decode(
             ByteSpan(reinterpret_cast<const uint8_t*>(bytes.data()) + PlayerRecord::SIZE,
                      PlayerRecord::SIZE))
      .bankedMoney;
}

// The work copy and journal of the visitor's message file, and the locks of every file a
// reading touches: what a reading cut short leaves for the next one.
bool leftByAReading(const std::string& name) {
  for (const char* left : {"TempM.1", "OLMJ.1", "TempM.X", "OLMJ.X", "OLM.X", REPLY_FILE})
    if (name == left) return true;
  return false;
}

// What a writer killed as it made the sender's file left (its temporary file): the next write of
// that file removes it, and the next visit writes no message.
bool leftByAKilledReply(const std::string& name) {
  return name.starts_with(std::string(REPLY_FILE) + ".") && name.ends_with(".tmp");
}

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The bytes each record of each record file has held, and each best-times file, over a visit.
struct Versions {
  std::map<std::string, std::vector<std::set<std::string>>> records;
  std::set<std::string> bestTimes;

  void add() {
    for (const auto& [name, size] : RECORD_FILES) {
      std::string bytes = FreshDataDirectory::read(name);
      std::size_t recordSize = size == 0 ? bytes.size() : size;
      auto& byIndex = records[name];
      for (std::size_t i = 0; recordSize > 0 && i * recordSize < bytes.size(); ++i) {
        if (byIndex.size() <= i) byIndex.resize(i + 1);
        byIndex[i].insert(bytes.substr(i * recordSize, recordSize));
      }
    }
    bestTimes.insert(FreshDataDirectory::read(BEST_TIMES));
  }

  // Every record whole and one the file has held; the best-times file one of those written.
  void expectHeld(const Files& before) const {
    for (const auto& [name, size] : RECORD_FILES) {
      std::string bytes = FreshDataDirectory::read(name);
      ASSERT_EQ(bytes.size(), before.at(name).size()) << name;
      std::size_t recordSize = size == 0 ? bytes.size() : size;
      for (std::size_t i = 0; i * recordSize < bytes.size(); ++i)
        EXPECT_EQ(records.at(name)[i].count(bytes.substr(i * recordSize, recordSize)), 1u)
            << name << " record " << i;
    }
    EXPECT_EQ(bestTimes.count(FreshDataDirectory::read(BEST_TIMES)), 1u)
        << FreshDataDirectory::read(BEST_TIMES);
  }
};

// The lock file of one of the data files ("Highs.daX").
bool isLockOf(const std::string& name, const Files& before) {
  for (const auto& [file, bytes] : before) {
    std::string lock = file;
    lock.back() = 'X';
    if (name == lock) return true;
  }
  return false;
}

class FaultInjection : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string init =
        std::string(CADETRY_PXHOST_PATH) + " init " + dir.path().string() + " >/dev/null";
    ASSERT_EQ(std::system(init.c_str()), 0);
    ASSERT_EQ(playVisit("Q").exitCode, 0);  // the best-times file is made by a first visit
    FreshDataDirectory::write("OLM.1", transfers());
    balanceBefore = visitorsBalance();
    before = filesIn(dir);
    // The fault-free visit, counted, with every state of the files it passes through.
    versions.add();
    {
      SystemCallFaults counting;
      counting.afterEach = [this] { versions.add(); };
      Ending reference = playVisit(VISIT_KEYS);
      ASSERT_EQ(reference.exitCode, 0);
      ASSERT_EQ(reference.keysLeft, 0u);
      for (int kind = 0; kind < testing::CALL_KINDS; ++kind)
        counts[kind] = counting.calls(static_cast<Call>(kind));
      total = counting.calls();
    }
    after = filesIn(dir);
    ASSERT_NE(after.at(BEST_TIMES), before.at(BEST_TIMES));  // the visit set a record
    // Readers only ever find the old best times or the new ones, never a file being written.
    ASSERT_EQ(versions.bestTimes,
              (std::set<std::string>{before.at(BEST_TIMES), after.at(BEST_TIMES)}));
    ASSERT_NE(after.at("cdy.dat"), before.at("cdy.dat"));
    ASSERT_EQ(after.count("OLM.1"), 0u);     // every transfer read
    ASSERT_EQ(after.count(REPLY_FILE), 1u);  // the reply sent
    ASSERT_EQ(visitorsBalance(), balanceBefore + TRANSFERRED);
  }

  // A fresh copy of the data directory as it was before the visit.
  void restore() {
    for (const std::string& name : dir.names()) std::filesystem::remove_all(name);
    putFiles(before);
  }

  // The ending is one the sysop is told of: a quit (the visit ran through its keys), a notice
  // with exit code 0, the open failure's notice (or a lock file's that cannot be used) and exit
  // code 11, or a run-time error. Once the exit procedure is installed (the door is up), exit
  // code 11 and a run-time error are logged; before, the program names a run-time error on the
  // console itself (tested end to end).
  void expectDocumentedEnding(const Ending& e) {
    std::string log = FreshDataDirectory::read("cdy.ERR");
    if (e.exitCode == 0) {
      EXPECT_TRUE(e.keysLeft == 0 || holds(e.console, "Does Not Exist!") ||
                  holds(e.console, "ERROR: Configuration file"))
          << e.console;
    } else if (e.exitCode == 11) {
      EXPECT_TRUE(holds(e.console, "Error: Opening") ||
                  holds(e.wrapped, "cannot be used for the nodes' locks"))
          << e.console;
      if (e.doorUp) {
        EXPECT_TRUE(holds(log, "Program Termination\r\n11\r\n")) << log;
      }
    } else {
      EXPECT_TRUE(e.end.runtimeError || e.doorUp) << e.exitCode;
      std::string entry = "Run-time error occurred\r\nExitcode = " + std::to_string(e.exitCode);
      if (e.doorUp) {
        EXPECT_TRUE(holds(log, entry)) << log << e.console;
      }
    }
  }

  // Nothing is left beside the data files but the lock file of an open that failed (exit code
  // 11) and a file whose removal failed (a lock file, or the temporary name of a new message file
  // already linked in place).
  void expectNothingStray(const Ending& e, const SystemCallFaults& faults) {
    for (const std::string& name : dir.names()) {
      if (before.count(name) != 0 || name == "cdy.ERR") continue;
      if (leftByAReading(name)) continue;
      bool removalFailed = faults.firedCall() == Call::Unlink && faults.firedPath() == name;
      bool leftOnPurpose = (isLockOf(name, before) && (e.exitCode == 11 || removalFailed)) ||
                           (leftByAKilledReply(name) && removalFailed);
      EXPECT_TRUE(leftOnPurpose) << name;
    }
  }

  // The next visit, without faults, reaches its menu and quits; a rewrite on the way removes
  // what a killed writer left of its own. Then nothing is left beside the data files but the
  // log and lock files (a killed node's, for the next access of that file to break).
  void expectNextVisitPlays() {
    SystemCallFaults none;  // no fault: only the flushes to the disk are left out
    Ending next = playVisit(READ_KEYS + "Q");
    EXPECT_EQ(next.exitCode, 0) << next.console;
    EXPECT_TRUE(holds(next.console, "Your Command")) << next.console;
    for (const std::string& name : dir.names()) {
      bool expected = (before.count(name) != 0 && name != "OLM.1") || name == "cdy.ERR" ||
                      name == "cdy.ERR" || isLockOf(name, before) || name == REPLY_FILE ||
                      leftByAKilledReply(name) || (leftByAReading(name) && name.back() == 'X');
      EXPECT_TRUE(expected) << name << " left after the next visit";
    }
    EXPECT_EQ(visitorsBalance(), balanceBefore + TRANSFERRED) << "every transfer exactly once";
  }

  // The sender's file holds the reply whole or not at all: an append is never torn.
  void expectReplyWholeOrNone() {
    if (!FreshDataDirectory::exists(REPLY_FILE)) return;
    EXPECT_EQ(FreshDataDirectory::read(REPLY_FILE), after.at(REPLY_FILE));
  }

  void runWithFault(const Fault& fault) {
    restore();
    Ending e;
    {
      SystemCallFaults faults;
      faults.fault = fault;
      e = playVisit(VISIT_KEYS);
      ASSERT_TRUE(faults.fired());
      SCOPED_TRACE(std::string("failed: ") + faults.firedAt());
      expectDocumentedEnding(e);
      versions.expectHeld(before);
      expectReplyWholeOrNone();
      expectNothingStray(e, faults);
    }
    expectNextVisitPlays();
  }

  void runKilledAt(long n) {
    restore();
    pid_t child = ::fork();
    if (child == 0) {
      SystemCallFaults faults;
      faults.fault = Fault{n, std::nullopt, 0, true, ""};
      playVisit(VISIT_KEYS);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == testing::KILLED_STATUS) << status;
    versions.expectHeld(before);
    expectReplyWholeOrNone();
    expectNextVisitPlays();
  }

  FreshDataDirectory dir;
  Files before;
  Files after;
  Versions versions;
  int32_t balanceBefore = 0;
  long counts[testing::CALL_KINDS] = {};
  long total = 0;
};

TEST_F(FaultInjection, EveryFileOperationFailingOrKilledInTurn) {
  long runs = 0;
  for (long n = 1; n <= total; ++n, ++runs) {
    SCOPED_TRACE("EIO at operation " + std::to_string(n));
    runWithFault(Fault{n, std::nullopt, EIO, false, ""});
  }
  for (long n = 1; n <= counts[static_cast<int>(Call::Write)]; ++n, ++runs) {
    SCOPED_TRACE("ENOSPC at write " + std::to_string(n));
    runWithFault(Fault{n, Call::Write, ENOSPC, false, ""});
  }
  for (long n = 1; n <= counts[static_cast<int>(Call::Open)]; ++n, ++runs) {
    SCOPED_TRACE("EACCES at open " + std::to_string(n));
    runWithFault(Fault{n, Call::Open, EACCES, false, ""});
  }
  for (long n = 1; n <= total; ++n, ++runs) {
    SCOPED_TRACE("killed at operation " + std::to_string(n));
    runKilledAt(n);
  }
  std::printf("[ faults   ] %ld file operations in the visit (%ld opens, %ld writes); %ld runs\n",
              total, counts[static_cast<int>(Call::Open)], counts[static_cast<int>(Call::Write)],
              runs);
}

}  // namespace
}  // namespace cdy
