#pragma once
// The start-up probe of the caller's terminal: the RIP query, a cursor position request right
// after it (a terminal that answers it without first answering the query has read past the query
// and speaks no RIP, so the wait ends there, and its answer gives the line's round trip), and on
// request a second position request after a two-byte UTF-8 character, whose column tells a UTF-8
// terminal (one column on) from a CP437 one (two). A terminal that answers nothing waits the
// probe's whole time.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "door/door.h"

namespace cdy {

// The terminal's answers as they arrive: cursor position reports ("ESC [ row ; column R") are
// taken out; every other byte but NUL is the RIP answer, in order.
class ProbeAnswers {
 public:
  void feed(uint8_t byte, Instant now);
  const std::string& reply() const { return reply_; }
  const std::vector<int>& columns() const { return columns_; }
  std::optional<Instant> firstPosition() const { return firstPosition_; }
  // Part of a position report is held: its rest is still on its way.
  bool holding() const { return !held_.empty(); }
  // What is held is no report after all: its bytes become the reply's.
  void release();

 private:
  std::string held_;
  std::string reply_;
  std::vector<int> columns_;
  std::optional<Instant> firstPosition_;
};

struct CallerProbe {
  bool rip = false;
  std::optional<std::chrono::microseconds> roundTrip;  // query sent to the first position report
  std::optional<bool> utf8;  // asked and answered: the terminal shows UTF-8
};

// Probes the caller's terminal; `askCharset` adds the character set's test. In local mode
// nothing is sent and the result is empty.
CallerProbe detectRip(Door& door, bool askCharset);

}  // namespace cdy
