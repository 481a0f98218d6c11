// The message file reader on any file content: the oldest message is taken from a real file in
// a directory of its own, and its body read by every tag's rule. It never crashes or reads
// outside the file, and the file always loses exactly its first message (through the first
// end-marker line) or, when its header is cut short or nothing follows, is deleted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "base/console.h"
#include "base/ending.h"
#include "data/message_body.h"
#include "data/message_file.h"
#include "scratch_directory.h"

namespace {

constexpr std::string_view MARKER =
    "\xAE"
    "EOM\xAF";

// What must remain: everything after the first line that is exactly the end marker.
std::string expectedRest(std::string_view file) {
  std::size_t at = 0;
  while (at < file.size()) {
    std::size_t end = file.find('\n', at);
    std::size_t stop = end == std::string_view::npos ? file.size() : end;
    std::string_view line = file.substr(at, stop - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end == std::string_view::npos ? file.size() : end + 1;
    if (line == MARKER) return std::string(file.substr(at));
  }
  return {};
}

std::size_t lineCount(std::string_view file) {
  std::size_t lines = 0;
  for (char c : file) lines += c == '\n';
  if (!file.empty() && file.back() != '\n') ++lines;
  return lines;
}

std::optional<std::string> readFile(const char* name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The body the file held read by every tag's rule.
void checkBodies(std::string_view file) {
  cdy::MessageCut cut = cdy::cutOldestMessage(file);
  for (int k = 0; k <= static_cast<int>(cdy::MessageKind::Commendation); ++k) {
    cdy::MessageBody body = cdy::readMessageBody(static_cast<cdy::MessageKind>(k), cut.body);
    if (body.freeLineCount < 0 || body.freeLineCount > cdy::MAX_FREE_TEXT_LINES) std::abort();
    if (body.items.size() > cdy::MAX_ITEMS) std::abort();
    for (const cdy::Text& t : body.texts) {
      if (t.size() > cdy::TEXT_LINE_LENGTH) std::abort();
    }
  }
  if (cut.header.date.size() > cdy::DATE_LENGTH) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cdy::fuzz::ScratchDirectory scratch;
  std::string file(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out("OLM.1", std::ios::binary | std::ios::trunc);
    out << file;
  }
  cdy::fuzz::QuietConsole console;
  try {
    std::optional<cdy::TakenMessage> taken = cdy::takeOldestMessage(console, 1);
    bool headerWhole = lineCount(file) > 4;
    if (taken.has_value() != headerWhole) std::abort();
    std::optional<std::string> after = readFile("OLM.1");
    std::string rest = headerWhole ? expectedRest(file) : std::string();
    if (rest.empty() ? after.has_value() : after != rest) std::abort();
    if (taken) {
      if (taken->moreMessages != !rest.empty()) std::abort();
      checkBodies(file);
    }
    if (readFile("TempM.1") || readFile("OLM.1X") || readFile("TempM.1X")) std::abort();
  } catch (const cdy::ProgramEnd&) {
    std::abort();
  }
  return 0;
}
