#pragma once
// SITLOG's global variables. The shared ones exist once per process and are
// read and written only under the run baton. The request, the response,
// the saved category and the use counters are per thread: each procedure
// thread starts with them zeroed (the counters and numbers 0, the category
// blank), and procedures called directly share their caller's.

#include <array>
#include <cstdint>
#include <string>

#include "platform/runtime/text.h"

namespace sitlog {

// The ten global files, in the order of their use counters.
enum class FileId : int {
  kSITLOG,
  kCategories,
  kCatHTML,
  kHistoryFile,
  kImportLocations,
  kOldSITLOG,
  kOldCategories,
  kOldCatHTML,
  kExportOutput,
  kAsciiFile,
};
inline constexpr std::size_t kGlobalFileCount = 10;

// Requests and responses of the call protocol.
inline constexpr std::int32_t kRequestInsert = 1;
inline constexpr std::int32_t kRequestChange = 2;
inline constexpr std::int32_t kRequestDelete = 3;
inline constexpr std::int32_t kRequestSelect = 4;
inline constexpr std::int32_t kResponseCompleted = 1;
inline constexpr std::int32_t kResponseCancelled = 2;

struct SharedGlobals {
  // The names of files hold whole paths: a cut path would open another file.
  std::string WorkFileName;  // AsciiFile and ImportLocations
  std::string ExportName;    // ExportOutput
  std::string ImportName;
  std::string ViewerFileName;  // a text viewer's ViewerFile
  runtime::Text<4> ProgramVersion;
  runtime::Text<15> ExportType;
  runtime::Text<20> ExportCategories;
  std::uint8_t ExportSiteInfo = 0;  // 0 or 1
  std::uint8_t ExportRatings = 0;   // 0 or 1
  runtime::Text<20> ImportType;
  runtime::Text<20> ImportCategories;
  runtime::Text<255> ParseText;
  std::int32_t TextPos = 0;
};

// The process's shared globals. REQUIRES: the caller holds the run baton
// (or no procedure thread runs).
SharedGlobals& Globals();

struct ThreadGlobals {
  runtime::Text<30> SavedCategory;
  std::int32_t CallRequest = 0;
  std::int32_t CallResponse = 0;
  std::array<std::int32_t, kGlobalFileCount> use_counts{};
};

// The calling thread's: a slot of its ThreadContext on a procedure thread,
// a thread_local of its own on any other thread (tests). Never null.
ThreadGlobals& ThisThreadGlobals();

inline std::int32_t& CallRequest() { return ThisThreadGlobals().CallRequest; }
inline std::int32_t& CallResponse() { return ThisThreadGlobals().CallResponse; }
inline runtime::Text<30>& SavedCategory() { return ThisThreadGlobals().SavedCategory; }
inline std::int32_t& UseCount(FileId file) {
  return ThisThreadGlobals().use_counts[static_cast<std::size_t>(file)];
}

// The start values of the program's set-up: shared texts blank (the
// version four blanks), names empty, numbers 0; the calling thread's
// request and response 0 and saved category blank.
void ResetGlobals();

}  // namespace sitlog
