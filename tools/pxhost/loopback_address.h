#pragma once
// An address on this machine and a port, as a sysop types them for pxhost ("127.0.0.1:2323",
// "[::1]:2323", "localhost:2323"): pxhost never listens on, or connects to, another machine.

#include <sys/socket.h>

#include <optional>
#include <string>

namespace pxhost {

struct LoopbackAddress {
  sockaddr_storage address{};
  socklen_t size = 0;
};

// How one option takes its address: its name and an example port for what is refused, the
// lowest port it takes (0 asks the system for a free one), and what a loopback address is for.
struct AddressOption {
  const char* name;      // "--listen"
  const char* example;   // "127.0.0.1:2323"
  long lowestPort;       // 0 or 1
  const char* onlyWhat;  // "are served"
};

// The address `text` gives, or none with `error` saying why.
std::optional<LoopbackAddress> parseLoopbackAddress(const AddressOption& option,
                                                    const std::string& text, std::string& error);

}  // namespace pxhost
