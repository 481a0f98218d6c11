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

#include "base/ascii.h"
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

// The body's number options by the letter of the field they fill.
constexpr std::pair<char, const char*> NUMBER_OPTIONS[] = {
    {'A', "--action"}, {'R', "--result"}, {'M', "--amount"}, {'E', "--esteem"}, {'H', "--hours"}};

const char* numberOptionOf(char field) {
  for (const auto& [letter, option] : NUMBER_OPTIONS) {
    if (field == letter) return option;
  }
  return NUMBER_OPTIONS[0].second;
}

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

// An item line as the host writes it: the item number (0 to 60), "*" and its value in dollars
// (16 bits, as the record keeps it). None when the text is not one.
std::optional<std::string> itemLine(const std::string& text) {
  std::size_t star = text.find('*');
  auto number = [](const std::string& s, long lo, long hi) -> std::optional<long> {
    std::size_t sign = !s.empty() && s[0] == '-' ? 1 : 0;
    if (s.size() <= sign || s.size() > 6 ||
        s.find_first_not_of("0123456789", sign) != std::string::npos)
      return std::nullopt;
    long n = std::stol(s);
    return n >= lo && n <= hi ? std::optional<long>(n) : std::nullopt;
  };
  if (star == std::string::npos) return std::nullopt;
  std::optional<long> item = number(text.substr(0, star), 0, 60);
  std::optional<long> value = number(text.substr(star + 1), INT16_MIN, INT16_MAX);
  if (!item || !value) return std::nullopt;
  return std::to_string(*item) + "*" + std::to_string(*value);
}

// Every text that goes into the file, as it can stand there; false, with the option named, for
// one that cannot.
bool textsUsable(const SendOptions& o) {
  std::vector<std::pair<const char*, const std::string*>> texts = {{"--tag", &o.tag}};
  if (o.nameGiven) texts.emplace_back("--name", &o.name);
  if (o.dateGiven) texts.emplace_back("--date", &o.date);
  for (const std::string& line : o.lines) texts.emplace_back("--line", &line);
  for (const std::string& item : o.items) texts.emplace_back("--item", &item);
  for (const auto& [option, text] : texts) {
    if (std::optional<std::string> why = unusableText(toCp437(*text)))
      return fail(std::string(option) + " " + *why + ": it cannot stand in a message file");
  }
  if (o.dateGiven && (o.date.empty() || o.date.size() > 8))
    return fail("--date takes month/day/year in at most 8 characters, such as 3/7/96");
  for (const std::string& item : o.items) {
    if (!itemLine(item))
      return fail(
          "--item takes an item number 0 to 60, \"*\" and its value in dollars, such as "
          "12*500, not " +
          item);
  }
  return true;
}

// The tag named, its case not looked at; none for a word no tag has.
const cdy::MessageTag* tagFor(const std::string& word) {
  for (const cdy::MessageTag& tag : cdy::MESSAGE_TAGS) {
    if (cdy::sameIgnoringCase(tag.word, word)) return &tag;
  }
  return nullptr;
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
      for (const std::string& item : o.items) fields.items.emplace_back(*itemLine(item));
    } else {
      const char* option = numberOptionOf(f);
      if (o.given.count(option) == 0) return fail(word + " needs " + option);
      fields.numbers.push_back(static_cast<int32_t>(o.numbers.at(option)));
    }
  }
  if (o.lines.size() > textLines) return fail(word + " takes fewer --line texts");
  if (o.lines.size() < textLines) return fail(word + " takes more --line texts");
  for (const std::string& line : o.lines) fields.texts.emplace_back(toCp437(line));
  return true;
}

std::string senderName(const fs::path& dir, const SendOptions& o) {
  if (o.nameGiven) return toCp437(o.name);
  std::optional<cdy::PlayerRecord> sender = loadPlayer(dir, o.test, o.from);
  return sender ? sender->alias.text().str() : std::string("Player ") + std::to_string(o.from);
}

// A terminal-safe line: the code page's glyphs as UTF-8, control bytes included.
std::string shown(std::string_view cp437) { return cdy::cp437ToUtf8(cp437); }
// A player's name as the sysop reads it: no colour codes.
std::string shownName(std::string_view cp437) { return shown(cdy::stripColorCodes(cp437)); }

}  // namespace

int sendCommand(const fs::path& dir, const SendOptions& o) {
  if (!textsUsable(o)) return 2;
  const cdy::MessageTag* tag = tagFor(o.tag);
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
  cdy::Message message = cdy::composeMessage(tag->word, o.dateGiven ? o.date : todayDate(),
                                             senderName(dir, o), o.from, fields);
  if (::chdir(dir.c_str()) != 0) {
    std::fprintf(stderr, "pxhost send: cannot enter %s\n", dir.c_str());
    return 1;
  }
  ToolConsole console;
  try {
    if (!cdy::appendMessage(console, o.to, message)) return 1;  // the console said why
  } catch (const cdy::ProgramEnd& end) {
    std::fprintf(stderr, "pxhost send: OLM.%d could not be written (exit code %d)\n", o.to,
                 end.exitCode);
    return 1;
  }
  std::printf("%s: %s from %s for player %d\n", (dir / cdy::messageFileName(o.to)).c_str(),
              std::string(tag->word).c_str(), shownName(message.header.senderName).c_str(), o.to);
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
                shown(m.date).c_str(), shownName(m.senderName).c_str(),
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
