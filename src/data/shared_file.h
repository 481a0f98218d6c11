#pragma once
// Shared data files. Several nodes run over one data directory, so every access to a shared file
// is one short locked operation: lockFile, open, checkOpen, read or write, close, unlockFile. No
// file stays open between two accesses.
//
// Most callers use SharedFile, which does those steps in order:
//
//   SharedFile f(console, "cdy.dat", /*mustExist=*/true);  // lockFile
//   f.open(OpenMode::Existing, "qf");                      // open + checkOpen
//   f.readRecord(AcademyRecord::SIZE, index, bytes);      // run-time error 100 past the end
//   f.close();                                             // close + unlockFile
//
// or one of the one-shot helpers at the end (readSharedRecord, writeSharedRecord,
// readSharedText, writeSharedText, appendSharedText). Text files are written with the caller's
// own CR LF line ends.
//
// Whole-file rewrites. A file opened with OpenMode::Create, or given its whole new content with
// replace(), is never truncated and written in place: the new content goes to a temporary file
// beside it (created new with O_EXCL, written in full, fsync'd), which is renamed over the file's
// name while the file's lock is still held. Until that rename every reader, on this node or
// another, finds the old file whole; a failure at any step (a full disk, an I/O error) removes
// the temporary file and leaves the old file as it was, and a node killed mid-write leaves only
// its temporary file, which the next rewrite of that file on the same machine removes. The
// temporary file's name is this process's own ("Highs.dat.<machine>.<pid>.tmp": nodes on other
// machines share the directory), or the caller's when the design names a work copy:
//
//   SharedFile work(console, "TempM.12", false);   // the work copy's lock
//   SharedFile messages(console, "OLM.12", true);  // the file's lock
//   messages.open(OpenMode::Input, "Data1");
//   std::string rest = withoutFirstMessage(messages.readAll());
//   messages.replace(rest, "Data", "TempM.12");    // TempM.12 made and renamed over OLM.12
//   messages.close();                              // unlocks OLM.12
//   work.close();                                  // unlocks TempM.12
//
// The new file takes the old file's owner and group (as far as this process may give them) and
// its permission bits; a data file that is a link is rewritten where the link leads.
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
// - before the dot-lock, the access takes an OS lock (an fcntl lock on open file descriptions)
//   on a byte of the directory's "cdy.lck" chosen by the lock name, and holds it until the
//   dot-lock is gone. That file is never replaced or deleted, so this program's nodes never
//   overlap, even if a dot-lock was wrongly broken. The OS lock is released when its holder
//   ends, on another machine too (a network filesystem's lease or session ends with it), so a
//   held byte is a live holder: it is waited for however long it is held (the console is told,
//   and tells the caller after a few seconds), and the nine-wait rule only ever meets a lock
//   file with no OS lock behind it (a dead holder's, or a node of another program's). On an SMB
//   share, past two seconds the wait tries every 1.5 s with "cdy.lck" closed in between: the
//   client shares one open among a machine's processes and the server may keep a released lock
//   until that open ends;
// - on an NFSv3 share an open data file is locked at a byte its data never reaches (1 << 62), so
//   that the client re-reads what it caches of the file and writes back what it wrote.
//
// The results. lockFile returns the held lock as a FileLock, which owns the OS lock's descriptor;
// whether the lock file could be made travels with it to checkOpen. Both, and the descriptors of
// FileHandle, are values the caller must keep and look at.
//
// The endings. lockFile on a file that must exist but does not: the name and " Does Not Exist!"
// on the local console, the error log "cdy.ERR" created empty, exit code 0. checkOpen after a
// failed open (or a lock file that could not be created): the three-line open-failure notice on the
// local console and exit code 11; the lock file is left behind, as the protocol expects. Errors
// after a successful open (reading or seeking past the end, a short read, a failed write) are
// run-time I/O errors; the file is closed and unlocked before the error is raised.
//
// Notices go to the console as plain text (backtick codes are written as they are) and the lock
// waits are the console's waits.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/console.h"
#include "base/system_calls.h"
#include "data/lock_files.h"

