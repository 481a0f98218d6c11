#pragma once
// How a connection the BBS opened reaches the door, as the node's settings give it.

#include <cstdint>
#include <string>

namespace cdy {

enum class Connection : uint8_t {
  StandardIo,  // this process's standard input and output; the default
  Descriptor,  // an inherited socket or tty by number
  ConnectBack  // a TCP connection the door makes to a loopback address
};

struct LineSettings {
  Connection connection = Connection::StandardIo;
  int descriptor = 0;
  std::string connectHost = "127.0.0.1";
  uint16_t connectPort = 0;
  bool telnet = false;   // the connection speaks the telnet protocol
  bool xfossil = false;  // the descriptor is used as it is and never closed
};

}  // namespace cdy
