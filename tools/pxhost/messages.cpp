// pxhost send and the waiting messages of pxhost show: messages posted as the host game and its
// other modules post them, under the file's lock, and listed as they wait in a player's file.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/color_text.h"
#include "base/cp437.h"
#include "base/ending.h"
#include "base/text.h"
#include "data/message_file.h"
#include "data/message_tags.h"
#include "pxhost.h"
#include "tool_console.h"

namespace pxhost {
namespace {

struct SendOptions {
  int to = -1;
  std::string tagWord;
  int from = 0;
  std::optional<std::string> name;
  std::optional<std::string> date;
  bool test = false;
  std::vector<std::string> lines;
  std::vector<std::string> items;
  std::map<std::string, int32_t> numbers;
};

// Command-line text (UTF-8) in the code page of the files; a character it cannot show is "?".
std::string toCp437(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra <= 0) {
      out += extra == 0 ? static_cast<char>(c) : '?';
      ++i;
      continue;
    }
    char32_t code = c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    int byte = cdy::cp437ByteOf(code);
    out += byte < 0 ? '?' : static_cast<char>(byte);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

bool isNumber(const std::string& s) {
  std::size_t start = !s.empty() && s[0] == '-' ? 1 : 0;
  if (s.size() == start) return false;
  for (std::size_t i = start; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// The value as a number when it is one within lo..hi.
std::optional<long long> numberIn(const std::string& s, long long lo, long long hi) {
  if (!isNumber(s) || s.size() > 11) return std::nullopt;
  long long n = std::stoll(s);
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

// The option of each number field of a message body, and the range it takes: what the readers
// of a message understand.
struct NumberOption {
  char field;
  const char* option;
  long long lo;
  long long hi;
  const char* says;
};
constexpr NumberOption NUMBER_OPTIONS[] = {
    {'A', "--action", 0, cdy::FLIRT_ACTION_COUNT - 1, "an action 0 to 19"},
    {'R', "--result", 0, 1, "0 (accepted) or 1 (rejected)"},
    {'M', "--amount", INT32_MIN, INT32_MAX, "a 32-bit number"},
    {'E', "--esteem", INT32_MIN, INT32_MAX, "a 32-bit number"},
    {'H', "--hours", INT32_MIN, INT32_MAX, "a 32-bit number"},
};

std::string todayDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
         std::to_string(local.tm_year % 100);
}

bool fail(const std::string& why) {
  std::fprintf(stderr, "pxhost send: %s\n", why.c_str());
  return false;
}

const NumberOption* numberOption(const std::string& option) {
  for (const NumberOption& number : NUMBER_OPTIONS) {
    if (option == number.option) return &number;
  }
  return nullptr;
}

const NumberOption& numberOptionOf(char field) {
  for (const NumberOption& number : NUMBER_OPTIONS) {
    if (field == number.field) return number;
  }
  return NUMBER_OPTIONS[0];
}

// What keeps a text out of a message file: a line end or another control byte would end its line
// early (and could forge the lines after it), and a line that reads as the end marker would end
// the message. Nothing when the text can stand in a message.
std::optional<std::string> unusableText(const std::string& cp437) {
  for (char c : cp437) {
    if (c == '\r' || c == '\n') return "holds a line end";
    if (cdy::isControlByte(static_cast<unsigned char>(c))) return "holds a control byte";
  }
  if (cp437 == cdy::END_MARKER) return "would read as the end of the message";
  return std::nullopt;
}

// The options whose text goes into the message file.
bool isTextOption(const std::string& option) {
  return option == "--tag" || option == "--name" || option == "--date" || option == "--line" ||
         option == "--item";
}

bool parseSend(const std::vector<std::string>& args, SendOptions& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--test") {
      o.test = true;
      continue;
    }
    if (i + 1 >= args.size()) return fail(a + " needs a value");
    const std::string& value = args[++i];
    if (isTextOption(a)) {
      if (std::optional<std::string> why = unusableText(toCp437(value)))
        return fail(a + " " + *why + ": it cannot stand in a message file");
    }
    if (a == "--to" || a == "--from") {
      std::optional<long long> player = numberIn(value, 0, 255);
      if (!player) return fail(a + " takes a player number 0 to 255");
      (a == "--to" ? o.to : o.from) = static_cast<int>(*player);
    } else if (a == "--tag") {
      o.tagWord = value;
    } else if (a == "--name") {
      o.name = toCp437(value);
    } else if (a == "--date") {
      if (value.empty() || value.size() > 8)
        return fail("--date takes month/day/year in at most 8 characters, such as 3/7/96");
      o.date = value;
    } else if (a == "--line") {
      o.lines.push_back(toCp437(value));
    } else if (a == "--item") {
      o.items.push_back(value);
    } else if (const NumberOption* number = numberOption(a)) {
      std::optional<long long> n = numberIn(value, number->lo, number->hi);
      if (!n) return fail(a + " takes " + number->says);
      o.numbers[a] = static_cast<int32_t>(*n);
    } else {
      return fail("unknown argument " + a);
    }
  }
  if (o.to < 0) return fail("--to N names the player the message is for");
  return true;
}

// The body's fields from the options, as the tag's fields ask for them.
bool buildFields(const cdy::MessageTag& tag, const SendOptions& o, cdy::MessageFields& fields) {
  std::string word(tag.word);
  std::size_t textLines = 0;
  for (char f : tag.fields) {
    if (f == 'T') {
      ++textLines;
    } else if (f == 'F') {
      if (o.lines.size() < 1 || o.lines.size() > cdy::MAX_FREE_TEXT_LINES)
        return fail("a message takes 1 to 15 --line texts");
      textLines = o.lines.size();
    } else if (f == 'C') {
      if (o.items.size() > cdy::MAX_ITEMS) return fail("PITEMS takes at most 15 --item ITEM*VALUE");
      fields.items.assign(o.items.begin(), o.items.end());
    } else {
      const char* option = numberOptionOf(f).option;
      auto it = o.numbers.find(option);
      if (it == o.numbers.end()) return fail(word + " needs " + option);
      fields.numbers.push_back(it->second);
    }
  }
  if (o.lines.size() > textLines) return fail(word + " takes fewer --line texts");
  if (o.lines.size() < textLines) return fail(word + " takes more --line texts");
  fields.texts.assign(o.lines.begin(), o.lines.end());
  return true;
}

std::string senderName(const fs::path& dir, const SendOptions& o) {
  if (o.name) return *o.name;
  std::optional<cdy::PlayerRecord> sender = loadPlayer(dir, o.test, o.from);
  return sender ? sender->alias.text().str() : std::string("Player ") + std::to_string(o.from);
}

// A terminal-safe line: the code page's glyphs as UTF-8, control bytes included.
std::string shown(std::string_view cp437) { return cdy::cp437ToUtf8(cp437); }

}  // namespace

int sendCommand(const fs::path& dir, const std::vector<std::string>& args) {
  SendOptions o;
  if (!parseSend(args, o)) return 2;
  const cdy::MessageTag* tag = cdy::tagNamed(o.tagWord);
  if (tag == nullptr) {
    std::string known;
    for (const cdy::MessageTag& t : cdy::MESSAGE_TAGS)
      known += std::string(known.empty() ? "" : ", ") + std::string(t.word);
    fail("--tag names one of " + known);
    return 2;
  }
  cdy::MessageFields fields;
  if (!buildFields(*tag, o, fields)) return 2;
  if (!loadPlayer(dir, o.test, o.to)) {
    reportNoSuchPlayer(dir, o.test, o.to);
    return 2;
  }
  cdy::Message message = cdy::composeMessage(o.tagWord, o.date.value_or(todayDate()),
                                             senderName(dir, o), o.from, fields);
  if (::chdir(dir.c_str()) != 0) {
    std::fprintf(stderr, "pxhost send: cannot enter %s\n", dir.c_str());
    return 1;
  }
  ToolConsole console;
  try {
    cdy::appendMessage(console, o.to, message);
  } catch (const cdy::ProgramEnd& end) {
    std::fprintf(stderr, "pxhost send: OLM.%d could not be written (exit code %d)\n", o.to,
                 end.exitCode);
    return 1;
  }
  std::printf("%s: %s from %s for player %d\n", (dir / cdy::messageFileName(o.to)).c_str(),
              o.tagWord.c_str(), shown(message.header.senderName).c_str(), o.to);
  return 0;
}

void printWaitingMessages(const fs::path& dir, int player) {
  std::string name = cdy::messageFileName(player);
  std::optional<fs::path> file = findFile(dir, name);
  if (!file) {
    std::printf("messages: none waiting (no %s)\n", name.c_str());
    return;
  }
  std::vector<uint8_t> raw = readBytes(*file);
  std::string rest(raw.begin(), raw.end());
  std::printf("messages waiting in %s\n", file->filename().c_str());
  int count = 0;
  while (!rest.empty()) {
    cdy::MessageCut cut = cdy::cutOldestMessage(rest);
    if (!cut.headerComplete) {
      std::printf("  (an incomplete message: %zu bytes the reader will delete)\n", rest.size());
      break;
    }
    const cdy::MessageHeader& m = cut.header;
    std::printf("  %d. %s  %s  from %s (%s)\n", ++count, shown(m.tag).c_str(),
                shown(m.date).c_str(), shown(m.senderName).c_str(),
                shown(m.senderNumberText).c_str());
    cdy::LineReader lines(cut.body);
    while (!lines.atEnd()) {
      std::string_view line = lines.next();
      if (line == cdy::END_MARKER) break;
      std::printf("       %s\n", shown(line).c_str());
    }
    rest = cut.rest;
  }
}

}  // namespace pxhost
