#pragma once
// A caller on a tty device (a serial port, a USB serial adapter, a multiport board's port or a
// pty): the device of each port 1..4 is opened, put into raw 8N1 with CTS flow control, and
// closed again at the end with its settings restored.

#include <array>
#include <string>

#include "serial/descriptor_line.h"

namespace cdy {

class TtyLine final : public DescriptorLine {
 public:
  explicit TtyLine(std::array<std::string, 4> devices) : devices_(std::move(devices)) {}
  bool openPort(int port) override;

 private:
  std::array<std::string, 4> devices_;
};

}  // namespace cdy
