#pragma once
// Loading a text viewer's file into its lines, one row per line, in the
// progress window ("Reading File"): at least 20000 bytes each timer event,
// the lower text redrawn only when the whole percentage changes.
//
//  - A file that cannot be opened gives warning `kFileLoadError` (26), an empty one warning
//    28; both leave no lines.
//  - Cancel asks warning `kCancelLoad` (27): OK keeps the lines read so far, Cancel goes
//    on reading.
//  - A read error other than the end of the file gives warning `kFileLoadError` (26) with
//    that error and keeps the lines read so far (not taken for the end).
// The file is opened read-only and exclusively while it is read, and
// closed however the load ends.
//
// REQUIRES: on a procedure thread holding the run baton.

#include <cstdint>
#include <string>
#include <vector>

#include "app/standard/process_work.h"
#include "platform/records/file_decl.h"

namespace sitlog {

inline constexpr std::int64_t kViewerBytesPerCycle = 20000;

struct TextLoad {
  std::string path;         // the name to open (set in ViewerFileName at OPEN)
  std::string shown_name;   // the file's name in the warnings
  std::string upper_text;   // what the progress window says it reads
  bool show_bytes = false;  // the lower text adds the bytes read
};

enum class LoadOutcome {
  kLoaded,     // every line
  kCancelled,  // the lines before the user stopped
  kReadError,  // the lines before the failed read
  kNotOpened,  // warning `kFileLoadError` (26); no lines
  kEmpty,      // warning `kEmptyFileLoad` (28); no lines
};

// Replaces `lines` with the file's lines, read through `file` (the
// viewer's own instance of ViewerFile).
LoadOutcome LoadTextFile(records::FileInstance& file, const TextLoad& load,
                         std::vector<std::string>* lines);

}  // namespace sitlog
