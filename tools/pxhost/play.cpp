/*
 * Plays one visit and reports it by comparing two snapshots: playCommand loads the player's
 * records, runs cdy as a child process with the host's arguments, waits for it, then loads the
 * records again and prints what differs. The first load must come before the launch, because the
 * child works on the same data directory. Only the child changes into that directory, so a
 * relative path still holds for the second load.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "data/module_registry.h"
#include "pxhost.h"

namespace pxhost {

fs::path moduleBesideMe() {
  std::error_code error;
  // The link gives an absolute path, so the program is still found after the child has changed
  // directory.
  fs::path me = fs::read_symlink("/proc/self/exe", error);
  return (error ? fs::path(".") : me.parent_path()) / "cdy";
}

// The registry slot that names the module, as the host finds it before launching.
int academySlot(const fs::path& dir) {
  std::optional<fs::path> file = findFile(dir, "VOR.DAT");
  if (!file) return ACADEMY_SLOT;
  std::vector<uint8_t> bytes = readBytes(*file);
  if (bytes.size() < cdy::ModuleRegistry::SIZE) return ACADEMY_SLOT;
  cdy::ModuleRegistry registry =
      cdy::ModuleRegistry::decode(cdy::ByteSpan(bytes).first(cdy::ModuleRegistry::SIZE));
  // The first slot naming the program wins; a registry that is absent, too short or without the
  // name gives ACADEMY_SLOT.
  for (int slot = 0; slot < cdy::MODULE_SLOTS; ++slot) {
    if (registry.executable[static_cast<std::size_t>(slot)].text() == "CDY.EXE") return slot;
  }
  return ACADEMY_SLOT;
}

std::vector<std::string> hostCommandLine(const fs::path& dir, int player, const std::string& node,
                                         const std::string& runMode, int minutes, int port) {
  return {node,
          std::to_string(player),
          runMode,
          std::to_string(academySlot(dir)),
          "3",
          std::to_string(minutes),
          std::to_string(port),
          "0",
          "0",
          "0",
          std::to_string(RETURN_SLOT)};
}

namespace {

int launch(const fs::path& program, const fs::path& dir, const std::vector<std::string>& args) {
  // Flushed before the fork so that pxhost's pending output comes out ahead of cdy's and is not
  // duplicated in the child's buffers.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) {
    std::perror("pxhost: fork");
    return -1;
  }
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) {
      std::perror("pxhost: chdir");
      // _exit ends the child without running the exit handlers and stream flushing it inherited
      // from pxhost.
      _exit(127);
    }
    std::vector<char*> argv;
    std::string name = program.string();
    argv.push_back(name.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(name.c_str(), argv.data());
    std::fprintf(stderr, "pxhost: cannot start %s: %s\n", name.c_str(), std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  // A signal may interrupt the wait while the child still runs, so EINTR waits again.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFSIGNALED(status)) {
    std::printf("cdy ended by signal %d\n", WTERMSIG(status));
    // The shell's convention: signal 9 gives 137. A negative result is kept for a failed fork or
    // wait, which playCommand turns into exit code 1.
    return 128 + WTERMSIG(status);
  }
  return WEXITSTATUS(status);
}

void printChanges(const char* what, const FieldList& before, const FieldList& after) {
  std::vector<std::string> lines = changedFields(before, after);
  std::printf("%s: %s\n", what, lines.empty() ? "unchanged" : "changed");
  for (const std::string& line : lines) std::printf("  %s\n", line.c_str());
}

}  // namespace

int playCommand(const fs::path& dir, int player, const std::string& node, bool test,
                const std::string& runMode, int minutes, const std::vector<std::string>& extra) {
  std::optional<cdy::PlayerRecord> before = loadPlayer(dir, test, player);
  if (!before) {
    reportNoSuchPlayer(dir, test, player);
    return 2;  // as show and send do for a player there is not
  }
  std::optional<cdy::AcademyRecord> academyBefore = loadAcademy(dir, test, player);

  std::vector<std::string> args = hostCommandLine(dir, player, node, runMode, minutes, 0);
  args.insert(args.end(), extra.begin(), extra.end());
  int code = launch(moduleBesideMe(), dir, args);

  std::printf("\r\nexit code: %d\n", code);
  std::optional<cdy::PlayerRecord> after = loadPlayer(dir, test, player);
  if (!after) return code < 0 ? 1 : code;
  std::printf("nextModule: %d\n", after->nextModule);
  printChanges("player record", playerFields(*before), playerFields(*after));
  std::optional<cdy::AcademyRecord> academyAfter = loadAcademy(dir, test, player);
  // A first visit can create the academy record; with no earlier one to compare, all its fields
  // are listed.
  if (academyAfter && academyBefore) {
    printChanges("academy record", academyFields(*academyBefore), academyFields(*academyAfter));
  } else if (academyAfter) {
    std::printf("academy record: new\n");
    for (const auto& [name, value] : academyFields(*academyAfter)) {
      std::printf("  %s: %s\n", name.c_str(), value.c_str());
    }
  }
  return code < 0 ? 1 : code;
}

}  // namespace pxhost
