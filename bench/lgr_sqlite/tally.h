#pragma once
// What a workload read or wrote: a count of records and a checksum of
// their keys in the order met, so that two sides agree only when they
// touched the same records in the same order.

#include <cstdint>
#include <string_view>

namespace bench {

struct Tally {
  std::uint64_t count = 0;
  std::uint64_t checksum = 14695981039346656037ull;  // FNV-1a offset basis

  // One record: its location (trailing blanks do not count) and the
  // length of its memo.
  void Add(std::string_view location, std::uint64_t memo_length) {
    while (!location.empty() && location.back() == ' ') location.remove_suffix(1);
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
