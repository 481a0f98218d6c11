#pragma once
// A caller on a connection the BBS opened and handed over: this process's standard input and
// output, an inherited socket or tty by number, or a TCP connection the door makes back to a
// loopback port the BBS names. A tty is put into raw mode for the visit and restored at the end;
// with XFOSSIL the descriptor is used as it is and never closed. The telnet protocol is handled
// when the connection speaks it.

#include <string>
#include <vector>

#include "serial/descriptor_line.h"
#include "serial/line_settings.h"

namespace cdy {

// How long the connection back to the BBS may take.
inline constexpr int CONNECT_TIMEOUT_MS = 5000;

class HandedOverLine final : public DescriptorLine {
 public:
  explicit HandedOverLine(const LineSettings& settings);
  ~HandedOverLine() override;
  bool openPort(int port) override;
  void closePort(int port) override;
  // True when the caller is on this process's standard input/output.
  bool onStandardIo() const { return connection_ == Connection::StandardIo; }

 private:
  bool openStandardIo();
  bool openDescriptor();
  bool connectBack();
  // A descriptor of our own for the same file, not blocking, so the one handed over keeps its
  // flags; -1 when the file cannot be opened again (a socket).
  int reopen(int fd, int access);
  // A TCP socket handed over sends each of the door's writes at once for the visit (the door
  // gathers its bytes itself), as the connection back to the BBS does.
  void sendAtOnce(int fd);
  void restoreFlags();

  Connection connection_;
  int descriptor_;
  std::string host_;
  uint16_t port_;
  bool telnet_;
  bool keep_;          // XFOSSIL
  int original_ = -1;  // the handed-over descriptor, closed at the end unless kept
  std::vector<std::pair<int, int>> savedFlags_;
  int delayedSocket_ = -1;  // the socket whose TCP_NODELAY is turned off again at the end
};

}  // namespace cdy
