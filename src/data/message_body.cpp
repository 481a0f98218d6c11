#include "data/message_body.h"

#include <algorithm>
#include <limits>

#include "data/message_file.h"

namespace cdy {
namespace {

Text textLine(LineReader& lines) {
  Text line(lines.next());
  line.truncate(TEXT_LINE_LENGTH);
  return line;
}

int16_t toValue(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

// "12*500": the item number, an asterisk and its value.
ItemGift itemLine(std::string_view line) {
  std::size_t star = line.find('*');
  if (star == std::string_view::npos) return ItemGift{textToNumber(line), 0};
  return ItemGift{textToNumber(line.substr(0, star)), toValue(textToNumber(line.substr(star + 1)))};
}

// Slots 1, 2, ... in turn until the end marker, the end of the file or slot 16; the last slot
// filled is not counted. A blank line of a MESSAGE takes no slot, at the end of the file too.
void readFreeText(MessageBody& body, LineReader& lines) {
  int slot = 0;
  for (;;) {
    Text line = textLine(lines);
    bool dropped = body.kind == MessageKind::Message && line.empty();
    if (!dropped) body.freeLines[++slot] = line;
    if (lines.atEnd()) break;
    if (!dropped && (line == END_MARKER || slot == MAX_FREE_TEXT_LINES + 1)) break;
  }
  body.freeLineCount = std::max(slot - 1, 0);
}

void readFixedFields(MessageBody& body, LineReader& lines, std::string_view fields) {
  for (char field : fields) {
    if (field == 'T') {
      body.texts.push_back(textLine(lines));
      continue;
    }
    int32_t number = textToNumber(lines.next());
    body.numbers.push_back(number);
    if (isNumberField(field)) continue;
    // The item count: a count beyond the lines the message holds stops at its end marker.
    int32_t count = std::clamp(number, 0, MAX_ITEMS);
    for (int i = 0; i < count && !lines.atEnd() && lines.peek() != END_MARKER; ++i)
      body.items.push_back(itemLine(lines.next()));
  }
}

bool noFreeText(const MessageBody& body) {
  if (body.freeLineCount != 0) return false;
  return std::all_of(body.freeLines.begin(), body.freeLines.end(),
                     [](const Text& t) { return t.empty(); });
}

bool fitsFixedFields(const MessageBody& body, std::string_view fields) {
  auto texts = static_cast<std::size_t>(std::count(fields.begin(), fields.end(), 'T'));
  std::size_t numbers = fields.size() - texts;
  if (body.texts.size() != texts || body.numbers.size() != numbers || !noFreeText(body))
    return false;
  std::size_t count = fields.find('C');
  if (count == std::string_view::npos) return body.items.empty();
  // The count is the number field of its place among the number fields.
  auto countAt = static_cast<std::size_t>(
      std::count_if(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(count),
                    [](char f) { return f != 'T'; }));
  auto counted = static_cast<std::size_t>(std::clamp(body.numbers[countAt], 0, MAX_ITEMS));
  return body.items.size() <= counted;
}

}  // namespace

bool bodyFitsItsKind(const MessageBody& body) {
  if (body.kind < MessageKind::Unknown || body.kind > MessageKind::Commendation) return false;
  if (body.kind == MessageKind::Unknown)
    return body.texts.empty() && body.numbers.empty() && body.items.empty() && noFreeText(body);
  std::string_view fields = tagOf(body.kind).fields;
  if (fields == "F")
    return body.texts.empty() && body.numbers.empty() && body.items.empty() &&
           body.freeLineCount >= 0 && body.freeLineCount <= MAX_FREE_TEXT_LINES;
  return fitsFixedFields(body, fields);
}

MessageBody readMessageBody(MessageKind kind, std::string_view bytes) {
  MessageBody body;
  body.kind = kind;
  if (kind == MessageKind::Unknown) return body;
  std::string_view fields = tagOf(kind).fields;
  LineReader lines(bytes);
  if (fields == "F") {
    readFreeText(body, lines);
    return body;
  }
  readFixedFields(body, lines, fields);
  if (lines.next() != END_MARKER && !lines.atEnd()) body.scrambled = true;
  return body;
}

}  // namespace cdy