namespace cdy {

// Counts kept for tests and the stress benchmark.
struct LockStatistics {
  long staleLocksBroken = 0;  // lock files judged stale and deleted
  long locksPutBack = 0;      // lock files claimed and found to be a newer lock
};
LockStatistics& lockStatistics();

// This machine's name as it goes into the names of temporary and claim files: nodes on several
// machines share the directory, and a process id means something only on the machine that has
// it. Letters, digits and "-" of the host name's first label, at most 32; "host" without one.
const std::string& machineName();

// Whether files of `device` take the coherence lock, from a mount table in the form of
// /proc/self/mountinfo: on an NFS mount of version 2 or 3 (type "nfs"; version 4 is "nfs4").
bool mountNeedsCoherenceLock(std::string_view mountInfo, dev_t device);

inline constexpr std::string_view ERROR_LOG_NAME = "cdy.ERR";

// The lock file's name: the data file's name as it stands on disk (as written when there is no
// such file) with its last character replaced by "X".
std::string lockName(std::string_view fileName);

// A lock taken by lockFile: the lock file it made (when it could) and the OS lock, whose
// descriptor it owns. unlock() removes the lock file, if it is still the one made here, and
// releases the OS lock. A lock left by an ending (never unlocked) releases its OS lock only: the
// lock file stays for the protocol to break, as the other programs expect.
class [[nodiscard]] FileLock {
 public:
  FileLock() = default;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // 0 when the lock file was made; otherwise the error that kept it from being made, which
  // checkOpen reports as a failed open (the open itself is skipped).
  int error() const { return error_; }
  bool held() const { return held_; }
  void unlock();

  // The lock file as one particular file: one removed and made again is a different one even
  // when the inode number comes back (the modification time of an empty file is its creation
  // time, and a rename keeps it).
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    bool known = false;
    friend bool operator==(const Identity&, const Identity&) = default;
  };

 private:
  friend FileLock lockFile(Console& console, std::string_view fileName, bool mustExist);
  void releaseOsLock();

  std::string lockPath_;
  Identity identity_;  // the lock file made here
  off_t osOffset_ = 0;
  FileHandle osLock_;  // empty: none held (or another lock of ours covers the byte)
  int error_ = 0;
  bool held_ = false;
};

FileLock lockFile(Console& console, std::string_view fileName, bool mustExist);
inline void unlockFile(FileLock& lock) { lock.unlock(); }
// `opened`: whether the open made under `lock` succeeded. A lock file that could not be made
// counts as a failed open too.
void checkOpen(Console& console, const FileLock& lock, bool opened, std::string_view tag);

enum class OpenMode {
  Existing,  // an existing file for reading and writing (typed records)
  Input,     // an existing file for reading (text)
  Create,    // the file's whole new content, put in its place by close(); reading and writing
  Append,    // an existing file, writes at its end (text); a failed write is taken back whole
  // As Append; a file that is not there is made as Create makes it, and never put in place
  // over a file another node made meanwhile.
  AppendOrCreate,
};

// Whether a data file that is a link is followed to the file it leads to (the game's record
// files, which a sysop may keep elsewhere), or refused like anything else that is not a regular
// file (the message files, which any node appends to: a link there would carry another player's
// answer out of the data directory, or one player's transfers into another's file).
enum class Links : uint8_t { Followed, Refused };

// Something in a data file's place that the academy may not use there: a directory, a FIFO, a
// device or a socket; a symbolic link where links are refused; a file with other names (hard
// links) where it is written in place (appended to, or a log), since the write would reach each
// of them. Anyone who may write the data directory can put one there, so such a thing is checked
// for before it is used, named for the sysop with the fix, and left as it is.
struct OddFile {
  std::string path;  // as it stands on disk
  std::string what;  // "a directory", "a FIFO", ...
  std::string fix;   // "remove it or move it away", ...
};
// The odd thing that stands under `fileName` (found without regard to case); none for a regular
// file, for a followed link to one, and when nothing is there (a link leading nowhere counts as
// nothing: a new file takes its place).
std::optional<OddFile> oddFile(std::string_view fileName, Links links, bool writtenInPlace);
// "OLM.3 is a directory: no messages are read this visit; remove it or move it away."
std::string oddFileNotice(const OddFile& odd, std::string_view consequence);

// One locked access. The constructor takes the lock, open() opens and checks, close() closes
// (putting a new content in place) and unlocks. Left by an ending, the destructor closes the
// file, removes a temporary file not yet in place and keeps the lock file.
class SharedFile {
 public:
  SharedFile(Console& console, std::string_view fileName, bool mustExist,
             Links links = Links::Followed);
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
  // What was written in place reaches the disk before the lock is given up, so a record saved
  // survives a power cut right after: a failure is the failed write 101.
  void sync();

  // Makes `bytes` the file's whole content at once, through the temporary file
  // `temporaryName` (a name of this process's own when empty); `tag` names its open in the
  // open-failure notice. A file open for reading is closed first. The lock stays held until
  // close(). A temporary file that cannot be made is a failed open (exit code 11), one that
  // cannot be written, flushed or renamed run-time error 101; the old file stays as it was.
  //
  // With `beforeCommit`, that runs once the new content is whole on the disk and before it takes
  // the file's place (a journal of the change is written there); from then on the temporary file
  // is the sign that the change was not made, and a failed rename leaves it.
  void replace(std::string_view bytes, std::string_view tag, std::string_view temporaryName = {},
               const std::function<void()>& beforeCommit = {});

