#pragma once
// The data files of each run mode. Run mode "0" is the live game; every other mode plays on the
// test set, and mode "1", the daily test, also keeps the course records and the best-times board
// of that set and starts a new academy day at every start.

#include <array>
#include <cstdint>
#include <string_view>

namespace cdy {

struct FileSet {
  const char* playerFile;
  const char* academyFile;
  const char* bestTimesFile;
  // The best-times file as the saves name it (the same file: names are found without regard to
  // case); a missing file's notice shows this name.
  const char* bestTimesSaveName;
  // The node's control file; in the live set the prefix the node number follows.
  const char* controlFile;
  bool controlFileByNode;
  // Records of an academy file the best-times recomputation makes.
  uint32_t newAcademyRecords;
};

// The live game's files and the test set.
inline constexpr std::array<FileSet, 2> FILE_SETS = {{
    {"Patrox.dat", "cdy.dat", "Highs.dat", "highs.dat", "PX.", true, 150},
    {"DUZARUD.DAT", "acdy.dat", "AHighs.dat", "ahighs.dat", "QA.0", false, 1},
}};
inline constexpr const FileSet& LIVE_FILE_SET = FILE_SETS[0];
inline constexpr const FileSet& TEST_FILE_SET = FILE_SETS[1];

struct RunMode {
  bool live;
  const FileSet* files;
  // A beaten course record is saved and the holders recomputed, and the status screen shows the
  // best-times board (when the academy file exists).
  bool keepsRecords;
  bool newDayEveryStart;
  bool localOnly;  // played on the local screen whatever the port
};

// The rules of a run mode as the command line gives it.
const RunMode& runModeOf(std::string_view runMode);

}  // namespace cdy
