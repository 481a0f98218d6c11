#pragma once
// Fixture files beside the tests. A missing fixture throws, so the test using it fails instead of
// passing without its data.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace cdy::testing {

inline std::filesystem::path fixturePath(const std::string& name) {
  return std::filesystem::path(CADETRY_FIXTURES_DIR) / name;
}

inline std::vector<uint8_t> readFixture(const std::string& name) {
  std::FILE* in = std::fopen(fixturePath(name).c_str(), "rb");
  if (in == nullptr) throw std::runtime_error("missing fixture " + fixturePath(name).string());
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
    bytes.insert(bytes.end(), buffer, buffer + got);
  std::fclose(in);
  return bytes;
}

}  // namespace cdy::testing
