#pragma once
// The telnet protocol on a caller's connection, the door being the server. At the start the door
// offers to echo and to suppress go-ahead, asks the client to suppress go-ahead, and offers the
// binary form both ways (so CP437 bytes pass unchanged): a client so ends up sending each key as
// it is typed, without echoing it itself. The client may ask for these options; every other one
// is refused, and an answer is never answered. The game never waits for the client's replies.
// Received bytes come out as the caller's keys: commands and negotiation are taken out, and a CR
// followed by NUL or LF is one Enter (a single CR). Sent bytes get 0xFF doubled.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct telnet_t;
union telnet_event_t;

namespace cdy {

class TelnetFilter {
 public:
  // `reply` takes protocol bytes that must go to the client as they are: the opening negotiation
  // (handed over at once, from the constructor) and the answers to the client's.
  explicit TelnetFilter(std::function<void(std::string_view)> reply);
  ~TelnetFilter();
  TelnetFilter(const TelnetFilter&) = delete;
  TelnetFilter& operator=(const TelnetFilter&) = delete;

  // The keys in `bytes` from the client, appended to `keys`.
  void receive(std::string_view bytes, std::string& keys);

 private:
  static void onEvent(telnet_t* telnet, telnet_event_t* event, void* user);
  void data(std::string_view bytes);

  std::function<void(std::string_view)> reply_;
  telnet_t* telnet_ = nullptr;
  std::string* keys_ = nullptr;
  bool afterCr_ = false;
};

// The byte as it goes on a telnet connection: 0xFF (the command byte) doubled.
inline void appendTelnetData(std::string& out, uint8_t byte) {
  out.push_back(static_cast<char>(byte));
  if (byte == 0xFF) out.push_back(static_cast<char>(byte));
}

}  // namespace cdy
