#pragma once
// A demo data directory made by pxhost, and the checks every visit must leave true.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/academy_record.h"
#include "data/player_record.h"

namespace cdy::e2e {

namespace fs = std::filesystem;

struct VisitDirectory {
  fs::path path;
  explicit VisitDirectory(const std::string& initArguments = "");
  ~VisitDirectory();

  // The file of that name, found without regard to case.
  std::optional<fs::path> find(const std::string& name) const;
  std::vector<uint8_t> bytes(const std::string& name) const;
  PlayerRecord player(const std::string& file, int index) const;
  AcademyRecord academy(const std::string& file, int index) const;
  std::vector<std::string> lines(const std::string& name) const;  // CR LF lines
  // Every file's name, size and a hash of its bytes, to see that nothing changed.
  std::vector<std::string> snapshot() const;
  // An academy file of `records` records, each a record of today on which the inspection was
  // already held, so no inspection is called on the visit.
  void academyOfTodayWithoutInspection(const std::string& file, int records) const;
  // No lock file left behind and no error log.
  void expectCleanEnd() const;
};

// pxhost (or another program) run to its end with its output captured.
int runToEnd(const std::vector<std::string>& argv, const fs::path& dir, std::string* output);

// Today's date as the module writes it.
std::string todayText();

}  // namespace cdy::e2e
