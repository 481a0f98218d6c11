#pragma once
// Sums into record fields that stop at the field's range instead of wrapping: a wrapped balance
// would turn a rich player poor.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>

namespace cdy {

template <std::integral Field>
Field addWithinRange(Field field, int64_t amount) {
  int64_t sum = static_cast<int64_t>(field) + amount;
  return static_cast<Field>(std::clamp<int64_t>(sum, std::numeric_limits<Field>::min(),
                                                std::numeric_limits<Field>::max()));
}

}  // namespace cdy
