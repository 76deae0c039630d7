#pragma once
// The benchmark's database: `count` locations from bench::MakeLocationRecords
// spread over 200 categories, one of which ("Category 100", in the middle
// of the category order) holds exactly 50 locations whatever the count, so
// that a window over it can be compared between file sizes. Each category
// has its record and two snippets.

#include <cstddef>
#include <string>
#include <vector>

#include "bench/lgr_sqlite/location_records.h"

namespace bench {

inline constexpr int kBrowseCategories = 200;
inline constexpr std::size_t kSmallCategorySize = 50;
inline constexpr const char* kSmallCategory = "Category 100";

// "Category 000" to "Category 199".
std::string CategoryName(int n);

// The locations, the same for the same count.
std::vector<LocationRecord> MakeBrowseLocations(std::size_t count);

// Creates the location, category and snippet files in the current folder
// and stores `locations` and the categories in them. Returns "" or what
// failed. REQUIRES: on a thread that may run record statements (the run
// baton held), with none of the files open.
std::string SeedBrowseDatabase(const std::vector<LocationRecord>& locations);

}  // namespace bench
