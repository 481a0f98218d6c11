#pragma once
// The local ANSI interpreter: raw ANSI sequences written by the art screens, the status screen
// and the field input are shown on the local screen as the caller's terminal shows them. The
// parser recognises them; the screen executor, which keeps the rendition state of its own,
// carries them out on the local screen model.

#include <cstdint>
#include <string_view>

#include "door/ansi_parser.h"
#include "door/local_screen.h"

namespace cdy {

// What a sequence does to the local screen.
class ScreenAnsi final : public AnsiExecutor {
 public:
  explicit ScreenAnsi(LocalScreen& screen) : screen_(screen) {}

  void print(std::string_view bytes) override;
  void formFeed() override;
  void tab() override;
  void notASequence() override;
  void execute(char final, const AnsiParameters& parameters, std::string_view collected) override;

  void resetRenditions();

 private:
  void applyRenditions(const AnsiParameters& params);
  void setForeground(int index);
  void moveBy(int columns, int rows);

  LocalScreen& screen_;
  bool bold_ = false;
  bool blink_ = false;
  uint16_t lastColor_ = 7;  // ANSI colour index of the last foreground, 7 after a reset
  uint16_t savedColumn_ = 1;
  uint16_t savedRow_ = 1;
};

// The interpreter the door writes through while localAnsi is set.
class LocalAnsi {
 public:
  explicit LocalAnsi(LocalScreen& screen) : executor_(screen) {}
  void write(std::string_view text) { parser_.feed(text, executor_); }
  // Out of any sequence, bold and blink off.
  void reset() {
    parser_.reset();
    executor_.resetRenditions();
  }

 private:
  AnsiParser parser_;
  ScreenAnsi executor_;
};

}  // namespace cdy
