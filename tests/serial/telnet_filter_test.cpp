// The door as a telnet server, byte by byte: the opening it sends, what it answers to the
// clients callers use, and the keys left for the game, whatever reads the client's bytes come in.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "serial/telnet_filter.h"

namespace cdy {
namespace {

using namespace std::string_literals;  // "..."s keeps the NUL bytes

// IAC WILL ECHO, IAC WILL SGA, IAC DO SGA, IAC WILL BINARY, IAC DO BINARY.
const std::string OPENING = "\xFF\xFB\x01\xFF\xFB\x03\xFF\xFD\x03\xFF\xFB\x00\xFF\xFD\x00"s;

struct Client {
  const char* behaviour;
  std::string sends;
  std::string answers;  // what the door sends back, after its opening
  std::string keys;
};

const Client CLIENTS[] = {
    {"silent: sends keys only", "ab\r\n", "", "ab\r"},
    {"agrees to all the door asked",
     "\xFF\xFD\x01\xFF\xFD\x03\xFF\xFB\x03\xFF\xFD\x00\xFF\xFB\x00q"s, "", "q"},
    {"refuses all the door asked", "\xFF\xFE\x01\xFF\xFE\x03\xFF\xFC\x03\xFF\xFE\x00\xFF\xFC\x00q"s,
     "", "q"},
    {"refuses echo, then asks for it after all", "\xFF\xFE\x01\xFF\xFD\x01"s, "\xFF\xFB\x01"s, ""},
    {"offers NAWS and TTYPE, then sends a window size unasked",
     "\xFF\xFB\x1F\xFF\xFB\x18k\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0"s, "\xFF\xFE\x1F\xFF\xFE\x18"s,
     "k"},
    {"wants to echo itself and asks the door for a terminal type", "\xFF\xFB\x01\xFF\xFD\x18"s,
     "\xFF\xFE\x01\xFF\xFC\x18"s, ""},
    {"asks for the linemode option", "\xFF\xFB\x22"s, "\xFF\xFE\x22"s, ""},
    // No option with a subnegotiation was agreed: none of them changes how the door reads (a
    // compression start would leave every later key unread).
    {"starts compression unasked", "\xFF\xFA\x56\xFF\xF0keys"s, "", "keys"},
    {"sends a terminal type with an escaped 0xFF in it", "\xFF\xFA\x18\x00x\xFF\xFFy\xFF\xF0z"s, "",
     "z"},
    // A client that refuses character mode sends lines: the line end after keys is no key of
    // its own, an empty line is Enter.
    {"will not suppress go-ahead and sends lines", "\xFF\xFC\x03V\r\n\r\n12\r\0"s, "", "V\r12"},
    {"will not let the door echo and sends lines", "\xFF\xFE\x01q\n\n"s, "", "q\r"},
    {"in character mode a line end after a key is Enter", "V\r\n"s, "", "V\r"},
    {"sends commands and an escaped 0xFF between keys",
     "a\xFF\xF1"
     "b\xFF\xFF"
     "c\r\0d"s,
     "",
     "ab\xFF"
     "c\rd"s},
};

TEST(TelnetFilter, OpensWithEchoSgaAndBinaryAndAsksNothingMore) {
  std::string sent;
  TelnetFilter filter([&](std::string_view b) { sent.append(b); });
  EXPECT_EQ(sent, OPENING);
  std::string keys;
  filter.receive("", keys);
  EXPECT_EQ(sent, OPENING);
  EXPECT_EQ(keys, "");
}

TEST(TelnetFilter, ClientBehavioursSplitAtEveryByte) {
  for (const Client& client : CLIENTS) {
    for (std::size_t split = 0; split <= client.sends.size(); ++split) {
      SCOPED_TRACE(std::string(client.behaviour) + ", split at " + std::to_string(split));
      std::string sent;
      TelnetFilter filter([&](std::string_view b) { sent.append(b); });
      std::string keys;
      std::string_view from(client.sends);
      filter.receive(from.substr(0, split), keys);
      filter.receive(from.substr(split), keys);
      EXPECT_EQ(sent, OPENING + client.answers);
      EXPECT_EQ(keys, client.keys);
    }
  }
}

TEST(TelnetFilter, RepeatedRequestsAreAnsweredOnceEach) {
  // A client that keeps asking: the door's answers follow its state and never start a loop.
  std::string sent;
  TelnetFilter filter([&](std::string_view b) { sent.append(b); });
  std::string keys;
  filter.receive("\xFF\xFD\x01\xFF\xFD\x01\xFF\xFB\x1F\xFF\xFB\x1F"s, keys);
  EXPECT_EQ(sent, OPENING + "\xFF\xFE\x1F\xFF\xFE\x1F"s);
}

}  // namespace
}  // namespace cdy