  // True when the file, not yet opened, already holds exactly `bytes` (read under the lock): a
  // whole rewrite with the same content can be left out. False whenever it cannot be told.
  bool holds(std::string_view bytes);
  // The file's bytes read under the lock, before it is opened (or never, for an access that only
  // appends); none when there is no regular file to read.
  std::optional<std::string> peek();
  // What stands in the file's place when it is not one to use (oddFile), looked at under the
  // lock: another node makes a new file under its name as a second name of its own first.
  std::optional<OddFile> odd(bool writtenInPlace) const;

  void close();
  // Whether open(AppendOrCreate) made the file.
  bool created() const { return created_; }

 private:
  [[noreturn]] void fail(int code, const char* file, int line);
  void takeBackAppend();
  void seekTo(uint64_t offset, const char* file, int line);
  void openReplacement(std::string_view tag, std::string_view temporaryName);
  void putReplacementInPlace();
  void stageReplacement();
  void commitReplacement();
  void commitNewFile();

  Console& console_;
  std::string name_;
  std::string path_;
  std::string temporaryPath_;  // a new content not yet in place
  std::string replacedPath_;   // what it will replace: the file, or the file a link leads to
  bool keepTemporary_ =
      false;  // a journal names the temporary file: it stays when the rename fails
  FileLock lock_;
  FileHandle file_;
  Links links_;
  bool wrote_ = false;
  bool created_ = false;
  // Opened for appending: the file's length before, which a failed append is cut back to, so a
  // message is written whole or not at all.
  std::optional<off_t> appendFrom_;
};

// A record number as the caller holds it: a negative one names no record, so reading it reads past
// the end like any other missing record.
inline uint32_t recordIndexOf(int recordNumber) {
  return recordNumber < 0 ? UINT32_MAX : static_cast<uint32_t>(recordNumber);
}

// One-shot accesses of the usual shapes.
template <typename Record>
Record readSharedRecord(Console& console, std::string_view fileName, std::string_view tag,
                        uint32_t index, uint32_t* recordCount = nullptr) {
  SharedFile f(console, fileName, true);
  f.open(OpenMode::Existing, tag);
  if (recordCount != nullptr) *recordCount = f.recordCount(Record::SIZE);
  std::array<uint8_t, Record::SIZE> bytes{};
  f.readRecord(Record::SIZE, index, bytes);
  f.close();
  return Record::decode(bytes);
}

template <typename Record>
void writeSharedRecord(Console& console, std::string_view fileName, std::string_view tag,
                       uint32_t index, const Record& record) {
  std::array<uint8_t, Record::SIZE> bytes{};
  record.encode(bytes);
  SharedFile f(console, fileName, true);
  f.open(OpenMode::Existing, tag);
  f.writeRecord(Record::SIZE, index, bytes);
  f.sync();
  f.close();
}

// A text file that must exist, read whole.
std::string readSharedText(Console& console, std::string_view fileName, std::string_view tag,
                           Links links = Links::Followed);
// A text file given its whole content (created when missing).
void writeSharedText(Console& console, std::string_view fileName, std::string_view tag,
                     std::string_view bytes, Links links = Links::Followed);
// Bytes appended to a text file; a missing file is created when `createIfMissing`, otherwise it
// is the " Does Not Exist!" ending.
void appendSharedText(Console& console, std::string_view fileName, std::string_view tag,
                      std::string_view bytes, bool createIfMissing, Links links);

// The error log. Anyone who can write the data directory can put a link to another file, a
// directory or a FIFO in the log's place, so the log is opened without following links and only
// as a regular file: anything else is reported on the console and left alone.
class ErrorLog {
 public:
  enum class State { Opened, NotAFile, Unopened };

  // The log found by `name` without regard to case, for appending; a missing one is created as
  // `name`. Each open is tried `attempts` times while it fails.
  [[nodiscard]] static ErrorLog open(Console& console, std::string_view name, int attempts);

  State state() const { return state_; }
  // Appends `bytes` in one write, so entries of nodes ending at once do not interleave. When they
  // cannot all be written (a full disk, an I/O error), a log this open created is removed again:
  // an empty log means a missing data file and nothing else. False then.
  bool append(std::string_view bytes);
  // Empties the log (the sign of a missing data file).
  void empty();

 private:
  FileHandle file_;
  std::string path_;
  State state_ = State::Unopened;
  bool created_ = false;
};

}  // namespace cdy
