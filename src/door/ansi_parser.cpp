/*
 * Splits a byte stream into plain runs, form feeds, tabs and ANSI sequences for an executor. An
 * ESC turns on collecting, and from then on each byte goes to collect until a final byte, a CR or
 * a missing bracket ends it. That state outlives a call, so a sequence may be split between two
 * calls of feed.
 */
#include "door/ansi_parser.h"

#include "base/keys.h"

namespace cdy {
namespace {

// The final bytes that end collecting; 14 shows the collected text.
constexpr std::string_view FINAL_BYTES = "ABCDHfJmKksu\x0E";
constexpr int LARGEST_PARAMETER = 10000;  // more digits are not taken

}  // namespace

AnsiParameters parseAnsiParameters(std::string_view body) {
  AnsiParameters params;
  parseAnsiParameters(body, params);
  return params;
}

void parseAnsiParameters(std::string_view body, AnsiParameters& params) {
  params.clear();
  std::optional<int> current;
  auto finish = [&] { params.push_back(current), current.reset(); };
  for (char c : body) {
    if (c == ';') {
      finish();
    } else if (c >= '0' && c <= '9') {
      int value = current.value_or(0);
      // The check comes before the digit is added, so a value stays below 100000: "123456" stops
      // at 12345.
      if (value < LARGEST_PARAMETER) value = value * 10 + (c - '0');
      current = value;
    }
  }
  // The last field has no semicolon after it: "5;" gives 5 and a missing one, an empty body one
  // missing.
  finish();
}

void AnsiParser::reset() {
  inSequence_ = false;
  expectBracket_ = false;
  sequence_.clear();
}

void AnsiParser::feed(std::string_view bytes, AnsiExecutor& executor) {
  auto forTheConsole = [](char c) { return c != KEY_FORM_FEED && c != KEY_TAB && c != KEY_ESCAPE; };
  for (std::size_t i = 0; i < bytes.size();) {
    if (!inSequence_ && forTheConsole(bytes[i])) {
      std::size_t end = i + 1;
      while (end < bytes.size() && forTheConsole(bytes[end])) ++end;
      executor.print(bytes.substr(i, end - i));
      i = end;
      continue;
    }
    auto byte = static_cast<uint8_t>(bytes[i++]);
    if (inSequence_) {
      collect(byte, executor);
    } else if (byte == KEY_FORM_FEED) {
      executor.formFeed();
    } else if (byte == KEY_TAB) {
      executor.tab();
    } else {  // ESC
      inSequence_ = true;
      expectBracket_ = true;
      sequence_.clear();
    }
  }
}

// A CR ends collecting without executing; a final byte executes what was collected.
void AnsiParser::collect(uint8_t byte, AnsiExecutor& executor) {
  if (expectBracket_ && byte != '[') {
    reset();
    executor.notASequence();
    return;
  }
  expectBracket_ = false;
  sequence_ += static_cast<char>(byte);
  if (byte == KEY_ENTER) {
    reset();
  } else if (FINAL_BYTES.find(static_cast<char>(byte)) != std::string_view::npos) {
    inSequence_ = false;
    std::string_view collected = sequence_;
    // For "[2;5H" this passes "2;5". At least two bytes are held here, since "[" is no final byte.
    parseAnsiParameters(collected.substr(1, collected.size() - 2), parameters_);
    executor.execute(static_cast<char>(byte), parameters_, collected);
    // Cleared only after execute, because collected is a view into this string.
    sequence_.clear();
  }
}

}  // namespace cdy
