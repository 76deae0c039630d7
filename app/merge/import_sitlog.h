#pragma once
// The merge of another copy of this program's database into this one.
//
// ImportSITLOG is the window "Import from Siteloft Database": the user
// names the other database's location file (typed, or found with Browse)
// and OK runs ImportURLProcess; the window stays open for the next one.
// The name is kept as typed; it must hold "URL_L.LGR" (in any case),
// otherwise a box says that only such databases can be imported.
//
// ImportURLProcess copies every location of that file that is not stored
// here yet, with its description, category, rating and keyword and blank
// site information, in the progress window. Nothing else of the other
// database is read, and no category record is made.
//  - SITLOG is opened before the source, so that a merge of this database
//    with itself reads and adds through one read/write file object and
//    adds nothing.
//  - The source is opened read-only without create; a failure shows
//    "Error opening <file>: <text>" and ends the run (answer 2). Nothing is
//    ever written to it.
//  - A location already stored (in any case) is passed over silently; any
//    other failed ADD shows "<error text> adding location" and the run goes
//    on when the user does.
//  - A failed read is warning `kRecordRetrievalError` (35) naming the source and answers 2.
// CallResponse: 1 when every record was read, 2 otherwise.
//
// REQUIRES: ImportSITLOG runs on a procedure thread of its own (the menu's
// START); ImportURLProcess is called directly on that thread.

#include <cstdint>
#include <functional>

#include "app/merge/record_copy.h"
#include "platform/windows/decl.h"

namespace sitlog {

// Fields of the window.
namespace merge_window {
inline constexpr int kIntro1 = 1;
inline constexpr int kIntro2 = 2;
inline constexpr int kBrowse = 3;
inline constexpr int kName = 4;
inline constexpr int kNamePrompt = 5;
inline constexpr int kOk = 6;
inline constexpr int kCancel = 7;
}  // namespace merge_window

inline constexpr char kMergeWindowLabel[] = "Window";
inline constexpr char kMergeWindowCaption[] = "Import from Siteloft Database";
// What OK looks for in the name, without regard to case.
inline constexpr char kMergeFileName[] = "URL_L.LGR";

const windows::WindowDecl& ImportSITLOGWindowDecl();

// `run` is the merge (ImportURLProcess), called directly on this thread.
void ImportSITLOG(const std::function<void()>& run);
void ImportSITLOG();

// The bytes each record of the source counts for.
inline constexpr std::int64_t kMergeRecordBytes = 397;

// Each timer event takes about kCopyEventTime (app/merge/record_copy.h).
void ImportURLProcess();
// The same with a byte budget per timer event as well (tests and
// benchmarks; kCopyWholeSlice: time alone);
// `counts`, when given, receives what the run did; `batch_time`: how long
// a batch of adds may hold the location file (tests make it long, so
// that only the run's own events commit).
void ImportURLProcessWithBudget(std::int64_t bytes_per_cycle, CopyCounts* counts = nullptr,
                                std::chrono::milliseconds batch_time = kCopyBatchTime);

}  // namespace sitlog
