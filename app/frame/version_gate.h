#pragma once
// The data version check of start-up: settings naming a version below 1.5
// (or none) mean the data files may be the earlier version's, which are
// converted once by their upgrades before the frame opens.
//
// REQUIRES: called on Main's thread holding the run baton, before the
// frame opens.

#include <string_view>

#include "app/standard/procedure_table.h"

namespace sitlog {

// The caption and text of the box shown before the location file is
// converted.
inline constexpr std::string_view kNewVersionCaption = "New version detected!";
inline constexpr std::string_view kNewVersionText =
    "To allow you to take full advantage of all the new features in this version of Siteloft, "
    "your files must be updated.  Press OK to begin upgrading files.";
// Shown instead when files of the earlier version were found but this
// build cannot convert them; they are left as they are.
inline constexpr std::string_view kNotConvertedText =
    "Files of an earlier version of Siteloft were found in this folder. This version cannot "
    "convert them; they were left unchanged.";

// A version text read as a number (leading blanks skipped, digits with
// one optional decimal point, nothing else read) is below 1.5. A blank or
// non-numeric text counts as 0.
bool VersionBelowCurrent(std::string_view version);

// Reads "System"/"Version" into ProgramVersion. Below 1.5, looks for each
// old file (OPEN, not through the file-open check, so a missing one is not
// created) and runs the upgrade of each one found: before the location
// file's, the box "New version detected!" and the export defaults. When a
// file is found whose upgrade this build lacks, nothing is converted,
// nothing is written and a plain box says so. ProgramVersion becomes
// "1.5" in every case; "Version" = "1.5" is written when no old file was
// found or every upgrade that ran completed (answered 1), else the entry
// stays as it was.
void CheckDataVersion(const ProcedureTable& procedures);

}  // namespace sitlog
