// A caller's bytes as keys and as answers to the start-up probe. The first input byte says
// whether the caller's terminal is known to send UTF-8 (bit 0) and whether the gaps are long
// (bit 1); then each pair of bytes is the gap before a byte, in milliseconds (times eight when
// long), and the byte.
// - Keys: never more than two codes for each byte; nothing is held once the decoder's deadline
//   has passed; and while no gap reaches the ESC wait, the keys are the same as when every byte
//   came at once (a slow line splits nothing that a fast one keeps).
// - Probe answers: no NUL in the reply, never more reply than bytes, columns of at most four
//   digits, and nothing held after a release.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "door/caller_probe.h"
#include "door/terminal_keyboard.h"

namespace {

using cdy::Instant;
using cdy::KeyDecoder;

struct Arrival {
  std::chrono::milliseconds gap;
  uint8_t byte;
};

std::string drain(KeyDecoder& decoder) {
  std::string keys;
  while (decoder.hasKey()) keys.push_back(static_cast<char>(decoder.nextKey()));
  return keys;
}

// The keys of the bytes as they arrive, each held part settled when its deadline has passed
// before the next byte, as the door's key wait does.
std::string keysOf(const std::vector<Arrival>& arrivals, bool utf8, bool atOnce) {
  KeyDecoder decoder(cdy::KeySource::Caller);
  decoder.takeUtf8(utf8);
  Instant now{};
  std::string keys;
  for (const Arrival& a : arrivals) {
    if (!atOnce) now += a.gap;
    decoder.expire(now);
    decoder.feed(a.byte, now);
    keys += drain(decoder);
  }
  decoder.expire(decoder.deadline());
  if (decoder.holding()) std::abort();
  return keys + drain(decoder);
}

void checkProbeAnswers(const std::vector<Arrival>& arrivals) {
  cdy::ProbeAnswers answers;
  Instant now{};
  std::size_t bytes = 0;
  for (const Arrival& a : arrivals) {
    now += a.gap;
    answers.feed(a.byte, now);
    bytes += a.byte != 0;
  }
  answers.release();
  if (answers.holding() || answers.reply().size() > bytes) std::abort();
  if (answers.reply().find('\0') != std::string::npos) std::abort();
  for (int column : answers.columns())
    if (column < 0 || column > 9999) std::abort();
  if (answers.columns().empty() != !answers.firstPosition().has_value()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool utf8 = (data[0] & 1) != 0;
  bool longGaps = (data[0] & 2) != 0;
  std::vector<Arrival> arrivals;
  for (std::size_t i = 1; i + 1 < size; i += 2)
    arrivals.push_back({std::chrono::milliseconds(data[i] * (longGaps ? 8 : 1)), data[i + 1]});

  std::string keys = keysOf(arrivals, utf8, false);
  if (keys.size() > 2 * arrivals.size()) std::abort();
  // Gaps of at most 255 ms stay below the caller's ESC wait and the UTF-8 wait.
  static_assert(KeyDecoder::CALLER_ESCAPE_WAIT > std::chrono::milliseconds(255));
  if (!longGaps && keys != keysOf(arrivals, utf8, true)) std::abort();
  checkProbeAnswers(arrivals);
  return 0;
}
