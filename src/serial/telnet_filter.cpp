#include "serial/telnet_filter.h"

#ifdef CADETRY_HAVE_LIBTELNET
#include <libtelnet.h>
#endif

namespace cdy {

#ifdef CADETRY_HAVE_LIBTELNET

// The protocol parser of the telnet library. With no option table it refuses every option the
// client offers or asks for, and starts no negotiation.
struct TelnetFilter::Parser {
  telnet_t* telnet = nullptr;
  ~Parser() {
    if (telnet) telnet_free(telnet);
  }
  static void onEvent(telnet_t*, telnet_event_t* event, void* user) {
    auto* filter = static_cast<TelnetFilter*>(user);
    switch (event->type) {
      case TELNET_EV_DATA:
        filter->data({event->data.buffer, event->data.size});
        break;
      case TELNET_EV_SEND:
        filter->sendReply({event->data.buffer, event->data.size});
        break;
      default:
        break;  // commands, negotiation, warnings: nothing for the game
    }
  }
  void receive(std::string_view bytes) { telnet_recv(telnet, bytes.data(), bytes.size()); }
};

TelnetFilter::TelnetFilter(std::function<void(std::string_view)> reply)
    : reply_(std::move(reply)), parser_(std::make_unique<Parser>()) {
  parser_->telnet = telnet_init(nullptr, &Parser::onEvent, 0, this);
}

#else

// Without the telnet library: commands and negotiation are taken out and not answered.
struct TelnetFilter::Parser {
  enum class State { Data, Command, Option, Sub, SubCommand };
  State state = State::Data;
  TelnetFilter* filter = nullptr;

  void receive(std::string_view bytes) {
    constexpr uint8_t IAC = 255, SB = 250, SE = 240, WILL = 251, DONT = 254;
    std::string out;
    for (char c : bytes) {
      auto b = static_cast<uint8_t>(c);
      switch (state) {
        case State::Data:
          if (b == IAC)
            state = State::Command;
          else
            out.push_back(c);
          break;
        case State::Command:
          if (b == IAC)
            out.push_back(c), state = State::Data;
          else if (b == SB)
            state = State::Sub;
          else if (b >= WILL && b <= DONT)
            state = State::Option;
          else
            state = State::Data;
          break;
        case State::Option:
          state = State::Data;
          break;
        case State::Sub:
          state = b == IAC ? State::SubCommand : State::Sub;
          break;
        case State::SubCommand:
          state = b == SE ? State::Data : State::Sub;
          break;
      }
    }
    filter->data(out);
  }
};

TelnetFilter::TelnetFilter(std::function<void(std::string_view)> reply)
    : reply_(std::move(reply)), parser_(std::make_unique<Parser>()) {
  parser_->filter = this;
}

#endif

TelnetFilter::~TelnetFilter() = default;

void TelnetFilter::receive(std::string_view bytes, std::string& keys) {
  keys_ = &keys;
  parser_->receive(bytes);
  keys_ = nullptr;
}

void TelnetFilter::data(std::string_view bytes) {
  if (keys_ == nullptr) return;
  for (char c : bytes) {
    // A telnet client ends a line with CR NUL or CR LF: the second byte is not a key.
    bool follower = afterCr_ && (c == '\0' || c == '\n');
    afterCr_ = c == '\r';
    if (!follower) keys_->push_back(c);
  }
}

}  // namespace cdy
