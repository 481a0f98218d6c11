// cdy started by hand without the host's command line, or asked for help or its version: the
// usage on standard error, exit code 2, and the directory it was started in left as it was.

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
  } CASES[] = {
      {"no parameters", ""},
      {"--help", " --help"},
      {"--version", " --version"},
      {"-h after a node number", " 1 -h"},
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
      EXPECT_EQ(WEXITSTATUS(status), 2);
      std::string usage = contents(outputs / "err");
      EXPECT_NE(usage.find("usage: cdy NODE PLAYER MODE SLOT GRAPHICS MINUTES PORT"),
                std::string::npos)
          << usage;
      EXPECT_NE(usage.find("/S "), std::string::npos);
      EXPECT_NE(usage.find("control file: PX.NODE"), std::string::npos);
      EXPECT_NE(usage.find("README.md"), std::string::npos);
      EXPECT_EQ(contents(outputs / "out"), "");
      EXPECT_EQ(names(dir), before);
    }
  }
}

}  // namespace
}  // namespace cdy::e2e
