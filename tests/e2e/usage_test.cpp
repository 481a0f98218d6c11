// cdy started by hand without the host's command line: the usage on standard error and exit code
// 2; asked for help or its version: the usage or the version on standard output and exit code 0.
// Either way the directory it was started in is left as it was.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/visit_fixture.h"

namespace cdy::e2e {
namespace {

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every name in the directory, the lock file included.
std::vector<std::string> names(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Usage, WithoutTheHostsCommandLineTheUsageAndNoFileTouched) {
  const struct {
    const char* what;
    std::string parameters;
    int exitCode;
    const char* stream;  // where the text goes
    const char* says;
  } CASES[] = {
      {"no parameters", "", 2, "err", "usage: cdy NODE PLAYER MODE SLOT GRAPHICS MINUTES PORT"},
      {"fewer than the host passes", " 1", 2, "err", "usage: cdy NODE PLAYER"},
      {"ten of the eleven", " 1 0 0 4 3 60 0 0 0 0 /S", 2, "err", "usage: cdy NODE PLAYER"},
      {"--help", " --help", 0, "out", "usage: cdy NODE PLAYER MODE SLOT GRAPHICS MINUTES PORT"},
      {"--version", " --version", 0, "out", "Cadetry v2.56"},
      {"-h after a node number", " 1 -h", 0, "out", "usage: cdy NODE PLAYER"},
  };
  for (const auto& c : CASES) {
    SCOPED_TRACE(c.what);
    for (bool empty : {true, false}) {
      VisitDirectory d;
      fs::path outputs = d.path / "outputs";
      fs::path dir = d.path / "started-in";
      fs::create_directory(outputs);
      fs::create_directory(dir);
      if (!empty) {
        for (const char* f : {"Patrox.dat", "VOR.DAT", "PX.1", "PXMAINT.DAT", "PARTNER.DAT"})
          fs::copy_file(d.path / f, dir / f);
      }
      auto before = names(dir);
      std::string command = "cd '" + dir.string() + "' && exec '" CADETRY_CDY_PATH "'" +
                            c.parameters + " >'" + (outputs / "out").string() + "' 2>'" +
                            (outputs / "err").string() + "' </dev/null";
      int status = std::system(command.c_str());
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
      std::string said = contents(outputs / c.stream);
      EXPECT_NE(said.find(c.says), std::string::npos) << said;
      if (said.find("usage:") != std::string::npos) {
        EXPECT_NE(said.find("/S "), std::string::npos);
        EXPECT_NE(said.find("control file: PX.NODE"), std::string::npos);
        EXPECT_NE(said.find("README.md"), std::string::npos);
      }
      EXPECT_EQ(contents(outputs / (std::string(c.stream) == "out" ? "err" : "out")), "");
      EXPECT_EQ(names(dir), before);
    }
  }
}

}  // namespace
}  // namespace cdy::e2e
