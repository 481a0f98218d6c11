/*
 * Turns "address:port" into a socket address, accepting loopback addresses only. The text is
 * split, the port checked, and the host tried as IPv4 and then as IPv6; `error` is written only
 * when nothing is returned.
 */
#include "loopback_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>
#include <cstdlib>

namespace pxhost {

std::optional<LoopbackAddress> parseLoopbackAddress(const AddressOption& option,
                                                    const std::string& text, std::string& error) {
  std::string named = std::string(option.name) + " " + text + ": ";
  // The last colon splits, as an IPv6 address has colons of its own: "[::1]:8080" gives "[::1]"
  // and "8080", and the brackets come off below.
  std::size_t colon = text.rfind(':');
  if (colon == std::string::npos) {
    error = named + "give an address and a port, as in " + option.example;
    return std::nullopt;
  }
  std::string host = text.substr(0, colon);
  std::string portText = text.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  // inet_pton reads numeric addresses only, so the name is replaced here; it means IPv4, not ::1.
  if (host == "localhost") host = "127.0.0.1";
  char* end = nullptr;
  long port = std::strtol(portText.c_str(), &end, 10);
  if (portText.empty() || *end != '\0' || port < option.lowestPort || port > 65535) {
    error = named + portText + " is not a port number";
    return std::nullopt;
  }
  LoopbackAddress l;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&l.address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&l.address);
  if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1 &&
      (ntohl(v4->sin_addr.s_addr) >> 24) == 127) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
    l.size = sizeof(sockaddr_in);
    return l;
  }
  if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1 &&
      IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr)) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    l.size = sizeof(sockaddr_in6);
    return l;
  }
  error = named + "only loopback addresses (127.x.x.x, ::1, localhost) " + option.onlyWhat;
  return std::nullopt;
}

}  // namespace pxhost
