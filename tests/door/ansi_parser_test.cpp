// The parser on its own: what it hands an executor for each kind of byte and sequence, however
// the bytes are split between writes.

#include "door/ansi_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace cdy {
namespace {

// Writes down every call as a short word: "p<byte>", "ff", "tab", "esc", "x<final>(<params>)".
class RecordingExecutor final : public AnsiExecutor {
 public:
  std::string log;
  void print(std::string_view bytes) override {
    // One word per byte keeps the log the same whether the parser hands over a run of text in one
    // call or in several.
    for (char byte : bytes) log += std::string("p") + byte + " ";
  }
  void formFeed() override { log += "ff "; }
  void tab() override { log += "tab "; }
  void notASequence() override { log += "esc "; }
  // A parameter without a number is logged as "-", which keeps it apart from a typed 0: "\x1B[;5H"
  // gives "xH(-,5)". The collected text follows in square brackets of the log's own, hence the
  // doubled "[[".
  void execute(char final, const AnsiParameters& params, std::string_view collected) override {
    log += std::string("x") + final + "(";
    for (std::size_t i = 0; i < params.size(); ++i)
      log += (i > 0 ? "," : "") + (params[i] ? std::to_string(*params[i]) : std::string("-"));
    log += ")[" + std::string(collected) + "] ";
  }
};

TEST(AnsiParser, HandsEachByteAndSequenceToTheExecutor) {
  const struct {
    const char* name;
    // A '|' marks where one write ends and the next begins; it is never fed, so no case can use it
    // as input.
    std::string bytes;
    std::string calls;
  } CASES[] = {
      {"plain bytes", "ab", "pa pb "},
      {"form feed and tab", "\x0C\t", "ff tab "},
      {"a colour", "\x1B[1;33mx", "xm(1,33)[[1;33m] px "},
      {"missing numbers", "\x1B[;5H", "xH(-,5)[[;5H] "},
      {"an empty sequence", "\x1B[m", "xm(-)[[m] "},
      {"not a sequence: the ESC shown, the byte after it swallowed", "\x1B?z", "esc pz "},
      {"a CR ends collecting unexecuted", "\x1B[12\rz", "pz "},
      {"the collected text shown", "\x1B[ab\x0E", "x\x0E(-)[[ab\x0E] "},
      {"split over writes", "\x1B|[|4|C|y", "xC(4)[[4C] py "},
  };
  for (const auto& c : CASES) {
    AnsiParser parser;
    RecordingExecutor executor;
    std::string bytes = c.bytes;
    std::size_t start = 0;
    // "\x1B|[|4|C|y" makes four feeds here and a fifth, "y", after the loop; without a bar the
    // loop is skipped and the bytes go in whole.
    for (std::size_t bar = bytes.find('|'); bar != std::string::npos;
         bar = bytes.find('|', start)) {
      parser.feed(std::string_view(bytes).substr(start, bar - start), executor);
      start = bar + 1;
    }
    parser.feed(std::string_view(bytes).substr(start), executor);
    EXPECT_EQ(executor.log, c.calls) << c.name;
  }
}

TEST(AnsiParser, AResetLeavesASequenceUnfinished) {
  AnsiParser parser;
  RecordingExecutor executor;
  parser.feed("\x1B[1;3", executor);
  // Without this the next feed would complete the sequence as "xm(1,33)[[1;33m] px ".
  parser.reset();
  parser.feed("3mx", executor);
  EXPECT_EQ(executor.log, "p3 pm px ");
}

}  // namespace
}  // namespace cdy
