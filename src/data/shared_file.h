#pragma once
// Shared data files. Several nodes run over one data directory, so every access to a shared file
// is one short locked operation: lockFile, open, checkOpen, read or write, close, unlockFile. No
// file stays open between two accesses.
//
// Most callers use SharedFile, which does those steps in order:
//
//   SharedFile f(console, "cdy.dat", /*mustExist=*/true);  // lockFile
//   f.open(OpenMode::Existing, "qf");                      // open + checkOpen
//   f.readRecord(AcademyRecord::kSize, index, bytes);      // run-time error 100 past the end
//   f.close();                                             // close + unlockFile
//
// or one of the one-shot helpers at the end (readSharedRecord, writeSharedRecord,
// readSharedText, writeSharedText, appendSharedText). Text files are written with the caller's
// own CR LF line ends.
//
// The lock. A data file's lock file is its name as it stands on disk with the last character
// replaced by "X" (cdy.dat -> cdy.daX, OLM.12 -> OLM.1X; names differing only in the last
// character share a lock). Its existence is the lock. lockFile waits in 50 ms steps (through the
// console) while a lock file exists; a lock file that is still the same file after the 9th
// wait is judged stale (left by a node that crashed) and broken. Other programs follow the same
// protocol, so the names and the timing are fixed. Within it:
// - the waits are counted per lock file: when the lock file seen is a new one (another node
//   unlocked and a third locked), the count starts again, so a busy lock is never broken;
// - a stale lock is broken by claim-and-verify: renamed to a name of our own, checked to be the
//   file that was watched, deleted; a different file is put back;
// - the lock file is created with an atomic create-if-absent, and unlockFile deletes it only
//   when it is still the one this access created;
// - beside the dot-lock, the access holds an OS lock (an fcntl lock on open file descriptions)
//   on a byte of the directory's "cdy.lck" chosen by the lock name. That file is never replaced
//   or deleted, so this program's nodes never overlap, even if a dot-lock was wrongly broken.
//   A node that keeps that byte for more than 2 seconds (stopped, or on a hung disk) is waited
//   for no longer: the access goes on under the dot-lock protocol alone.
//
// The endings. lockFile on a file that must exist but does not: the name and " Does Not Exist!"
// on the local console, "CDY.ERR" created empty, exit code 0. checkOpen after a failed open (or a
// lock file that could not be created): the three-line open-failure notice on the local console
// and exit code 11; the lock file is left behind, as the protocol expects. Errors after a
// successful open (reading or seeking past the end, a short read, a failed write) are run-time
// I/O errors; the file is closed and unlocked before the error is raised.
//
// Notices go to the console as plain text (backtick codes are written as they are) and the lock
// waits are the console's waits.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/console.h"
#include "base/system_calls.h"

namespace cdy {

// Counts kept for tests and the stress benchmark.
struct LockStatistics {
  long staleLocksBroken = 0;  // lock files judged stale and deleted
  long locksPutBack = 0;      // lock files claimed and found to be a newer lock
};
LockStatistics& lockStatistics();

inline constexpr std::string_view ERROR_LOG_NAME = "CDY.ERR";
inline constexpr std::string_view OS_LOCK_FILE_NAME = "cdy.lck";

// The lock file's name: the data file's name as it stands on disk (as written when there is no
// such file) with its last character replaced by "X".
std::string lockName(std::string_view fileName);

void lockFile(Console& console, std::string_view fileName, bool mustExist);
void unlockFile(Console& console, std::string_view fileName);
// `opened`: whether the open succeeded. A lock file that could not be created counts as a failed
// open too. Either way the pending result is cleared.
void checkOpen(Console& console, bool opened, std::string_view tag);

enum class OpenMode {
  Existing,  // an existing file for reading and writing (typed records)
  Input,     // an existing file for reading (text)
  Create,    // created, or emptied when it exists; reading and writing
  Append,    // an existing file, writes at its end (text)
};

// One locked access. The constructor takes the lock, open() opens and checks, close() closes
// and unlocks. Left by an ending, the destructor closes the file and keeps the lock file.
class SharedFile {
 public:
  SharedFile(Console& console, std::string_view fileName, bool mustExist);
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  ~SharedFile();

  void open(OpenMode mode, std::string_view tag);
  // The path as opened: the name on disk, or as written for a new file.
  const std::string& path() const { return path_; }

  // Typed records of `recordSize` bytes, numbered from 0.
  uint32_t recordCount(std::size_t recordSize);
  // Record `index`; a record beyond the end or cut short is run-time error 100.
  void readRecord(std::size_t recordSize, uint32_t index, MutableByteSpan out);
  // Record `index`, at most one past the last (which appends); beyond is run-time error 100, a
  // failed write 101.
  void writeRecord(std::size_t recordSize, uint32_t index, ByteSpan record);

  // Text: everything from the start; bytes written at the current position (the end, appending).
  std::string readAll();
  void write(std::string_view bytes);

  void close();

 private:
  [[noreturn]] void fail(int code, const char* file, int line);
  void seekTo(uint64_t offset, const char* file, int line);

  Console& console_;
  std::string name_;
  std::string path_;
  int fd_ = -1;
  bool locked_ = false;
  bool wrote_ = false;
};

// One-shot accesses of the usual shapes.
template <typename Record>
Record readSharedRecord(Console& console, std::string_view fileName, std::string_view tag,
                        uint32_t index, uint32_t* recordCount = nullptr) {
  SharedFile f(console, fileName, true);
  f.open(OpenMode::Existing, tag);
  if (recordCount != nullptr) *recordCount = f.recordCount(Record::kSize);
  std::array<uint8_t, Record::kSize> bytes{};
  f.readRecord(Record::kSize, index, bytes);
  f.close();
  return Record::decode(bytes);
}

template <typename Record>
void writeSharedRecord(Console& console, std::string_view fileName, std::string_view tag,
                       uint32_t index, const Record& record) {
  std::array<uint8_t, Record::kSize> bytes{};
  record.encode(bytes);
  SharedFile f(console, fileName, true);
  f.open(OpenMode::Existing, tag);
  f.writeRecord(Record::kSize, index, bytes);
  f.close();
}

// A text file that must exist, read whole.
std::string readSharedText(Console& console, std::string_view fileName, std::string_view tag);
// A text file created (or emptied) and written.
void writeSharedText(Console& console, std::string_view fileName, std::string_view tag,
                     std::string_view bytes);
// Bytes appended to a text file; a missing file is created when `createIfMissing`, otherwise it
// is the " Does Not Exist!" ending.
void appendSharedText(Console& console, std::string_view fileName, std::string_view tag,
                      std::string_view bytes, bool createIfMissing);

}  // namespace cdy
