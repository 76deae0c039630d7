#pragma once
// ReportPreview: the pages of a finished report, as a grid of thumbnails
// or one zoomed page, left with Print (answer 1) or Exit (answer 2), and
// its two small windows, PREVIEW:JumpToPage and PREVIEW:SelectDisplay.
// None of the three keeps a position in the settings file.
//
// REQUIRES: called on a procedure thread holding the run baton.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/report/report.h"
#include "platform/windows/decl.h"

namespace sitlog {

// Controls of the preview window.
namespace preview {
inline constexpr int kPrintItem = 2;
inline constexpr int kExitItem = 3;
inline constexpr int kViewMenu = 4;
inline constexpr int kNextItem = 5;
inline constexpr int kPreviousItem = 6;
inline constexpr int kJumpItem = 7;
inline constexpr int kChangeDisplayItem = 8;
inline constexpr int kNoZoomItem = 10;  // to 16: the zoom check items
inline constexpr int kPrintButton = 17;
inline constexpr int kExitButton = 18;
inline constexpr int kZoomButton = 19;
inline constexpr int kPageSpin = 20;
inline constexpr int kAcrossSpin = 21;
inline constexpr int kDownSpin = 22;
inline constexpr int kMeasureImage = 100;
inline constexpr int kZoomImage = 102;
inline constexpr int kFirstBox = 104;    // box of thumbnail k: 104 + k
inline constexpr int kFirstImage = 204;  // image of thumbnail k: 204 + k
}  // namespace preview

const windows::WindowDecl& PreviewWindowDecl();
const windows::WindowDecl& JumpWindowDecl();
const windows::WindowDecl& SelectWindowDecl();

// Prints the pages the preview shows; what became of it.
using PrintShownPages = std::function<report::PrintResult()>;

// Shows the pages (whole names of page files, in order). Print runs
// `print` (none: nothing to run) with the wait cursor: printed, the
// preview closes and answers 1; refused, the user is told why and how to
// go on, and the preview stays open for another try. Exit answers 2. The
// answer is also left in CallResponse.
std::int32_t ReportPreview(const std::vector<std::string>& pages,
                           const PrintShownPages& print = {});

// The page chosen in "Jump to a Report Page": the spin box's value on OK,
// `current` on Cancel or a close.
std::int32_t PreviewJumpToPage(std::int32_t current, std::int32_t total);
// "Change the Report Display": edits the grid in place, each side 1 to 10.
void PreviewSelectDisplay(std::int32_t& across, std::int32_t& down);

}  // namespace sitlog
