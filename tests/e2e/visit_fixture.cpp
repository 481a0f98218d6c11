/*
 * Makes a throwaway data directory for a visit and reads back what the visit left in it. The
 * constructor creates the directory under /tmp and has pxhost fill it. The readers then build on
 * each other: find() locates a file, bytes() loads it, and player(), academy(), lines() and
 * snapshot() interpret those bytes. Nothing is cached, so each call sees the disk as it is at that
 * moment. The directory goes when the object does, so a program using it must have ended by then.
 */
#include "e2e/visit_fixture.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

namespace cdy::e2e {

VisitDirectory::VisitDirectory(const std::string& initArguments) {
  char pattern[] = "/tmp/cadetry-visit-XXXXXX";
  // mkdtemp writes the generated name into its argument, so the pattern has to be a writable array
  // and not a string literal.
  path = mkdtemp(pattern);
  // The shell splits initArguments into words, so one string can carry several arguments.
  std::string command = std::string(CADETRY_PXHOST_PATH) + " init " + path.string() + " " +
                        initArguments + " >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

VisitDirectory::~VisitDirectory() {
  // Only the directory made above, and kept for a look when the test failed.
  if (path.string().rfind("/tmp/cadetry-visit-", 0) != 0) return;
  // HasFailure covers the whole running test, so in a test that loops over cases an early failure
  // also keeps the directories of later cases.
  if (!::testing::Test::HasFailure()) fs::remove_all(path);
}

std::optional<fs::path> VisitDirectory::find(const std::string& name) const {
  for (const auto& entry : fs::directory_iterator(path)) {
    if (strcasecmp(entry.path().filename().c_str(), name.c_str()) == 0) return entry.path();
  }
  return std::nullopt;
}

// A missing file and an empty one both give an empty vector; call find() where the difference
// matters.
std::vector<uint8_t> VisitDirectory::bytes(const std::string& name) const {
  std::optional<fs::path> file = find(name);
  if (!file) return {};
  std::ifstream in(*file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

PlayerRecord VisitDirectory::player(const std::string& file, int index) const {
  std::vector<uint8_t> b = bytes(file);
  auto at = static_cast<std::size_t>(index) * PlayerRecord::SIZE;
  // Record `index` counts from 0 and needs (index + 1) * SIZE bytes. A file too short fails the
  // test without stopping it, and the caller goes on with a default record.
  if (at + PlayerRecord::SIZE > b.size()) {
    ADD_FAILURE() << file << " has no record " << index;
    return {};
  }
  return PlayerRecord::decode(ByteSpan(b).subspan(at, PlayerRecord::SIZE));
}

AcademyRecord VisitDirectory::academy(const std::string& file, int index) const {
  std::vector<uint8_t> b = bytes(file);
  auto at = static_cast<std::size_t>(index) * AcademyRecord::SIZE;
  if (at + AcademyRecord::SIZE > b.size()) {
    ADD_FAILURE() << file << " has no record " << index;
    return {};
  }
  return AcademyRecord::decode(ByteSpan(b).subspan(at, AcademyRecord::SIZE));
}

std::vector<std::string> VisitDirectory::lines(const std::string& name) const {
  std::vector<uint8_t> b = bytes(name);
  std::string text(b.begin(), b.end());
  std::vector<std::string> out;
  std::size_t start = 0;
  // A closing CR LF adds no empty line, while one in the middle does: "a\r\n\r\nb\r\n" gives "a",
  // "", "b". Text after the last CR LF is kept as a line.
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

std::vector<std::string> VisitDirectory::snapshot() const {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(path)) {
    std::string name = entry.path().filename().string();
    // The OS lock and claim files are made once and stay, holding nothing between visits.
    if (name == "cdy.lck" || name == "cdy.clm") continue;
    std::vector<uint8_t> content = bytes(name);
    // 32-bit FNV-1a; the multiplication is meant to wrap, which unsigned arithmetic defines.
    uint32_t hash = 2166136261u;
    for (uint8_t b : content) hash = (hash ^ b) * 16777619u;
    files.push_back(name + " " + std::to_string(content.size()) + " bytes #" +
                    std::to_string(hash));
  }
  // Directory order is unspecified, so two snapshots compare equal only once sorted.
  std::sort(files.begin(), files.end());
  return files;
}

void VisitDirectory::academyOfTodayWithoutInspection(const std::string& file, int records) const {
  AcademyRecord today = AcademyRecord::newRecord();
  today.visitDate = todayText();
  today.inspectionDone = 1;
  std::vector<uint8_t> bytes(static_cast<std::size_t>(records) * AcademyRecord::SIZE);
  for (int i = 0; i < records; ++i) {
    today.encode(MutableByteSpan(bytes).subspan(static_cast<std::size_t>(i) * AcademyRecord::SIZE,
                                                AcademyRecord::SIZE));
  }
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // visit starts. Existing contents are replaced.
  std::ofstream(path / file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

void VisitDirectory::expectCleanEnd() const {
  EXPECT_FALSE(find("cdy.ERR")) << "an error log was written";
  for (const auto& entry : fs::directory_iterator(path)) {
    std::string name = entry.path().filename().string();
    // A lock's name is the file's with its last character turned into X: Patrox.dat gives
    // Patrox.daX. A name already ending in X maps to itself and is skipped, or it would be
    // reported as its own lock.
    std::string lock = name.substr(0, name.size() - 1) + "X";
    if (lock != name) {
      EXPECT_FALSE(fs::exists(path / lock)) << "lock file " << lock << " left";
    }
  }
}

// Returns the exit code, or 128 plus the signal number if a signal ended the program, or -1 if no
// pipe could be made. 126 means the directory could not be entered and 127 that the program could
// not be started. A relative argv[0] is looked up from `dir`, because the child changes directory
// first.
int runToEnd(const std::vector<std::string>& argv, const fs::path& dir, std::string* output) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    int devNull = ::open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    close(pipeFds[0]);
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  // Without this the parent would itself hold the pipe open for writing, and the read loop would
  // never see its end.
  close(pipeFds[1]);
  std::string text;
  char buffer[1024];
  ssize_t n;
  // Read to the end before waiting: a child with more output than the pipe holds would block, and
  // waitpid would then never return.
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string todayText() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // No padding for month and day, two digits for the year: 7 March 2005 is "3/7/05". tm_mon counts
  // from 0 and tm_year from 1900.
  return std::to_string(tm.tm_mon + 1) + "/" + std::to_string(tm.tm_mday) + "/" +
         (tm.tm_year % 100 < 10 ? "0" : "") + std::to_string(tm.tm_year % 100);
}

}  // namespace cdy::e2e
