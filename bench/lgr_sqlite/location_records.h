#pragma once
// The location records both sides store: the location file's record of 397
// bytes (blank-padded text fields and a two-digit rating) and its memo of
// 1000 bytes, made from a fixed seed so that every run stores the same
// records in the same order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The record's fields: offsets and sizes in the 397-byte record.
inline constexpr std::uint32_t kLocationOffset = 0, kLocationSize = 255;
inline constexpr std::uint32_t kDescriptionOffset = 255, kDescriptionSize = 100;
inline constexpr std::uint32_t kCategoryOffset = 355, kCategorySize = 30;
inline constexpr std::uint32_t kRatingOffset = 385, kRatingSize = 2;  // DECIMAL(2,0)
inline constexpr std::uint32_t kKeywordOffset = 387, kKeywordSize = 10;
inline constexpr std::uint32_t kRecordSize = 397;
inline constexpr std::uint32_t kSiteInfoSize = 1000;

// One record. Text fields hold their blank-padded bytes (exactly the
// field's size); `site_info` is the memo without trailing blanks, as both
// sides store it.
struct LocationRecord {
  std::string location;
  std::string description;
  std::string category;
  int rating = 0;  // 0 to 10
  std::string keyword;
  std::string site_info;
};

// `count` records from `seed`: about 30 categories, locations of varied
// length (unique even when case is ignored), some blank descriptions and
// keywords, site information from empty to 1000 bytes, UTF-8 text with
// Latin-1 letters in either case.
std::vector<LocationRecord> MakeLocationRecords(std::size_t count, std::uint64_t seed);

// A hash of every field of `rows` in order: a peer's input made from them
// and kept is found again only by the same records.
std::uint64_t Fingerprint(const std::vector<LocationRecord>& rows);

// `text` blank-padded (or cut, never inside a UTF-8 sequence) to `size`.
std::string Padded(const std::string& text, std::size_t size);
// `text` without its trailing blanks.
std::string Trimmed(const std::string& text);

// A small deterministic generator (the standard distributions differ
// between libraries; this does not).
class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t Next();
  // A number in [0, bound). REQUIRES: bound > 0.
  std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }

 private:
  std::uint64_t state_;
};

}  // namespace bench
