#pragma once
// A fresh data directory for one test: made under the system's temporary directory, made the
// current directory, removed afterwards (the previous current directory is restored). Only the
// directory this object made is ever removed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace cdy::testing {

class FreshDataDirectory {
 public:
  FreshDataDirectory()
      : previous_(std::filesystem::current_path()),
        prefix_((std::filesystem::temp_directory_path() / "cdy-test-").string()) {
    std::string pattern = prefix_ + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  FreshDataDirectory(const FreshDataDirectory&) = delete;
  FreshDataDirectory& operator=(const FreshDataDirectory&) = delete;
  ~FreshDataDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    if (madeHere()) std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

  static void write(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static void write(const std::string& name, const std::vector<uint8_t>& bytes) {
    write(name, std::string(bytes.begin(), bytes.end()));
  }
  // An empty file of that name.
  static void touch(const std::string& name) { write(name, std::string()); }
  // The file's bytes, or "<missing>" when there is no such file.
  static std::string read(const std::string& name) {
    std::FILE* in = std::fopen(name.c_str(), "rb");
    if (in == nullptr) return "<missing>";
    std::string bytes;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
      bytes.append(buffer, got);
    std::fclose(in);
    return bytes;
  }
  static bool exists(const std::string& name) { return std::filesystem::exists(name); }
  // The directory's file names, sorted, without the OS lock and claim files.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_)) {
      std::string n = e.path().filename().string();
      if (n != "cdy.lck" && n != "cdy.clm") out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  // The path is the one mkdtemp filled in: the prefix and its six characters, nothing else.
  bool madeHere() const {
    const std::string made = path_.string();
    return made.size() == prefix_.size() + 6 && made.compare(0, prefix_.size(), prefix_) == 0 &&
           made.find('/', prefix_.size()) == std::string::npos;
  }

  std::filesystem::path previous_;
  std::string prefix_;
  std::filesystem::path path_;
};

}  // namespace cdy::testing
