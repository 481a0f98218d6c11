#pragma once
// The telnet protocol on a caller's connection, the door being the server. At the start the door
// offers to echo and to suppress go-ahead, asks the client to suppress go-ahead, and offers the
// binary form both ways (so CP437 bytes pass unchanged): a client so ends up sending each key as
// it is typed, without echoing it itself. The client may ask for these options; every other one
// is refused, and an answer is never answered; a subnegotiation (of an option the door never
// agreed to, as every option with one is) is dropped whole. The game never waits for the
// client's replies.
// Received bytes come out as the caller's keys: commands and negotiation are taken out, and a CR
// followed by NUL or LF is one Enter (a single CR). Sent bytes get 0xFF doubled.
//
// A client that refuses character mode (it will not suppress go-ahead, or insists on echoing
// itself) sends whole lines: there the line end that closes a line of other keys is not a key
// of its own (V and Enter is V, not V and then Enter), and an empty line is Enter.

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
  // Whether the client refused character mode and sends lines.
  bool lineMode() const { return lineMode_; }

 private:
  static void onEvent(telnet_t* telnet, telnet_event_t* event, void* user);
  void data(std::string_view bytes);
  std::string screen(std::string_view bytes);
  void negotiated(unsigned char command, unsigned char option);

  std::function<void(std::string_view)> reply_;
  telnet_t* telnet_ = nullptr;
  std::string* keys_ = nullptr;
  bool afterCr_ = false;
  bool lineMode_ = false;
  bool lineHasKeys_ = false;  // in line mode: keys came since the last line end
  enum class Scan : uint8_t { Data, Command, Option, Sub, SubCommand };
  Scan scan_ = Scan::Data;
  unsigned char command_ = 0;
  bool noGoAheadRefused_ = false;
  bool echoRefused_ = false;
  bool clientEchoes_ = false;
};

// The byte as it goes on a telnet connection: 0xFF (the command byte) doubled.
inline void appendTelnetData(std::string& out, uint8_t byte) {
  out.push_back(static_cast<char>(byte));
  if (byte == 0xFF) out.push_back(static_cast<char>(byte));
}

}  // namespace cdy
