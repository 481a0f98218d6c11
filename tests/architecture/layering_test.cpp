// The folders of src/ include one another only as ARCHITECTURE.md draws them.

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
  std::string file;  // relative to src/
  std::string target;
};

// Every #include "folder/..." of the sources, by the including file's folder.
std::map<std::string, std::vector<Include>> includesByFolder() {
  std::map<std::string, std::vector<Include>> found;
  std::regex include(R"(^\s*#\s*include\s*"([^"/]+)/[^"]*")");
  const fs::path src = SOURCE_ROOT / "src";
  for (const auto& item : fs::recursive_directory_iterator(src)) {
    if (!item.is_regular_file()) continue;
    std::string extension = item.path().extension().string();
    if (extension != ".h" && extension != ".cpp") continue;
    fs::path relative = fs::relative(item.path(), src);
    std::string folder = relative.begin()->string();
    found[folder];
    std::istringstream lines(readWhole(item.path()));
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (std::regex_search(line, m, include))
        found[folder].push_back({relative.string(), line.substr(line.find('"'))});
    }
  }
  return found;
}

std::string targetFolder(const Include& include) {
  return include.target.substr(1, include.target.find('/') - 1);
}

TEST(Layering, EveryIncludeOfSrcGoesDownAnArrowOfTheArchitecture) {
  Arrows arrows = statedArrows();
  ASSERT_FALSE(arrows.empty()) << "ARCHITECTURE.md lost its list of arrows";
  for (const auto& [folder, includes] : includesByFolder()) {
    auto stated = arrows.find(folder);
    if (stated == arrows.end()) {
      ADD_FAILURE() << "src/" << folder << " is not in ARCHITECTURE.md's list of arrows";
      continue;
    }
    for (const Include& include : includes) {
      std::string target = targetFolder(include);
      if (target == folder) continue;
      EXPECT_TRUE(stated->second.count(target) == 1)
          << "src/" << include.file << " includes " << include.target << ": " << folder
          << " may not include " << target;
    }
  }
}

TEST(Layering, TheStatedArrowsHaveNoCycleAndNameOnlyFolders) {
  Arrows arrows = statedArrows();
  for (const auto& [folder, below] : arrows) {
    EXPECT_TRUE(fs::is_directory(SOURCE_ROOT / "src" / folder)) << folder;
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
