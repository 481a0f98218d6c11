#pragma once
// Text: a byte string of at most 255 bytes in code page 437. Every way of building one keeps the
// first 255 bytes, so joining two texts never grows past the limit.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cdy {

class Text {
 public:
  static constexpr std::size_t MAX_LENGTH = 255;

  Text() = default;
  Text(const char* s) : Text(std::string_view(s)) {}             // NOLINT: implicit by design
  Text(std::string_view s) : bytes_(s.substr(0, MAX_LENGTH)) {}  // NOLINT
  Text(const std::string& s) : Text(std::string_view(s)) {}      // NOLINT
  Text(std::size_t count, char c) : bytes_(count < MAX_LENGTH ? count : MAX_LENGTH, c) {}

  std::size_t size() const { return bytes_.size(); }
  std::size_t length() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  const char* data() const { return bytes_.data(); }
  const std::string& str() const { return bytes_; }
  std::string_view view() const { return bytes_; }
  operator std::string_view() const { return bytes_; }  // NOLINT: implicit by design

  char operator[](std::size_t i) const { return bytes_[i]; }
  uint8_t byteAt(std::size_t i) const { return static_cast<uint8_t>(bytes_[i]); }
  void setByte(std::size_t i, char c) { bytes_[i] = c; }

  Text substr(std::size_t pos, std::size_t count = std::string::npos) const {
    if (pos >= bytes_.size()) return Text();
    return Text(std::string_view(bytes_).substr(pos, count));
  }
  std::size_t find(char c, std::size_t pos = 0) const { return bytes_.find(c, pos); }
  std::size_t find(std::string_view s, std::size_t pos = 0) const { return bytes_.find(s, pos); }
  void erase(std::size_t pos, std::size_t count) { bytes_.erase(pos, count); }
  void truncate(std::size_t length) {
    if (length < bytes_.size()) bytes_.resize(length);
  }
  void popBack() {
    if (!bytes_.empty()) bytes_.pop_back();
  }

  Text& operator+=(std::string_view s) {
    bytes_.append(s.substr(0, MAX_LENGTH - bytes_.size()));
    return *this;
  }
  Text& operator+=(char c) {
    if (bytes_.size() < MAX_LENGTH) bytes_.push_back(c);
    return *this;
  }

  friend Text operator+(Text a, std::string_view b) { return a += b; }
  friend Text operator+(Text a, const Text& b) { return a += b.view(); }
  friend Text operator+(Text a, const std::string& b) { return a += std::string_view(b); }
  friend Text operator+(Text a, const char* b) { return a += std::string_view(b); }
  friend Text operator+(Text a, char c) { return a += c; }
  friend Text operator+(std::string_view a, const Text& b) { return Text(a) += b.view(); }
  friend Text operator+(const char* a, const Text& b) { return Text(a) += b.view(); }

  friend bool operator==(const Text& a, const Text& b) { return a.bytes_ == b.bytes_; }
  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const Text& a, const char* b) { return a.view() == std::string_view(b); }
  friend auto operator<=>(const Text& a, const Text& b) { return a.bytes_ <=> b.bytes_; }

 private:
  std::string bytes_;
};

// Converts a command-line or file text to a signed number: an optional sign and decimal digits,
// leading blanks allowed. Anything else (or a value out of range) gives 0.
int32_t textToNumber(std::string_view s);

// Decimal, a leading "-" for negatives, no thousands separators (the files' numbers).
Text numberToText(int32_t value);
// Decimal with a comma between every group of three digits from the right (1,234; -1,000).
Text formatNumber(int32_t value);

}  // namespace cdy
