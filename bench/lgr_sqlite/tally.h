#pragma once
// What a workload read or wrote: a count of records and a checksum of
// their keys in the order met, so that two sides agree only when they
// touched the same records in the same order.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace bench {

// The length of `text` without its trailing blanks, eight bytes at a time:
// a blank-padded field is mostly padding, and finding its end is the
// benchmark's own work, not the engine's, so it should cost the side whose
// fields come padded as little as it can.
inline std::size_t TrimmedLength(const char* text, std::size_t length) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
  while (length >= 8) {
    std::uint64_t word;
    std::memcpy(&word, text + length - 8, 8);
    if (word != kBlanks) break;
    length -= 8;
  }
  while (length > 0 && text[length - 1] == ' ') --length;
  return length;
}

struct Tally {
  std::uint64_t count = 0;
  std::uint64_t checksum = 14695981039346656037ull;  // FNV-1a offset basis

  // One record: its location (trailing blanks do not count) and the
  // length of its memo.
  void Add(std::string_view location, std::uint64_t memo_length) {
    location = location.substr(0, TrimmedLength(location.data(), location.size()));
    ++count;
    for (unsigned char c : location) Mix(c);
    Mix(0);
    for (int i = 0; i < 8; ++i) Mix(static_cast<unsigned char>(memo_length >> (8 * i)));
  }

  friend bool operator==(const Tally&, const Tally&) = default;

 private:
  void Mix(unsigned char c) {
    checksum ^= c;
    checksum *= 1099511628211ull;
  }
};

}  // namespace bench
