#pragma once
// Names of export files, as pure functions of the export name.
//
// "HTML - Frame" writes a set of pages beside the export file, named from
// a stem: stem + "c.htm" (contents), "m.htm" (first section), 1.htm to
// 9.htm, then 10.htm on with the stem one character shorter, and "b.htm"
// (banner). The stem comes from the base name only: its part before the
// first ".", shortened by one character when longer than seven, or given
// a "_" when shorter. The pages go into the export file's folder, and the
// links between them use base names, so a set can be moved as a whole.
//
// "/" and "\" both separate folders; names keep their case and length.

#include <string>
#include <string_view>

#include "app/export/export_settings.h"

namespace sitlog {

struct SplitName {
  std::string folder;  // up to and including the last separator; "" for none
  std::string base;
};
SplitName SplitExportName(std::string_view name);

// The stem of the frame pages (without the folder).
std::string FrameStem(std::string_view export_name);

// The pages of a set. Each gives the base name; FramePagePath adds the
// export file's folder.
enum class FramePage { kContents, kMain, kBanner };
std::string FramePageName(std::string_view stem, FramePage page);
// Section page `number` (1 on; 0 is the main page).
std::string FrameSectionPageName(std::string_view stem, int number);
std::string FramePagePath(std::string_view export_name, std::string_view page_name);

// Whether some page of the set made from `export_name` would be the export
// file itself (compared by base name in the same folder).
bool ExportNameIsOwnFramePage(std::string_view export_name);

// The export window's rule for a typed name: a base name without "." gets
// ".htm" for an HTML type (a type text beginning with "H") and ".txt"
// otherwise, and the base name is made lower case; the folder is kept as
// typed. A base name with a "." is returned unchanged.
std::string CompleteExportName(std::string_view name, std::string_view type_text);

}  // namespace sitlog
