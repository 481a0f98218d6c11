#pragma once
// The local ANSI parser: it recognises the raw ANSI sequences the art screens, the status screen
// and the field input write (as the DOS ANSI driver read them) and hands each byte or sequence
// to an executor, which alone knows what they do to a screen. The parser keeps only where it is
// in a sequence.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace cdy {

// The numbers between the "[" and the final byte; a field without digits is missing.
using AnsiParameters = std::vector<std::optional<int>>;

class AnsiExecutor {
 public:
  virtual ~AnsiExecutor() = default;
  // Bytes outside a sequence, for the console: a run of them in one call.
  virtual void print(std::string_view bytes) = 0;
  virtual void formFeed() = 0;  // FF
  virtual void tab() = 0;       // TAB
  // An ESC not followed by "[": the sequence is dropped, the ESC shown and the byte after it
  // swallowed.
  virtual void notASequence() = 0;
  // A complete sequence: its final byte, its parameters and every byte collected after the ESC
  // (the "[" and the final byte included).
  virtual void execute(char final, const AnsiParameters& parameters,
                       std::string_view collected) = 0;
};

class AnsiParser {
 public:
  void feed(std::string_view bytes, AnsiExecutor& executor);
  // Out of any sequence.
  void reset();

 private:
  void collect(uint8_t byte, AnsiExecutor& executor);

  bool inSequence_ = false;
  bool expectBracket_ = false;  // the byte after the ESC must be "["
  std::string sequence_;        // bytes collected after the ESC, the "[" included
  AnsiParameters parameters_;   // kept from sequence to sequence, so none allocates
};

// The parameters of a collected body (what stands between "[" and the final byte), separated by
// ";"; characters other than digits are skipped.
AnsiParameters parseAnsiParameters(std::string_view body);
void parseAnsiParameters(std::string_view body, AnsiParameters& into);

}  // namespace cdy
