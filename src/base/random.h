#pragma once
// Random(n): one whole number drawn uniformly from 0 to n - 1 from the program's single generator.
// Behind an interface so that tests script the draws in their order.

#include <cstdint>
#include <random>

namespace cdy {

class Random {
 public:
  virtual ~Random() = default;
  // 0 .. n-1; n of 0 or less gives 0.
  virtual int draw(int n) = 0;
};

class SeededRandom final : public Random {
 public:
  explicit SeededRandom(uint32_t seed) : engine_(seed) {}
  int draw(int n) override {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(engine_);
  }

 private:
  std::mt19937 engine_;
};

}  // namespace cdy
