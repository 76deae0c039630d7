#pragma once
// The project's one shared data fixture: a few tables of records that a
// test seeds into the real LGR files of the current folder (a
// testing::TestEnvironment, or the data folder of the screenshot
// program), and a dump of every record of a file for byte-for-byte
// comparisons before and after an operation.
//
//   testing::TestEnvironment env;
//   testing::Seed(testing::SampleDatabase());
//   const std::string before = testing::DumpFile(SITLOG());
//
// Seeding opens each file it writes (creating it when missing), ADDs the
// rows in table order and closes it again, so the positions it leaves are
// the same on every run. REQUIRES: on a thread that may run record
// statements (a test's own thread, or a procedure thread holding the run
// baton) that does not have the file open.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/data/files.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "drivers/driver_interface/type_codes.h"
#include "platform/records/bound_value.h"
#include "platform/records/statements.h"

namespace sitlog::testing {

struct SampleLocation {
  std::string location;
  std::string description;
  std::string category;
  int rating = 0;
  std::string keyword;
  std::string site_info;  // the memo
};

struct SampleCategory {
  std::string category;
  std::string description;  // the memo
  std::uint8_t flag = 0;
};

struct SampleSnippet {
  std::string category;
  std::string type_of_html;  // "Before Category", "Replace Title", ...
  std::string html;          // the memo
};

struct SampleHistory {
  std::string type;  // "Export" or "Import"
  std::string contents;
  std::int32_t date = 0;  // day number
  std::int32_t time = 0;  // hundredths since midnight plus 1
};

// What a test seeds; any table may be empty (its file is then left alone).
struct SampleData {
  std::vector<SampleCategory> categories;
  std::vector<SampleLocation> locations;
  std::vector<SampleSnippet> snippets;
  std::vector<SampleHistory> history;
};

namespace sample_internal {

// Opens `file` on this thread, creating it when it is missing. Returns
// false (with a test failure) when it cannot.
inline bool OpenForSeeding(const GlobalFile& file) {
  records::FileOpen(file, 0x42);
  if (di::ErrorCode() == di::ErrFileNotFound) {
    records::FileCreate(file);
    if (di::ErrorCode() == 0) records::FileOpen(file, 0x42);
  }
  if (di::ErrorCode() != 0) {
    ADD_FAILURE() << "seeding " << file.label() << ": " << di::ErrorMessage();
    return false;
  }
  return true;
}

// ADDs each row after `fill` put it in the record buffer, then closes.
template <class Row, class Fill>
void SeedRows(const GlobalFile& file, const std::vector<Row>& rows, Fill fill) {
  if (rows.empty() || !OpenForSeeding(file)) return;
  for (const Row& row : rows) {
    records::ClearRecord(file);
    if (!file.memo_name().empty()) records::BlankMemo(file, 0);
    fill(row);
    records::FileAdd(file);
    EXPECT_EQ(di::ErrorCode(), 0) << "seeding " << file.label() << ": " << di::ErrorMessage();
  }
  records::FileClose(file);
}

inline std::string Hex(const std::string& bytes) {
  std::string out;
  char b[3];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X", c);
    out += b;
  }
  return out;
}

// Text with trailing blanks removed and control bytes shown as \xNN, so
// that two dumps are equal exactly when the bytes are.
inline std::string Shown(const char* bytes, std::size_t size) {
  while (size > 0 && bytes[size - 1] == ' ') --size;
  std::string out;
  char b[5];
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 || c == 0x7F || c == '\\') {
      std::snprintf(b, sizeof b, "\\x%02X", c);
      out += b;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace sample_internal

inline void SeedCategories(const std::vector<SampleCategory>& rows) {
  sample_internal::SeedRows(Categories(), rows, [](const SampleCategory& c) {
    CAT().Category = c.category;
    CAT().Flag = c.flag;
    SetMemoText(Categories(), c.description);
  });
}

inline void SeedLocations(const std::vector<SampleLocation>& rows) {
  sample_internal::SeedRows(SITLOG(), rows, [](const SampleLocation& l) {
    URL().Location = l.location;
    URL().Description = l.description;
    URL().Category = l.category;
    URL().Rating.set(l.rating);
    URL().Keyword = l.keyword;
    SetMemoText(SITLOG(), l.site_info);
  });
}

inline void SeedSnippets(const std::vector<SampleSnippet>& rows) {
  sample_internal::SeedRows(CatHTML(), rows, [](const SampleSnippet& s) {
    HTM().Category = s.category;
    HTM().TypeOfHTML = s.type_of_html;
    SetMemoText(CatHTML(), s.html);
  });
}

inline void SeedHistory(const std::vector<SampleHistory>& rows) {
  sample_internal::SeedRows(HistoryFile(), rows, [](const SampleHistory& h) {
    HIS().Type = h.type;
    HIS().FieldContents = h.contents;
    HIS().Date = h.date;
    HIS().Time = h.time;
  });
}

inline void Seed(const SampleData& data) {
  SeedCategories(data.categories);
  SeedLocations(data.locations);
  SeedSnippets(data.snippets);
  SeedHistory(data.history);
}

// A small database that reads like a real one: a dozen locations in three
// categories, "News" stored as "News", "news" and "NEWS"; ratings 0 to 9;
// keywords; one blank description and one location without a category;
// the two page snippets; and a few names in the export and import history.
inline SampleData SampleDatabase() {
  SampleData d;
  d.categories = {
      {"_After All", "Closes every exported page.", 0},
      {"_Before All", "Opens every exported page.", 0},
      {"Mail", "Mail services and lists.", 0},
      {"News", "Newspapers and agencies.", 0},
      {"Software", "Free software projects.", 0},
  };
  d.locations = {
      {"https://www.debian.org/", "Debian", "Software", 9, "https:", "The universal OS."},
      {"https://www.kernel.org/", "Linux Kernel Archives", "Software", 8, "https:", ""},
      {"https://www.qt.io/", "Qt", "Software", 7, "https:", "Widgets and tools."},
      {"https://www.gnu.org/", "GNU Project", "Software", 6, "https:", ""},
      {"https://apnews.com/", "Associated Press", "News", 5, "https:", "Wire service."},
      {"https://www.reuters.com/", "Reuters", "news", 4, "https:", ""},
      {"https://www.bbc.co.uk/news", "BBC News", "NEWS", 3, "https:", "World and UK news."},
      {"http://lwn.net/", "LWN.net", "News", 2, "http:", ""},
      {"mailto:info@example.org", "Example Info Desk", "Mail", 1, "mailto:", ""},
      {"https://lists.debian.org/", "Debian Mailing Lists", "Mail", 0, "https:", ""},
      {"ftp://ftp.example.org/pub/", "", "Software", 4, "ftp:", "A mirror without a name."},
      {"https://example.com/", "Example Domain", "", 2, "https:", ""},
  };
  d.snippets = {
      {"_Before All", "Replace Title", "My Links"},
      {"_After All", "Before Category", "<p>Made with Siteloft</p>"},
  };
  // 16 December 2026, 09:30 and later.
  d.history = {
      {"Export", "sitlexp.htm", 82533, 3420001},
      {"Export", "/home/ann/links/news.htm", 82533, 3480001},
      {"Import", "/home/ann/bookmarks.html", 82533, 3540001},
  };
  return d;
}

// Every record of `file` in record order: its position (hex), each field
// (text without trailing blanks, control bytes as \xNN; numbers as
// numbers) and the memo. Read through `instance` when given (one made by
// file.NewInstance(), for example under another engine), else through the
// thread's own. REQUIRES: as for seeding; the file exists.
inline std::string DumpFile(const GlobalFile& file, records::FileInstance* instance = nullptr) {
  std::string out;
  const records::FileRef ref =
      instance != nullptr ? records::FileRef(*instance) : records::FileRef(file);
  records::FileOpen(ref, 0x40);  // read only, deny none
  if (di::ErrorCode() != 0) {
    ADD_FAILURE() << "dumping " << file.label() << ": " << di::ErrorMessage();
    return out;
  }
  records::FileSet(ref);
  const std::vector<di::LayoutEntry>& entries = file.declaration().layout().entries;
  for (;;) {
    records::FileNext(ref);
    if (di::ErrorCode() == di::ErrRecordNotAvailable) break;
    if (di::ErrorCode() != 0) {
      ADD_FAILURE() << "dumping " << file.label() << ": " << di::ErrorMessage();
      break;
    }
    out += "@" + sample_internal::Hex(records::FileGetPosition(ref)) + "\n";
    const char* record = ref.Resolve().record();
    for (std::size_t i = 1; i < entries.size(); ++i) {
      const di::LayoutEntry& e = entries[i];
      const char* at = record + e.offset;
      std::string value;
      if (di::IsTextType(e.type)) {
        value = sample_internal::Shown(at, e.element_size);
      } else if (e.type == di::TypeLong && e.element_size == 4) {
        std::uint32_t v = 0;
        for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(at[b]);
        value = std::to_string(static_cast<std::int32_t>(v));
      } else if (e.type == di::TypeDecimal) {
        value = std::to_string(
            static_cast<long long>(records::DecodeDecimal(at, e.element_size, e.places)));
      } else {
        value = "0x" + sample_internal::Hex(std::string(at, e.element_size));
      }
      out += "  " + e.label + " = " + value + "\n";
    }
    if (!file.memo_name().empty()) {
      const di::MemoBlock& memo = ref.Resolve().memo(0);
      out += "  memo = " + sample_internal::Shown(memo.Buffer, memo.MaxSize) + "\n";
    }
  }
  records::FileClose(ref);
  return out;
}

}  // namespace sitlog::testing
