#include "telnet_caller.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "base/clock.h"
#include "base/color_text.h"
#include "base/keys.h"

namespace pxhost {
namespace {

// What the server agrees to when the client asks: it echoes and suppresses go-ahead, and both
// sides may send binary; every other option is refused.
constexpr telnet_telopt_t CHARACTER_MODE[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

volatile std::sig_atomic_t hangUpFlag = 0;
extern "C" void onHangUp(int) { hangUpFlag = 1; }

constexpr std::chrono::seconds SEND_DEADLINE{5};

// Everything sent, or false: a caller that takes nothing for SEND_DEADLINE (one that asks for
// options and never reads the answers) is dropped instead of holding its node.
bool writeAll(int fd, const char* bytes, std::size_t size) {
  cdy::Clock& clock = cdy::systemClock();
  cdy::Instant deadline = clock.steadyNow() + SEND_DEADLINE;
  while (size > 0) {
    ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int left = cdy::millisecondsUntil(deadline, clock.steadyNow());
      if (left <= 0) return false;
      clock.waitFor(fd, POLLOUT, std::chrono::milliseconds(left));
      continue;
    }
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
    deadline = clock.steadyNow() + SEND_DEADLINE;
  }
  return true;
}

// An alias as another caller may see it: no colour codes, no control bytes.
std::string visibleAlias(const std::string& alias) {
  return cdy::harmless(cdy::stripColorCodes(alias)).str();
}

std::string menuText(const std::vector<std::string>& aliases, const std::string& greeting) {
  std::string text = "\r\n" + greeting + "\r\n\r\nWho is calling?\r\n";
  for (std::size_t i = 0; i < aliases.size(); ++i) {
    std::string number = std::to_string(i);
    text += std::string(4 - number.size(), ' ') + number + "  " + visibleAlias(aliases[i]) + "\r\n";
  }
  return text;
}

constexpr const char* PROMPT = "\r\nYour player number (Q hangs up): ";

// The number typed so far is final when no digit added to it could name another player (0
// included: no number begins with it).
bool cannotGrow(const std::string& typed, std::size_t players) {
  return typed == "0" || std::stoul(typed) * 10 >= players;
}

}  // namespace

TelnetCaller::TelnetCaller(int fd)
    : fd_(fd), telnet_(telnet_init(CHARACTER_MODE, onEvent, 0, this)) {
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
}

TelnetCaller::~TelnetCaller() { telnet_free(telnet_); }

void TelnetCaller::onEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto& caller = *static_cast<TelnetCaller*>(self);
  switch (event->type) {
    case TELNET_EV_DATA:
      caller.keys_.insert(caller.keys_.end(), event->data.buffer,
                          event->data.buffer + event->data.size);
      break;
    case TELNET_EV_SEND:
      // Once the caller is dropped, nothing more is sent (the rest of what it asked for included).
      if (!caller.gone_ && !writeAll(caller.fd_, event->data.buffer, event->data.size))
        caller.gone_ = true;
      break;
    case TELNET_EV_ERROR:
      caller.gone_ = true;
      break;
    default:
      break;
  }
}

void TelnetCaller::send(std::string_view text) {
  if (!gone_) telnet_send(telnet_, text.data(), text.size());
}

std::optional<uint8_t> TelnetCaller::readKey(std::chrono::seconds idle) {
  cdy::Clock& clock = cdy::systemClock();
  cdy::Instant deadline = clock.steadyNow() + idle;
  while (keys_.empty()) {
    if (gone_ || hangUpFlag) return std::nullopt;
    int left = cdy::millisecondsUntil(deadline, clock.steadyNow());
    if (left <= 0) return std::nullopt;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, left) <= 0) continue;
    char buffer[512];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      gone_ = true;
      return std::nullopt;
    }
    telnet_recv(telnet_, buffer, static_cast<std::size_t>(n));
  }
  uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<int> choosePlayer(TelnetCaller& caller, const std::vector<std::string>& aliases,
                                const std::string& greeting) {
  constexpr std::chrono::minutes MENU_IDLE{5};
  caller.send(menuText(aliases, greeting) + PROMPT);
  std::string typed;
  for (;;) {
    std::optional<uint8_t> key = caller.readKey(MENU_IDLE);
    if (!key || ((*key == 'q' || *key == 'Q') && typed.empty())) {
      caller.send("\r\nGoodbye.\r\n");
      return std::nullopt;
    }
    bool enter = *key == cdy::KEY_ENTER || *key == cdy::KEY_LINE_FEED;
    if (*key >= '0' && *key <= '9' && typed.size() < 3) {
      typed.push_back(static_cast<char>(*key));
      caller.send(std::string(1, static_cast<char>(*key)));
    } else if ((*key == cdy::KEY_BACKSPACE || *key == cdy::KEY_DELETE) && !typed.empty()) {
      typed.pop_back();
      caller.send("\b \b");
    }
    if (typed.empty() || !(enter || cannotGrow(typed, aliases.size()))) continue;
    std::size_t chosen = std::stoul(typed);
    if (chosen < aliases.size()) {
      caller.send("\r\n\r\nTo the academy, " + visibleAlias(aliases[chosen]) + "...\r\n");
      return static_cast<int>(chosen);
    }
    caller.send("\r\nThere is no player " + typed + "." + PROMPT);
    typed.clear();
  }
}

bool hangUpRequested() { return hangUpFlag != 0; }

void installCallerSignals() {
  struct sigaction action {};
  action.sa_handler = onHangUp;
  sigemptyset(&action.sa_mask);
  sigaction(SIGHUP, &action, nullptr);  // no restart: the key wait returns at once
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGINT, &byDefault, nullptr);
  sigaction(SIGTERM, &byDefault, nullptr);
  sigaction(SIGCHLD, &byDefault, nullptr);
}

}  // namespace pxhost
