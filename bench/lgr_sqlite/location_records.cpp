/*
 * Builds the benchmark's records from a seed and hashes them. SeededRandom drives every choice in
 * MakeLocationRecords, and its draws come in a fixed order, so one seed always gives the same
 * records. Adding, dropping or reordering one draw changes every later record, and with it the
 * Fingerprint.
 */
#include "bench/lgr_sqlite/location_records.h"

#include <array>

#include "os/chartable.h"

namespace bench {
namespace {

// Some categories carry accented letters and one has an inner blank, so category keys meet both.
constexpr std::array<const char*, 30> kCategories = {
    "News",      "Reference", "Software",  "Music",       "Travel",    "Science",
    "Sports",    "Shopping",  "Weather",   "Recipes",     "Games",     "Health",
    "Finance",   "Books",     "Movies",    "Photography", "Linux",     "Programming",
    "Gardening", "History",   "Maps",      "Mail",        "Éditions",  "Über uns",
    "Café",      "Art",       "Education", "Jobs",        "Clipboard", "Misc"};

// "open_source" against "opensource": '_' lies between the upper- and the
// lower-case letters, so the order depends on which way keys fold.
constexpr std::array<const char*, 28> kWords = {
    "home",    "page",   "archive", "daily",     "index",    "open",        "source",
    "guide",   "Résumé", "ÉCOLE",   "forum",     "blog",     "news",        "tools",
    "Library", "wiki",   "photos",  "maps",      "docs",     "world",       "über",
    "project", "search", "notes",   "Wiki_Page", "wikipage", "open_source", "OpenSource"};

constexpr std::array<const char*, 6> kSchemes = {"http://", "https://", "ftp://",
                                                 "HTTP://", "mailto:",  "https://www."};
constexpr std::array<const char*, 6> kDomains = {".com", ".org", ".net", ".de", ".fr", ".io"};

// Joins `words` picks from kWords with `separator` between them, never after the last. Two words
// with "-" can give "open-source", and zero words give the empty string.
std::string Words(SeededRandom& random, std::size_t words, const char* separator) {
  std::string text;
  for (std::size_t i = 0; i < words; ++i) {
    if (i > 0) text += separator;
    text += kWords[random.Below(kWords.size())];
  }
  return text;
}

// Lower-case hex without leading zeros, built by inserting each lowest digit at the front: 255
// gives "ff" and 16 gives "10". The do-while makes 0 give "0" rather than the empty string.
std::string Hex(std::uint64_t value) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), digits[value % 16]);
    value /= 16;
  } while (value != 0);
  return text;
}

}  // namespace

std::uint64_t SeededRandom::Next() {
  // splitmix64
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The result starts as `size` blanks and keeps that length whatever is written into it, so every
// padded field is exactly its size.
std::string Padded(const std::string& text, std::size_t size) {
  std::string out(size, ' ');
  os::AssignBlankPadded(out.data(), size, text);
  return out;
}

// "ab  " gives "ab". An empty or all-blank text has no non-blank byte, so find_last_not_of answers
// npos and the result is empty.
std::string Trimmed(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::vector<LocationRecord> MakeLocationRecords(std::size_t count, std::uint64_t seed) {
  SeededRandom random(seed);
  std::vector<LocationRecord> records;
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    LocationRecord r;
    // The record's number in hex keeps every location unique, also when
    // case is ignored; words before it vary the length and the order.
    const std::string scheme = kSchemes[random.Below(kSchemes.size())];
    std::string location = scheme;
    if (scheme == "mailto:") {
      location += Words(random, 1 + random.Below(2), ".") + "_" + Hex(i) + "@example" +
                  kDomains[random.Below(kDomains.size())];
    } else {
      location += Words(random, 1 + random.Below(2), "-") + Hex(i) +
                  kDomains[random.Below(kDomains.size())];
      // Even-numbered segments join their 1 to 3 words with "_", odd ones with "-", so both
      // separators appear in paths.
      const std::size_t segments = random.Below(8);
      for (std::size_t s = 0; s < segments; ++s) {
        location += "/" + Words(random, 1 + random.Below(3), s % 2 == 0 ? "_" : "-");
      }
    }
    r.location = Padded(location, kLocationSize);
    // About one record in 30 gets an all-blank description and one in 8 an all-blank keyword.
    r.description = Padded(random.Below(30) == 0 ? "" : Words(random, 1 + random.Below(9), " "),
                           kDescriptionSize);
    r.category = Padded(kCategories[random.Below(kCategories.size())], kCategorySize);
    r.rating = static_cast<int>(random.Below(11));
    r.keyword =
        Padded(random.Below(8) == 0 ? "" : kWords[random.Below(kWords.size())], kKeywordSize);
    // About four records in five get a memo: words, each followed by a blank, are added until the
    // drawn length of 1 to 1000 is reached, then cut to that length and trimmed. For length 5,
    // "home page " becomes "home " and then "home".
    if (random.Below(5) != 0) {
      const std::size_t length = 1 + random.Below(kSiteInfoSize);
      std::string info;
      while (info.size() < length) info += Words(random, 1, "") + " ";
      r.site_info = Trimmed(Padded(info, length));
    }
    records.push_back(std::move(r));
  }
  return records;
}

// Each field is hashed byte by byte, the rating as decimal text, and closed by an extra mix so
// that field boundaries count: "ab" then "c" hashes differently from "a" then "bc".
std::uint64_t Fingerprint(const std::vector<LocationRecord>& rows) {
  std::uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
  const auto mix = [&hash](const std::string& text) {
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    hash = (hash ^ 0xff) * 0x100000001b3ull;  // ends the field
  };
  for (const LocationRecord& r : rows) {
    mix(r.location);
    mix(r.description);
    mix(r.category);
    mix(std::to_string(r.rating));
    mix(r.keyword);
    mix(r.site_info);
  }
  return hash;
}

}  // namespace bench
