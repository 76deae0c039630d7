/*
 * Builds and stores the browse benchmark's data. Locations are spread over the categories so that
 * one category receives a fixed number, then the location, category and snippet files are written
 * through Store. Store creates and opens a file, then adds records in transactions of kBatch,
 * rolling back a batch whose add fails. SeedBrowseDatabase fills the three files in turn and stops
 * at the first error.
 */
#include "bench/browse/browse_data.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app/data/files.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"
#include "platform/records/transaction_frame.h"

namespace bench {
namespace {

constexpr int kSmallCategoryNumber = 100;
constexpr const char* kSnippetKinds[] = {"Before Category", "After Category"};
// ADDs per transaction: one commit (and its flushes) per batch, not per
// record.
constexpr std::size_t kBatch = 1000;

std::string Failed(const char* what, const sitlog::GlobalFile& file) {
  return std::string(what) + " " + file.label() + ": " + di::ErrorMessage();
}

// Creates `file` anew and stores `count` records in it, each put in the
// record buffer by `fill(i)`. Returns "" or what failed.
template <class Fill>
std::string Store(const sitlog::GlobalFile& file, std::size_t count, Fill fill) {
  // The open is tried only if the create succeeded, so one check covers both.
  records::FileCreate(file);
  if (di::ErrorCode() == 0) records::FileOpen(file, 0x42);
  if (di::ErrorCode() != 0) return Failed("creating", file);
  // With count 2500, the batches are 0-999, 1000-1999 and 2000-2499: three commits.
  for (std::size_t at = 0; at < count; at += kBatch) {
    if (records::Logout(1, file) != 0) return Failed("LOGOUT on", file);
    for (std::size_t i = at; i < std::min(count, at + kBatch); ++i) {
      records::ClearRecord(file);
      fill(i);
      records::FileAdd(file);
      if (di::ErrorCode() != 0) {
        const std::string error = Failed("ADD to", file);
        // Undoes only this batch's adds; batches committed earlier stay in the file.
        records::Rollback();
        return error;
      }
    }
    if (records::Commit() != 0) return Failed("COMMIT on", file);
  }
  records::FileClose(file);
  // The close's error, if any, is the result.
  return di::ErrorCode() == 0 ? std::string() : Failed("closing", file);
}

}  // namespace

std::string CategoryName(int n) {
  char name[16];
  // Pads to three digits: 7 gives "Category 007".
  std::snprintf(name, sizeof name, "Category %03d", n);
  return name;
}

std::vector<LocationRecord> MakeBrowseLocations(std::size_t count) {
  // Fixed seeds make the same count give the same locations.
  std::vector<LocationRecord> rows = MakeLocationRecords(count, 20261216);
  SeededRandom random(200);
  // Every (count / 50)th location goes to the small category, the others
  // anywhere else.
  const std::size_t every = count / kSmallCategorySize;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Draws 0 to 198 and shifts 100 and above up by one, so a draw never lands on the small
    // category.
    int n = static_cast<int>(random.Below(kBrowseCategories - 1));
    if (n >= kSmallCategoryNumber) ++n;
    // With count 10000, every is 200 and rows 0, 200, ..., 9800 go to the small category: 50 rows.
    // With count 120, every is 2, and the cap i / every < 50 stops at i = 100. Below 50 locations,
    // every is 0 and none go there.
    if (every > 0 && i % every == 0 && i / every < kSmallCategorySize) n = kSmallCategoryNumber;
    rows[i].category = Padded(CategoryName(n), kCategorySize);
  }
  return rows;
}

std::string SeedBrowseDatabase(const std::vector<LocationRecord>& locations) {
  using namespace sitlog;
  std::string error = Store(SITLOG(), locations.size(), [&](std::size_t i) {
    const LocationRecord& r = locations[i];
    URL().Location = Trimmed(r.location);
    URL().Description = Trimmed(r.description);
    URL().Category = Trimmed(r.category);
    URL().Rating.set(r.rating);
    URL().Keyword = Trimmed(r.keyword);
    SetMemoText(SITLOG(), r.site_info);
  });
  if (!error.empty()) return error;
  error = Store(Categories(), kBrowseCategories, [](std::size_t i) {
    const std::string name = CategoryName(static_cast<int>(i));
    CAT().Category = name;
    SetMemoText(Categories(), "The locations filed under " + name + ".");
  });
  if (!error.empty()) return error;
  constexpr std::size_t kinds = std::size(kSnippetKinds);
  // Two snippets per category: i = 5 gives category 2 with "After Category".
  return Store(CatHTML(), kBrowseCategories * kinds, [](std::size_t i) {
    const std::string name = CategoryName(static_cast<int>(i / kinds));
    HTM().Category = name;
    HTM().TypeOfHTML = kSnippetKinds[i % kinds];
    SetMemoText(CatHTML(), "<p>" + name + "</p>");
  });
}

}  // namespace bench
