/*
 * Finds the data files in a directory and reads single records out of them by index. The loaders
 * go from fileSet's name through findFile and readBytes to loadRecord, where a missing file, a bad
 * index and a short file all end as an empty optional. Nothing is cached, so each load reads the
 * file again.
 */
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include "base/ascii.h"
#include "pxhost.h"

namespace pxhost {

// Returns the path as spelled on disk, which may differ in case from `name`. A directory that
// cannot be opened gives an empty range, and so no file.
std::optional<fs::path> findFile(const fs::path& dir, const std::string& name) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    if (entry.is_regular_file() && cdy::sameIgnoringCase(entry.path().filename().string(), name)) {
      return entry.path();
    }
  }
  return std::nullopt;
}

std::vector<uint8_t> readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

namespace {
template <typename Record>
std::optional<Record> loadRecord(const std::optional<fs::path>& file, int index) {
  if (!file || index < 0) return std::nullopt;
  std::vector<uint8_t> bytes = readBytes(*file);
  // Records lie end to end from index 0. If SIZE were 100, index 2 would start at 200 and need 300
  // bytes; a record cut off by the end of the file is not decoded.
  auto at = static_cast<std::size_t>(index) * Record::SIZE;
  if (at + Record::SIZE > bytes.size()) return std::nullopt;
  return Record::decode(cdy::ByteSpan(bytes).subspan(at, Record::SIZE));
}
}  // namespace

std::optional<cdy::PlayerRecord> loadPlayer(const fs::path& dir, bool test, int index) {
  return loadRecord<cdy::PlayerRecord>(findFile(dir, fileSet(test).playerFile), index);
}

std::optional<cdy::AcademyRecord> loadAcademy(const fs::path& dir, bool test, int index) {
  return loadRecord<cdy::AcademyRecord>(findFile(dir, fileSet(test).academyFile), index);
}

int playerCountIn(const fs::path& dir, bool test) {
  std::optional<fs::path> file = findFile(dir, fileSet(test).playerFile);
  if (!file) return 0;
  // The division drops a partial record at the end, in step with loadRecord: the valid indexes are
  // 0 to count - 1.
  return static_cast<int>(fs::file_size(*file) / cdy::PlayerRecord::SIZE);
}

void reportNoSuchPlayer(const fs::path& dir, bool test, int player) {
  int count = playerCountIn(dir, test);
  std::string hint = count > 0
                         ? "it holds " + std::to_string(count)
                         : std::string("run pxhost init") + (test ? " --test" : "") + " first";
  std::fprintf(stderr, "pxhost: %s has no player %d in %s (%s)\n", dir.c_str(), player,
               fileSet(test).playerFile, hint.c_str());
}

std::string localTimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  // The stamp takes 19 characters and a null for a four-digit year, so 32 is enough.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return stamp;
}

}  // namespace pxhost
