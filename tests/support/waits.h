#pragma once
// Waits that end on what the test expects: the bytes, the key, the state, with a deadline long
// enough for a busy machine (many suites at once, the sanitizers). Never "what came before a
// quiet gap", never a sleep and then a look.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace cdy::testing {

// How long a test waits for what must come before it gives up.
inline constexpr std::chrono::seconds GENEROUS_WAIT{30};

// Checks `condition` until it holds or `limit` has passed, with a short nap between checks.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = GENEROUS_WAIT) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// What `fd` holds right now, without waiting: for "and nothing more came". Bytes another
// process wrote before this call are all there (a read of a pty master takes what is still on
// its way through the kernel's buffers).
inline std::string waitingBytes(int fd) {
  std::string out;
  int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  ::fcntl(fd, F_SETFL, flags);
  return out;
}

// Reads `fd` until `done(what came)` holds, the deadline passes or the other end has closed,
// then adds what else is already waiting. Returns everything read.
inline std::string readUntil(int fd, const std::function<bool(const std::string&)>& done,
                             std::chrono::milliseconds limit = GENEROUS_WAIT) {
  std::string out;
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done(out)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 100))) <= 0) continue;
    char buffer[65536];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out + waitingBytes(fd);
}

// Everything read from `fd` until `text` has come among it.
inline std::string readThrough(int fd, std::string_view text,
                               std::chrono::milliseconds limit = GENEROUS_WAIT) {
  return readUntil(
      fd, [text](const std::string& got) { return got.find(text) != std::string::npos; }, limit);
}

// Reads `fd` into `seen` (what came before, kept by the caller) until `text` is among it; false
// when the other end closed or time ran out first.
inline bool readUntilSeen(int fd, std::string& seen, std::string_view text) {
  auto shown = [&](const std::string& got) { return (seen + got).find(text) != std::string::npos; };
  if (!shown("")) seen += readUntil(fd, shown);
  return shown("");
}

// `expected` came on `fd`: as many bytes as it has arrived and equal it, with nothing more
// waiting after them. The failure shows what came instead.
inline ::testing::AssertionResult bytesArrive(int fd, std::string_view expected,
                                              std::chrono::milliseconds limit = GENEROUS_WAIT) {
  std::string got = readUntil(
      fd, [&](const std::string& so) { return so.size() >= expected.size(); }, limit);
  if (got == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "came " << ::testing::PrintToString(got) << "\n expected "
                                       << ::testing::PrintToString(std::string(expected));
}

// `text` came on `fd`, among whatever else.
inline ::testing::AssertionResult textArrives(int fd, std::string_view text,
                                              std::chrono::milliseconds limit = GENEROUS_WAIT) {
  std::string got = readThrough(fd, text, limit);
  if (got.find(text) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << ::testing::PrintToString(std::string(text))
                                       << " did not come; came " << ::testing::PrintToString(got);
}

// The bytes a line received (byteWaiting/receiveByte, waitDescriptor), read until `count` have
// come or the deadline passed, and then what else is waiting.
template <class Line>
std::string receiveCount(Line& line, std::size_t count,
                         std::chrono::milliseconds limit = GENEROUS_WAIT) {
  std::string keys;
  auto take = [&] {
    while (line.byteWaiting()) keys.push_back(static_cast<char>(line.receiveByte()));
    return keys.size() >= count;
  };
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!take() && std::chrono::steady_clock::now() < deadline) {
    pollfd p{line.waitDescriptor(), POLLIN, 0};
    if (p.fd < 0 || ::poll(&p, 1, 10) < 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return keys;
}

// `expected` came in on the line, and nothing more is waiting after it.
template <class Line>
::testing::AssertionResult keysArrive(Line& line, std::string_view expected,
                                      std::chrono::milliseconds limit = GENEROUS_WAIT) {
  std::string got = receiveCount(line, expected.size(), limit);
  if (got == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "came " << ::testing::PrintToString(got) << "\n expected "
                                       << ::testing::PrintToString(std::string(expected));
}

// Runs `wait` on this thread while another thread calls `send` (a signal to this thread or to
// a process) again and again until `wait` has returned: a signal that comes before the wait
// has begun is simply followed by the next. Returns what `wait` returned.
template <class Wait>
auto whileSignalling(const std::function<void()>& send, Wait wait) {
  std::atomic<bool> returned{false};
  std::thread sender([&] {
    while (!returned) {
      send();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  struct Join {
    std::atomic<bool>& returned;
    std::thread& sender;
    ~Join() {
      returned = true;
      sender.join();
    }
  } join{returned, sender};
  return wait();
}

}  // namespace cdy::testing
