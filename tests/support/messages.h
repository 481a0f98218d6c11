#pragma once
// Message files as the host and other nodes write them, for the tests that post messages.

#include <string>
#include <vector>

#include "base/text.h"
#include "data/message_file.h"

namespace cdy::testing {

// The bytes of one message: tag, date, sender, number, body lines and end marker.
inline std::string messageText(const std::string& tagWord, const std::string& date,
                               const std::string& sender, const std::string& number,
                               const std::vector<Text>& body) {
  Message m;
  m.header = MessageHeader{Text(tagLine(tagWord)), Text(date), Text(sender), Text(number)};
  m.body = body;
  return messageBytes(m);
}

}  // namespace cdy::testing
