#pragma once
// Fixture files beside the tests. A missing fixture throws, so the test using it fails instead of
// passing without its data.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace cdy::testing {

inline std::filesystem::path fixturePath(const std::string& name) {
  return std::filesystem::path(CADETRY_FIXTURES_DIR) / name;
}

inline std::vector<uint8_t> readFixture(const std::string& name) {
  std::ifstream in(fixturePath(name), std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + fixturePath(name).string());
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace cdy::testing
