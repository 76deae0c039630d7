#pragma once
// The upgrades of the earlier version's files, run by start-up on Main's
// thread before the frame opens: UpgradeSITLOG ("SITLOG" into the location
// file), UpgradeCategories ("CATEGORI") and UpgradeCatHTML ("CATHTML").
// Each copies every old record into the new file in the progress window,
// widened as upgrade_mapping.h says.
//  - The new file is opened through the file-open check, which creates it
//    only when it is missing: records it already holds are kept, and an old
//    record it already holds (a duplicate key, as a second run after a
//    cancel meets) counts as copied, silently.
//  - An ADD that fails otherwise shows STOP with "Error upgrading - can't
//    add record to " followed by the file's name and the error's text;
//    Ignore goes on with the next record.
//  - A failed read is warning `kRecordRetrievalError` (35) and ends the run.
//  - The upgrade completes when every old record was copied or found
//    already present. The old file is then removed (an empty one stays on
//    disk); a removal that fails is reported, and the upgrade still
//    completes. Otherwise the old file stays, and when records failed one
//    box says how many records of which file were not copied.
// CallResponse: 1 when the upgrade completed, else 2.
//
// REQUIRES: called on a procedure thread holding the run baton.

#include <cstdint>

#include "app/merge/record_copy.h"

namespace sitlog {

// Each timer event takes about kCopyEventTime (app/merge/record_copy.h).
void UpgradeSITLOG();
void UpgradeCategories();
void UpgradeCatHTML();

// The same with a byte budget per timer event as well (tests and
// benchmarks; kCopyWholeSlice: time alone);
// `counts`, when given, receives what the run did.
void UpgradeSITLOGWithBudget(std::int64_t bytes_per_cycle, CopyCounts* counts = nullptr);
void UpgradeCategoriesWithBudget(std::int64_t bytes_per_cycle, CopyCounts* counts = nullptr);
void UpgradeCatHTMLWithBudget(std::int64_t bytes_per_cycle, CopyCounts* counts = nullptr);

}  // namespace sitlog
