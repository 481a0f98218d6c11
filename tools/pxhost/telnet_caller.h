#pragma once
// A telnet caller of pxhost serve, before the door takes over the connection: the server's side
// of the telnet protocol (character mode: the server echoes and suppresses go-ahead, binary both
// ways, as the door itself asks), the caller's keys one at a time, and the texts sent to it.

#include <stddef.h>  // before libtelnet.h, which uses size_t

#include <libtelnet.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pxhost {

class TelnetCaller {
 public:
  // Offers character mode at once; the answers are taken with the caller's first keys.
  explicit TelnetCaller(int fd);
  ~TelnetCaller();
  TelnetCaller(const TelnetCaller&) = delete;
  TelnetCaller& operator=(const TelnetCaller&) = delete;

  void send(std::string_view text);
  // The caller's next key; none once the caller has hung up, stayed silent for `idle`, or a
  // hang-up was asked for (SIGHUP).
  std::optional<uint8_t> readKey(std::chrono::seconds idle);

 private:
  static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);

  int fd_;
  telnet_t* telnet_;
  std::deque<uint8_t> keys_;
  bool gone_ = false;
};

// Asks the caller for a player number from the menu of `aliases` (the player file's, in
// record order): digits are echoed, Backspace takes one back, and the number is taken as soon
// as no further digit could make it another player's, or at Enter. None when the caller hangs
// up (Q, or the line drops).
std::optional<int> choosePlayer(TelnetCaller& caller, const std::vector<std::string>& aliases,
                                const std::string& greeting);

// Raised by SIGHUP in a caller's process: the server is stopping.
bool hangUpRequested();
void installCallerSignals();

}  // namespace pxhost
