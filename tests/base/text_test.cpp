/*
 * Checks the limits of Text, which cuts off silently at 255 bytes, and of textToNumber, which
 * answers 0 instead of failing.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <string>

namespace cdy {
namespace {

TEST(Text, JoiningKeepsTheFirst255Bytes) {
  Text a(std::string(200, 'a'));
  // 200 + 100 bytes is 45 too many, so all the a's and the first 55 b's stay.
  Text joined = a + std::string(100, 'b');
  EXPECT_EQ(joined.size(), 255u);
  EXPECT_EQ(joined[199], 'a');
  EXPECT_EQ(joined[200], 'b');
  EXPECT_EQ(Text(std::string(300, 'x')).size(), 255u);
  joined += 'c';
  EXPECT_EQ(joined.size(), 255u);
}

TEST(Text, NumbersThatAreNotNumbersAreZero) {
  struct {
    const char* text;
    int32_t value;
  } const CASES[] = {{"12", 12},        {"-7", -7},
                     {"  42", 42},      {"abc", 0},
                     {"12x", 0},        {"", 0},
                     {"-", 0},          {"2147483647", 2147483647},
                     {"2147483648", 0}, {"-2147483648", INT32_MIN},
                     {"+5", 5}};
  for (const auto& c : CASES) EXPECT_EQ(textToNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace cdy
