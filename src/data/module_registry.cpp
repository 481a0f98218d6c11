#include "data/module_registry.h"

#include "base/ending.h"

namespace cdy {
namespace {

// Offsets of the parallel arrays; slot i's entry is at offset + i * width.
constexpr std::size_t kSlotNumber = 0;
constexpr std::size_t kUnusedText = 15;
constexpr std::size_t kDisplayName = 780;
constexpr std::size_t kExecutable = 1110;
constexpr std::size_t kUnusedByte = 1425;
constexpr std::size_t kActive = 1440;
constexpr std::size_t kUnusedByte2 = 1455;
constexpr std::size_t kUnusedLong = 1470;
constexpr std::size_t kSlots = kModuleSlots;

static_assert(kSlotNumber + kSlots == kUnusedText);
static_assert(kUnusedText + kSlots * PString<50>::kEncodedSize == kDisplayName);
static_assert(kDisplayName + kSlots * PString<21>::kEncodedSize == kExecutable);
static_assert(kExecutable + kSlots * PString<20>::kEncodedSize == kUnusedByte);
static_assert(kUnusedByte + kSlots == kActive);
static_assert(kActive + kSlots == kUnusedByte2);
static_assert(kUnusedByte2 + kSlots == kUnusedLong);
static_assert(kUnusedLong + kSlots * 4 == ModuleRegistry::kSize);

// The value an unused byte of a new registry holds.
constexpr uint8_t kNewUnusedByte = 20;

constexpr std::size_t kAtmSkimPercent = 224;
constexpr std::size_t kAtmBreakInLimit = 228;
constexpr std::size_t kWorkHoursCeiling = 300;
static_assert(kWorkHoursCeiling + 4 <= HostSettings::kSize);

}  // namespace

ModuleRegistry ModuleRegistry::newRegistry() {
  ModuleRegistry r;
  for (std::size_t i = 0; i < kSlots; ++i) {
    r.slotNumber[i] = static_cast<uint8_t>(i);
    r.unusedByte[i] = kNewUnusedByte;
  }
  return r;
}

ModuleRegistry ModuleRegistry::decode(ByteSpan b) {
  if (b.size() < kSize) raiseRuntimeError(kErrorReadPastEnd);
  ModuleRegistry r;
  for (std::size_t i = 0; i < kSlots; ++i) {
    r.slotNumber[i] = getU8(b, kSlotNumber + i);
    r.unusedText[i].decode(b, kUnusedText + i * PString<50>::kEncodedSize);
    r.displayName[i].decode(b, kDisplayName + i * PString<21>::kEncodedSize);
    r.executable[i].decode(b, kExecutable + i * PString<20>::kEncodedSize);
    r.unusedByte[i] = getU8(b, kUnusedByte + i);
    r.active[i] = getU8(b, kActive + i);
    r.unusedByte2[i] = getU8(b, kUnusedByte2 + i);
    getBytes(b, kUnusedLong + i * 4, r.unusedLong[i]);
  }
  return r;
}

void ModuleRegistry::encode(MutableByteSpan b) const {
  for (std::size_t i = 0; i < kSlots; ++i) {
    putU8(b, kSlotNumber + i, slotNumber[i]);
    unusedText[i].encode(b, kUnusedText + i * PString<50>::kEncodedSize);
    displayName[i].encode(b, kDisplayName + i * PString<21>::kEncodedSize);
    executable[i].encode(b, kExecutable + i * PString<20>::kEncodedSize);
    putU8(b, kUnusedByte + i, unusedByte[i]);
    putU8(b, kActive + i, active[i]);
    putU8(b, kUnusedByte2 + i, unusedByte2[i]);
    putBytes(b, kUnusedLong + i * 4, unusedLong[i]);
  }
}

HostSettings HostSettings::decode(ByteSpan b) {
  if (b.size() < kSize) raiseRuntimeError(kErrorReadPastEnd);
  HostSettings h;
  h.atmSkimPercent = getI32(b, kAtmSkimPercent);
  h.atmBreakInLimit = getI32(b, kAtmBreakInLimit);
  h.workHoursCeiling = getI32(b, kWorkHoursCeiling);
  return h;
}

}  // namespace cdy
