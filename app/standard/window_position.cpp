#include "app/standard/window_position.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/data/settings.h"

namespace sitlog {
namespace {

// The window sections of the settings file, named exactly as their
// procedures.
constexpr std::array<std::string_view, 18> kWindowSections = {
    settings::kMain,
    settings::kBrowseSITLOG,
    settings::kUpdateSITLOG,
    settings::kSelectCategories,
    settings::kBrowseURLByCategory,
    settings::kBrowseCategories,
    settings::kUpdateCategories,
    settings::kUpdateCategoriesNoMDI,
    settings::kUpdateCatHTML,
    settings::kAskCategory,
    settings::kImportMain,
    settings::kImportSITLOG,
    settings::kMonitorClipboard,
    settings::kWhatsNew,
    settings::kReadMe,
    settings::kExportHelp,
    settings::kImportHelp,
    settings::kAbout,
};

// A stored value, or nullopt when it is missing or not a number (the entry
// then does not count). 0 is a value: a window at the screen's edge has it.
std::optional<std::int64_t> StoredValue(const std::string& text) {
  return settings::WholeNumberOf(text);
}

}  // namespace

bool KeepsWindowSection(std::string_view procedure) {
  return std::find(kWindowSections.begin(), kWindowSections.end(), procedure) !=
         kWindowSections.end();
}

std::vector<std::pair<std::string, std::string>> WindowPositionKeys() {
  return {{std::string(settings::kXPosit), ""},
          {std::string(settings::kYPosit), ""},
          {std::string(settings::kWidth), ""},
          {std::string(settings::kHeight), ""},
          {std::string(settings::kMaximize), ""}};
}

std::vector<std::string> RestoreWindowPosition(std::string_view section,
                                               windows::WindowModel& window) {
  // The section's entries, from one look at the file.
  std::vector<std::string> stored = settings::ReadEach(section, WindowPositionKeys());
  ApplyWindowPosition(stored.data(), window);
  return stored;
}

void ApplyWindowPosition(const std::string* stored, windows::WindowModel& window) {
  using windows::Prop;
  if (!StoredValue(stored[0])) return;  // designed place and state
  if (window.Get(0, Prop::kMaximize) == 0) {
    [&] {
      const std::optional<std::int64_t> x = StoredValue(stored[0]);
      if (!x) return;
      const std::optional<std::int64_t> y = StoredValue(stored[1]);
      if (!y) return;
      std::optional<std::int64_t> width = window.Get(0, Prop::kWidth);
      std::optional<std::int64_t> height = window.Get(0, Prop::kHeight);
      if (window.Get(0, Prop::kResize) != 0) {
        width = StoredValue(stored[2]);
        if (!width) return;
        height = StoredValue(stored[3]);
        if (!height) return;
      }
      // Sizes below the window's smallest or beyond any desktop, and
      // positions far off it, were not written by this program.
      const std::int64_t min_width =
          std::max(window.decl().min_width, windows::kSmallestWindowSide);
      const std::int64_t min_height =
          std::max(window.decl().min_height, windows::kSmallestWindowSide);
      if (*width < min_width || *width > kLargestDesktopExtent) return;
      if (*height < min_height || *height > kLargestDesktopExtent) return;
      if (*x < -kLargestDesktopExtent || *x > kLargestDesktopExtent) return;
      if (*y < -kLargestDesktopExtent || *y > kLargestDesktopExtent) return;
      const windows::Geometry g{static_cast<int>(*x), static_cast<int>(*y),
                                static_cast<int>(*width), static_cast<int>(*height)};
      // A placed window already there (restored a moment ago) is left
      // alone: setting it again would only send the backend what it has.
      const bool already = window.placed() && window.state() == windows::WindowState::kNormal &&
                           window.Get(0, Prop::kXPos) == g.x && window.Get(0, Prop::kYPos) == g.y &&
                           window.Get(0, Prop::kWidth) == g.width &&
                           window.Get(0, Prop::kHeight) == g.height &&
                           window.RestoredGeometry() == g;
      if (!already) window.SetPosition(g);
    }();
  }
  const int maximize = settings::YesNoOf(stored[4]) ? 1 : 0;
  if (window.Get(0, Prop::kMaximize) != maximize) window.Set(0, Prop::kMaximize, maximize);
}

namespace {

// Whether the window keeps a position that a save writes.
bool HasPositionToKeep(const windows::WindowModel& window) {
  if (window.state() == windows::WindowState::kIconized) return false;
  // A centred window that the screen has not placed yet has no position
  // to keep; its x and y of 0 would bring it back in the corner.
  return window.placed();
}

// The entries a save writes, in WindowPositionKeys' order: x, y, width,
// height, maximized.
std::array<std::string, 5> PositionTexts(const windows::WindowModel& window) {
  const bool maximized = window.state() == windows::WindowState::kMaximized;
  const windows::Geometry g = window.RestoredGeometry();
  return {settings::NumberText(g.x), settings::NumberText(g.y), settings::NumberText(g.width),
          settings::NumberText(g.height), settings::YesNoText(maximized)};
}

}  // namespace

void SaveWindowPosition(std::string_view section, windows::WindowModel& window) {
  if (!HasPositionToKeep(window)) return;
  std::array<std::string, 5> t = PositionTexts(window);
  // One change of the file; a window that did not move costs none.
  settings::WriteEach(section, {{std::string(settings::kMaximize), std::move(t[4])},
                                {std::string(settings::kXPosit), std::move(t[0])},
                                {std::string(settings::kYPosit), std::move(t[1])},
                                {std::string(settings::kWidth), std::move(t[2])},
                                {std::string(settings::kHeight), std::move(t[3])}});
}

bool HoldsWindowPosition(const std::string* stored, const windows::WindowModel& window) {
  if (!HasPositionToKeep(window)) return true;
  const std::array<std::string, 5> t = PositionTexts(window);
  return std::equal(t.begin(), t.end(), stored);
}

}  // namespace sitlog
