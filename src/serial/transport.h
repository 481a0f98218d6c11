#pragma once
// The caller's connection: the serial layer's eight operations, whatever carries the bytes (a tty
// device, a connection handed over by the BBS, nothing in local mode, a recording fake in tests).

#include <cstdint>
#include <string_view>

namespace cdy {

class Transport {
 public:
  virtual ~Transport() = default;
  virtual bool openPort(int port) = 0;
  virtual void setSpeed(int32_t bitsPerSecond) = 0;
  // Queues a byte, waiting while the transmit buffer is full, giving up if the carrier drops.
  virtual void sendByte(uint8_t byte) = 0;
  // The bytes in order, as sendByte queues each.
  virtual void sendBytes(std::string_view bytes) {
    for (char c : bytes) sendByte(static_cast<uint8_t>(c));
  }
  virtual bool byteWaiting() = 0;
  virtual uint8_t receiveByte() = 0;
  virtual bool carrierPresent() = 0;
  virtual void drainOutput() = 0;
  virtual void closePort(int port) = 0;

  // A descriptor that becomes readable when a byte arrives or the line drops, for idle waits;
  // -1 when there is none.
  virtual int waitDescriptor() const { return -1; }
  // What an idle wait on that descriptor saw of it (poll's revents; 0 when the wait ended with
  // nothing there), told just after the wait, for the next look to take instead of asking again.
  virtual void waitEnded(short /*revents*/) {}
  // Pushes queued bytes towards the caller without waiting (called before idle waits).
  virtual void flush() {}
};

// Local mode: no caller on the line.
class NoCaller final : public Transport {
 public:
  bool openPort(int) override { return true; }
  void setSpeed(int32_t) override {}
  void sendByte(uint8_t) override {}
  bool byteWaiting() override { return false; }
  uint8_t receiveByte() override { return 0; }
  bool carrierPresent() override { return true; }
  void drainOutput() override {}
  void closePort(int) override {}
};

}  // namespace cdy
