#pragma once
// The telnet protocol on a caller's connection. Received bytes come out as the caller's keys:
// commands and option negotiation are taken out (and answered with refusals, the door asks for
// nothing of its own), and a CR followed by NUL or LF is one Enter (a single CR). Sent bytes get
// 0xFF doubled.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace cdy {

class TelnetFilter {
 public:
  // `reply` takes protocol bytes that must go to the client as they are (answers to its
  // negotiation).
  explicit TelnetFilter(std::function<void(std::string_view)> reply);
  ~TelnetFilter();
  TelnetFilter(const TelnetFilter&) = delete;
  TelnetFilter& operator=(const TelnetFilter&) = delete;

  // The keys in `bytes` from the client, appended to `keys`.
  void receive(std::string_view bytes, std::string& keys);

  // Called with the parser's data; public for the parser's callback.
  void data(std::string_view bytes);
  void sendReply(std::string_view bytes) { reply_(bytes); }

 private:
  struct Parser;
  std::function<void(std::string_view)> reply_;
  std::unique_ptr<Parser> parser_;
  std::string* keys_ = nullptr;
  bool afterCr_ = false;
};

// The byte as it goes on a telnet connection: 0xFF (the command byte) doubled.
inline void appendTelnetData(std::string& out, uint8_t byte) {
  out.push_back(static_cast<char>(byte));
  if (byte == 0xFF) out.push_back(static_cast<char>(byte));
}

}  // namespace cdy
