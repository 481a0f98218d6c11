#include "serial/telnet_filter.h"

#include <libtelnet.h>

namespace cdy {
namespace {

// The options the door agrees to, on its side (us) and on the client's (him); the telnet library
// refuses every option not in the table and keeps each option's state, so an answer is never
// answered. Echo is the door's only: a client that echoes too would show every key twice.
constexpr telnet_telopt_t OPTIONS[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

// What the door asks for as the connection opens.
struct Opening {
  unsigned char command;
  unsigned char option;
};
constexpr Opening OPENING[] = {
    {TELNET_WILL, TELNET_TELOPT_ECHO}, {TELNET_WILL, TELNET_TELOPT_SGA},
    {TELNET_DO, TELNET_TELOPT_SGA},    {TELNET_WILL, TELNET_TELOPT_BINARY},
    {TELNET_DO, TELNET_TELOPT_BINARY},
};

}  // namespace

TelnetFilter::TelnetFilter(std::function<void(std::string_view)> reply)
    : reply_(std::move(reply)), telnet_(telnet_init(OPTIONS, &TelnetFilter::onEvent, 0, this)) {
  for (const Opening& ask : OPENING) telnet_negotiate(telnet_, ask.command, ask.option);
}

TelnetFilter::~TelnetFilter() { telnet_free(telnet_); }

void TelnetFilter::onEvent(telnet_t*, telnet_event_t* event, void* user) {
  auto* filter = static_cast<TelnetFilter*>(user);
  switch (event->type) {
    case TELNET_EV_DATA:
      filter->data({event->data.buffer, event->data.size});
      break;
    case TELNET_EV_SEND:
      filter->reply_({event->data.buffer, event->data.size});
      break;
    default:
      break;  // commands, negotiation, warnings: nothing for the game
  }
}

void TelnetFilter::receive(std::string_view bytes, std::string& keys) {
  std::string screened = screen(bytes);
  keys_ = &keys;
  telnet_recv(telnet_, screened.data(), screened.size());
  keys_ = nullptr;
}

// A client that will not suppress go-ahead, or will not let the door echo (or offers to echo
// itself), keeps its own line editing: it sends whole lines. The telnet library answers a
// refusal of what the door asked for without telling, so the client's negotiation is watched as
// it arrives (screen): the option after WILL, WONT, DO or DONT.
void TelnetFilter::negotiated(unsigned char command, unsigned char option) {
  bool refusal = command == TELNET_WONT || command == TELNET_DONT;
  if (option == TELNET_TELOPT_SGA) noGoAheadRefused_ = refusal;
  if (option == TELNET_TELOPT_ECHO && command == TELNET_DONT) echoRefused_ = true;
  if (option == TELNET_TELOPT_ECHO && command == TELNET_DO) echoRefused_ = false;
  if (option == TELNET_TELOPT_ECHO && (command == TELNET_WILL || command == TELNET_WONT))
    clientEchoes_ = command == TELNET_WILL;
  lineMode_ = noGoAheadRefused_ || echoRefused_ || clientEchoes_;
}

// Every byte but the subnegotiations goes on to the telnet library. The door agrees to no option
// that has one, so none of them is the client's to send; and the library acts on some without
// asking whether the option was agreed (a compression start would have it read every later
// byte as a compressed stream, and the caller's keys would be lost). An IAC is held until the
// byte after it tells whether a subnegotiation begins, across reads too.
std::string TelnetFilter::screen(std::string_view bytes) {
  std::string passed;
  passed.reserve(bytes.size());
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    switch (scan_) {
      case Scan::Data:
        if (b == TELNET_IAC) {
          scan_ = Scan::Command;
        } else {
          passed.push_back(c);
        }
        break;
      case Scan::Command:
        if (b == TELNET_SB) {
          scan_ = Scan::Sub;
          break;
        }
        passed.push_back(static_cast<char>(TELNET_IAC));
        passed.push_back(c);
        command_ = b;
        scan_ = b == TELNET_WILL || b == TELNET_WONT || b == TELNET_DO || b == TELNET_DONT
                    ? Scan::Option
                    : Scan::Data;
        break;
      case Scan::Option:
        passed.push_back(c);
        negotiated(command_, b);
        scan_ = Scan::Data;
        break;
      case Scan::Sub:
        if (b == TELNET_IAC) scan_ = Scan::SubCommand;
        break;
      case Scan::SubCommand:
        scan_ = b == TELNET_SE ? Scan::Data : Scan::Sub;
        break;
    }
  }
  return passed;
}

void TelnetFilter::data(std::string_view bytes) {
  if (keys_ == nullptr) return;
  for (char c : bytes) {
    // A telnet client ends a line with CR NUL or CR LF: the second byte is not a key.
    bool follower = afterCr_ && (c == '\0' || c == '\n');
    afterCr_ = c == '\r';
    if (follower) continue;
    if (lineMode_ && (c == '\r' || c == '\n')) {
      // A bare LF ends a line as CR does.
      if (!lineHasKeys_) keys_->push_back('\r');
      lineHasKeys_ = false;
      continue;
    }
    lineHasKeys_ = true;
    keys_->push_back(c);
  }
}

}  // namespace cdy
