// The folders of src/ and tools/ include one another only as ARCHITECTURE.md draws them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/fresh_data_directory.h"

namespace cdy {
namespace {

namespace fs = std::filesystem;

const fs::path SOURCE_ROOT = CADETRY_SOURCE_DIR;

using Arrows = std::map<std::string, std::set<std::string>>;

std::string readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The list between the layer markers: "- folder: below, below".
Arrows statedArrows() {
  std::string doc = readWhole(SOURCE_ROOT / "ARCHITECTURE.md");
  std::size_t begin = doc.find("<!-- layers: begin -->");
  std::size_t end = doc.find("<!-- layers: end -->");
  if (begin == std::string::npos || end == std::string::npos) return {};
  std::istringstream lines(doc.substr(begin, end - begin));
  std::regex entry(R"(^- (\w+):(.*)$)");
  std::regex word(R"(\w+)");
  Arrows arrows;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, entry)) continue;
    std::set<std::string>& below = arrows[m[1]];
    std::string rest = m[2];
    for (std::sregex_iterator w(rest.begin(), rest.end(), word), none; w != none; ++w)
      below.insert(w->str());
  }
  return arrows;
}

struct Include {
  std::string file;    // relative to src/
  std::string target;  // the path as included, without its quotes or brackets
};

bool isFolderOf(const fs::path& src, const std::string& name) {
  return !name.empty() && fs::is_directory(src / name);
}

// Every #include of a header under a folder of src/, by the including file's folder: the
// "folder/..." form, and the <folder/...> form, which finds the same header through the
// include path. Any other quoted path ("../frame/...") counts as well, so it cannot slip by.
std::map<std::string, std::vector<Include>> includesByFolder(const fs::path& root,
                                                             const fs::path& src) {
  std::map<std::string, std::vector<Include>> found;
  std::regex include(R"(^\s*#\s*include\s*([<"])(([^">/]+)/[^">]*)[">])");
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (!item.is_regular_file()) continue;
    std::string extension = item.path().extension().string();
    if (extension != ".h" && extension != ".cpp") continue;
    fs::path relative = fs::relative(item.path(), root);
    std::string folder = relative.begin()->string();
    found[folder];
    std::istringstream lines(readWhole(item.path()));
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      if (m[1] == "<" && !isFolderOf(src, m[3])) continue;  // a system or library header
      found[folder].push_back({relative.string(), m[2]});
    }
  }
  return found;
}

std::string targetFolder(const Include& include) {
  return include.target.substr(0, include.target.find('/'));
}

// What goes against the arrows in the tree `root` (src/ or tools/): a folder missing from them,
// or an include of a folder the arrows do not lead to. The include paths find the headers of
// src/, so an include's folder is always one of src/.
std::vector<std::string> includesAgainstTheArrows(const fs::path& root, const fs::path& src,
                                                  const Arrows& arrows) {
  std::vector<std::string> wrong;
  std::string tree = root.filename().string() + "/";
  for (const auto& [folder, includes] : includesByFolder(root, src)) {
    auto stated = arrows.find(folder);
    if (stated == arrows.end()) {
      wrong.push_back(tree + folder + " is not in ARCHITECTURE.md's list of arrows");
      continue;
    }
    for (const Include& include : includes) {
      std::string target = targetFolder(include);
      if (target != folder && stated->second.count(target) == 0)
        wrong.push_back(tree + include.file + " includes " + include.target + ": " + folder +
                        " may not include " + target);
    }
  }
  return wrong;
}

TEST(Layering, EveryIncludeOfSrcAndToolsGoesDownAnArrowOfTheArchitecture) {
  Arrows arrows = statedArrows();
  ASSERT_FALSE(arrows.empty()) << "ARCHITECTURE.md lost its list of arrows";
  for (const char* tree : {"src", "tools"}) {
    for (const std::string& wrong :
         includesAgainstTheArrows(SOURCE_ROOT / tree, SOURCE_ROOT / "src", arrows))
      ADD_FAILURE() << wrong;
  }
}

// The list names only arrows the code takes: a folder allowed to include another that it never
// does is a picture that is not true (the game above the door never reaches the serial layer).
TEST(Layering, EveryArrowOfTheArchitectureIsTaken) {
  Arrows stated = statedArrows();
  Arrows taken;
  for (const char* tree : {"src", "tools"}) {
    for (const auto& [folder, includes] :
         includesByFolder(SOURCE_ROOT / tree, SOURCE_ROOT / "src")) {
      taken[folder];
      for (const Include& include : includes)
        if (targetFolder(include) != folder) taken[folder].insert(targetFolder(include));
    }
  }
  EXPECT_EQ(stated, taken);
}

// The check itself, on a small tree: each way of writing an include upward is caught, and
// includes of the folder itself, of a folder below and of system headers pass.
TEST(Layering, AnIncludeAgainstTheArrowsIsFoundHoweverItIsWritten) {
  testing::FreshDataDirectory tree;
  fs::create_directories("src/base");
  fs::create_directories("src/data");
  fs::create_directories("src/frame");
  testing::FreshDataDirectory::write("src/frame/startup.h", "#pragma once\n");
  testing::FreshDataDirectory::write("src/base/text.h", "#pragma once\n");
  testing::FreshDataDirectory::write("src/data/file.cpp",
                                     "#include \"data/file.h\"\n"
                                     "#include <sys/stat.h>\n"
                                     "#include \"base/text.h\"\n"
                                     "#include \"frame/startup.h\"\n"
                                     "#  include <frame/startup.h>\n"
                                     "#include \"../frame/startup.h\"\n");
  Arrows arrows = {{"base", {}}, {"data", {"base"}}, {"frame", {"data", "base"}}};
  EXPECT_EQ(includesAgainstTheArrows(tree.path() / "src", tree.path() / "src", arrows),
            (std::vector<std::string>{
                "src/data/file.cpp includes frame/startup.h: data may not include frame",
                "src/data/file.cpp includes frame/startup.h: data may not include frame",
                "src/data/file.cpp includes ../frame/startup.h: data may not include .."}));
  arrows.erase("frame");
  std::vector<std::string> wrong =
      includesAgainstTheArrows(tree.path() / "src", tree.path() / "src", arrows);
  EXPECT_EQ(wrong.back(), "src/frame is not in ARCHITECTURE.md's list of arrows");
}

TEST(Layering, TheStatedArrowsHaveNoCycleAndNameOnlyFolders) {
  Arrows arrows = statedArrows();
  for (const auto& [folder, below] : arrows) {
    EXPECT_TRUE(fs::is_directory(SOURCE_ROOT / "src" / folder) ||
                fs::is_directory(SOURCE_ROOT / "tools" / folder))
        << folder;
    for (const std::string& target : below)
      EXPECT_TRUE(arrows.count(target) == 1) << folder << " -> " << target << " is not listed";
  }
  // A depth-first walk from every folder: meeting a folder still on the path is a cycle.
  std::set<std::string> done;
  std::vector<std::string> path;
  std::function<void(const std::string&)> walk = [&](const std::string& folder) {
    if (done.count(folder) == 1) return;
    for (const std::string& on : path) {
      if (on == folder) {
        std::string cycle;
        for (const std::string& f : path) cycle += f + " -> ";
        ADD_FAILURE() << "cycle: " << cycle << folder;
        return;
      }
    }
    path.push_back(folder);
    for (const std::string& target : arrows[folder]) walk(target);
    path.pop_back();
    done.insert(folder);
  };
  for (const auto& [folder, below] : arrows) walk(folder);
}

}  // namespace
}  // namespace cdy
