#include "platform/windows/qt/sample/sample_windows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/windows/modal.h"
#include "platform/windows/window_model.h"
#include "platform/windows/window_system.h"

namespace windows::qt::sample {
namespace {

const WindowDecl& FrameDecl() {
  static const WindowDecl decl = {
      .label = "MAIN$APPFRAME",
      .caption = "Siteloft",
      .icon = "SITLOG.ICO",
      .font = {"MS Sans Serif", 8},
      .rect = {{}, {}, 720, 196},
      .kind = WindowKind::kAppFrame,
      .resizable = true,
      .status_bar = true,
      .menu_bar = {
          {.field = -100, .text = "&File", .items = {
               {.field = -1, .text = "&Import"},
               {.field = -2, .text = "&Clipboard Monitor", .msg = "Monitor clipboard for URLs..."},
               {.field = -3, .text = "&Export", .msg = "Export to HTML or  ASCII"},
               {.field = -4, .text = "&Merge URL databases",
                .msg = "Import from Siteloft database in another directory"},
               {.separator = true},
               {.field = -5, .text = "&Print Setup ...", .msg = "Setup printer",
                .action = StandardAction::kPrintSetup},
               {.separator = true},
               {.field = -6, .text = "E&xit", .msg = "Exit this application",
                .action = StandardAction::kExit},
           }},
          {.field = -101, .text = "&Browse", .items = {
               {.field = -7, .text = "&Locations", .msg = "Browse SITLOG"},
               {.field = -8, .text = "&Categories", .msg = "Browse Categories"},
           }},
          {.field = -9, .text = "&Reports", .msg = "Report data", .items = {
               {.field = -10, .text = "Locations", .items = {
                    {.field = -11, .text = "Print by Description", .msg = "Print ordered by Description"},
                    {.field = -12, .text = "Print by Location", .msg = "Print ordered by Location key"},
                    {.field = -13, .text = "Print by Category", .msg = "Print ordered by Category key"},
                    {.field = -14, .text = "Print by Rating", .msg = "Print ordered by Rating key"},
                    {.field = -15, .text = "Print by Keyword", .msg = "Print ordered by Keyword key"},
                }},
               {.field = -16, .text = "Categories", .msg = "Print ordered by Category key"},
           }},
          {.field = -102, .text = "&Window", .msg = "Create and Arrange windows", .items = {
               {.field = -17, .text = "T&ile", .msg = "Make all open windows visible",
                .action = StandardAction::kTile},
               {.field = -18, .text = "&Cascade", .msg = "Stack all open windows",
                .action = StandardAction::kCascade},
               {.field = -19, .text = "&Arrange Icons", .msg = "Align all window icons",
                .action = StandardAction::kArrangeIcons},
           }},
          {.field = -103, .text = "&Help", .msg = "Windows Help", .items = {
               {.field = -20, .text = "&Read Me"},
               {.field = -21, .text = "&What's New"},
               {.separator = true},
               {.field = -22, .text = "&About", .msg = "About This Program"},
           }},
      },
  };
  return decl;
}

const WindowDecl& BrowseDecl() {
  static const WindowDecl decl = {
      .label = "BROWSESITLOG$QUICKWINDOW",
      .caption = "Browse Locations",
      .icon = "SITLOG.ICO",
      .font = {"MS Sans Serif", 8},
      .rect = {2, 2, 373, 154},
      .kind = WindowKind::kMdiChild,
      .resizable = true,
      .controls = {
          {.field = 1, .kind = ControlKind::kList, .rect = {8, 26, 357, 107},
           .format = "107L|M~Description~@S100@89L|M~Location~@S255@60L|M~Category~@S30@"
                     "25L|M~Rating~@N2@40L(2)|M~Keyword~L(1)@s10@",
           .msg = "Browsing Records", .attrs = attr::Immediate},
          {.field = 2, .kind = ControlKind::kSheet, .rect = {4, 4, 365, 149}},
          {.field = 9, .kind = ControlKind::kTab, .text = "Description", .parent = 2},
          {.field = 10, .kind = ControlKind::kTab, .text = "Location", .parent = 2},
          {.field = 11, .kind = ControlKind::kTab, .text = "Category", .parent = 2},
          {.field = 12, .kind = ControlKind::kTab, .text = "Rating", .parent = 2},
          {.field = 13, .kind = ControlKind::kTab, .text = "Keyword", .parent = 2},
          {.field = 3, .kind = ControlKind::kButton, .text = "Select Category",
           .rect = {7, 136, 67, 14}, .tip = "Select a category to view", .attrs = attr::Hidden},
          {.field = 4, .kind = ControlKind::kButton, .text = "&Insert", .rect = {119, 136, 41, 14},
           .tip = "Add location information"},
          {.field = 5, .kind = ControlKind::kButton, .text = "&Change", .rect = {161, 136, 41, 14},
           .tip = "Change location information"},
          {.field = 6, .kind = ControlKind::kButton, .text = "&Delete", .rect = {204, 136, 41, 14},
           .tip = "Remove location information"},
          {.field = 7, .kind = ControlKind::kButton, .text = "URL -> Clipboard",
           .rect = {251, 136, 67, 14}, .tip = "Copy location to the clipboard."},
          {.field = 8, .kind = ControlKind::kButton, .text = "Cl&ose", .rect = {323, 136, 41, 14},
           .tip = "Close this window"},
      },
  };
  return decl;
}

const WindowDecl& FormDecl() {
  static const WindowDecl decl = {
      .label = "UPDATESITLOG$QUICKWINDOW",
      .caption = "Changing Location",
      .icon = "WINPYR.ICO",
      .font = {"MS Sans Serif", 8},
      .rect = {382, 10, 317, 140},
      .kind = WindowKind::kMdiChild,
      .controls = {
          {.field = 1, .kind = ControlKind::kSheet, .rect = {5, 4, 307, 116}},
          {.field = 16, .kind = ControlKind::kTab, .text = "General", .parent = 1},
          {.field = 2, .kind = ControlKind::kPrompt, .text = "&Location:", .rect = {11, 26}, .parent = 16},
          {.field = 3, .kind = ControlKind::kEntry, .rect = {55, 26, 248, 14}, .picture = "@S255",
           .parent = 16},
          {.field = 4, .kind = ControlKind::kPrompt, .text = "&Description:", .rect = {11, 43},
           .parent = 16},
          {.field = 5, .kind = ControlKind::kEntry, .rect = {55, 43, 248, 14}, .picture = "@S100",
           .parent = 16},
          {.field = 6, .kind = ControlKind::kPrompt, .text = "&Category:", .rect = {11, 60}, .parent = 16},
          {.field = 7, .kind = ControlKind::kDropList, .rect = {55, 60, 135, 14},
           .format = "120L(1)M~Category~L(0)@s30@?", .parent = 16, .drop = 5},
          {.field = 8, .kind = ControlKind::kPrompt, .text = "&Rating:", .rect = {11, 78}, .parent = 16},
          {.field = 9, .kind = ControlKind::kSpinBox, .rect = {56, 78, 43, 14}, .picture = "@N2",
           .parent = 16},
          {.field = 10, .kind = ControlKind::kPrompt, .text = "&Keyword:", .rect = {11, 94}, .parent = 16},
          {.field = 11, .kind = ControlKind::kEntry, .rect = {56, 95, 43, 14}, .picture = "@s10",
           .parent = 16},
          {.field = 17, .kind = ControlKind::kTab, .text = "Site Info", .parent = 1},
          {.field = 12, .kind = ControlKind::kPrompt, .text = "Site Info:", .rect = {9, 20}, .parent = 17},
          {.field = 13, .kind = ControlKind::kTextBox, .rect = {41, 20, 267, 97},
           .msg = "Information about site", .parent = 17},
          {.field = 14, .kind = ControlKind::kButton, .text = "&OK", .rect = {218, 124, 45, 14},
           .attrs = attr::Default},
          {.field = 15, .kind = ControlKind::kButton, .text = "Cancel", .rect = {266, 124, 45, 14}},
      },
  };
  return decl;
}

struct Location {
  const char* description;
  const char* location;
  const char* category;
  int rating;
  const char* keyword;
};

const std::vector<Location>& Locations() {
  static const std::vector<Location> rows = {
      {"Debian project", "https://www.debian.org/", "Software", 9, "debian"},
      {"Qt documentation", "https://doc.qt.io/", "Programming", 8, "qt"},
      {"C++ reference", "https://en.cppreference.com/", "Programming", 10, "cpp"},
      {"Weather forecast", "https://weather.example.org/", "News", 6, "weather"},
      {"Local library", "https://library.example.org/", "Reading", 7, "library"},
      {"Train timetable", "https://trains.example.org/", "Travel", 5, "trains"},
      {"Recipe collection", "https://recipes.example.org/", "Cooking", 8, "recipes"},
      {"Photo album", "https://photos.example.org/", "Personal", 4, "photos"},
      {"City map", "https://maps.example.org/", "Travel", 7, "maps"},
      {"Online dictionary", "https://words.example.org/", "Reading", 9, "words"},
      {"Bird watching club", "https://birds.example.org/", "Hobbies", 6, "birds"},
      {"Garden planner", "https://garden.example.org/", "Hobbies", 5, "garden"},
  };
  return rows;
}

// The page the list holds: rows `top` .. `top` + items - 1.
void FillPage(TableSource& page, std::size_t top, int items) {
  page.rows.clear();
  const auto& all = Locations();
  for (std::size_t i = top; i < all.size() && page.rows.size() < static_cast<std::size_t>(items); ++i) {
    const Location& l = all[i];
    page.rows.push_back({l.description, l.location, l.category, std::to_string(l.rating), l.keyword});
  }
}

void BrowseLocations() {
  TableSource page;
  WindowModel w(BrowseDecl());
  w.SetFrom(1, &page);
  w.Open();
  std::size_t top = 0;
  auto refill = [&] {
    const int items = static_cast<int>(w.Get(1, Prop::kItems));
    const std::size_t last_top = Locations().size() > static_cast<std::size_t>(items)
                                     ? Locations().size() - static_cast<std::size_t>(items) : 0;
    top = std::min(top, last_top);
    FillPage(page, top, items);
    w.Set(1, Prop::kVScroll, Locations().size() > static_cast<std::size_t>(items));
    w.Set(1, Prop::kVScrollPos, last_top ? static_cast<int>(top * 100 / last_top) : 0);
    w.Display(1);
  };
  while (int e = w.Accept()) {
    switch (e) {
      case event::OpenWindow:
        refill();
        w.Set(1, Prop::kSelected, 1);
        w.Select(1);
        break;
      case event::Sized:
        refill();
        break;
      case event::ScrollDown:
      case event::PageDown: {
        const int sel = static_cast<int>(w.Get(1, Prop::kSelected));
        if (e == event::ScrollDown && sel < static_cast<int>(page.rows.size())) {
          w.Set(1, Prop::kSelected, sel + 1);
        } else {
          top += e == event::PageDown ? static_cast<std::size_t>(w.Get(1, Prop::kItems)) : 1;
          refill();
        }
        break;
      }
      case event::ScrollUp:
      case event::PageUp: {
        const int sel = static_cast<int>(w.Get(1, Prop::kSelected));
        if (e == event::ScrollUp && sel > 1) {
          w.Set(1, Prop::kSelected, sel - 1);
        } else {
          const std::size_t step = e == event::PageUp ? static_cast<std::size_t>(w.Get(1, Prop::kItems)) : 1;
          top = top > step ? top - step : 0;
          refill();
        }
        break;
      }
      case event::ScrollDrag: {
        const int items = static_cast<int>(w.Get(1, Prop::kItems));
        const std::size_t last_top = Locations().size() > static_cast<std::size_t>(items)
                                         ? Locations().size() - static_cast<std::size_t>(items) : 0;
        top = last_top * static_cast<std::size_t>(w.Get(1, Prop::kVScrollPos)) / 100;
        refill();
        break;
      }
      case event::Accepted:
        if (w.Field() == 7) {
          const int sel = static_cast<int>(w.Get(1, Prop::kSelected));
          if (sel >= 1 && sel <= static_cast<int>(page.rows.size())) {
            SetClipboard(page.rows[static_cast<std::size_t>(sel) - 1][1]);
          }
        }
        if (w.Field() == 8) runtime::Post(event::CloseWindow, 0, 0);
        break;
      case event::TabChanging:
        break;
      default:
        break;
    }
  }
}

void UpdateLocation() {
  runtime::Text<255> location("https://doc.qt.io/");
  runtime::Text<100> description("Qt documentation");
  runtime::Text<30> category("Programming");
  std::int32_t rating = 8;
  runtime::Text<10> keyword("qt");
  char site_info[1000] = {};
  const std::string info = "Reference of the Qt classes.\r\nKept for the widgets.";
  std::copy(info.begin(), info.end(), site_info);
  TableSource categories;
  for (const char* c : {"Cooking", "Hobbies", "News", "Personal", "Programming", "Reading",
                        "Software", "Travel"}) {
    categories.rows.push_back({c});
  }
  WindowModel w(FormDecl());
  w.SetUse(3, Use::Text(location));
  w.SetUse(5, Use::Text(description));
  w.SetFrom(7, &categories);
  w.SetUse(7, Use::Text(category));
  w.SetUse(9, Use::Number(&rating));
  w.SetUse(11, Use::Text(keyword));
  w.SetUse(13, Use::Memo(site_info));
  w.Open();
  w.Set(9, Prop::kRangeLow, 0);
  w.Set(9, Prop::kRangeHigh, 10);
  while (int e = w.Accept()) {
    switch (e) {
      case event::OpenWindow:
        w.Select(2);
        break;
      case event::Accepted:
        if (w.Field() == 14) w.Select();
        if (w.Field() == 15) runtime::Post(event::CloseWindow, 0, 0);
        break;
      case event::Completed:
        runtime::Post(event::CloseWindow, 0, 0);
        break;
      case event::Rejected:
        Beep();
        w.Display(w.Field());
        w.Select(w.Field());
        break;
      default:
        break;
    }
  }
}

}  // namespace

void SampleMain() {
  WindowModel frame(FrameDecl());
  frame.Open();
  while (int e = frame.Accept()) {
    switch (e) {
      case event::OpenWindow:
        runtime::Start("BrowseLocations", BrowseLocations, 25000);
        runtime::Start("UpdateLocation", UpdateLocation, 25000);
        frame.SetStatusText(1, "Ready");
        break;
      case event::Accepted:
        if (frame.Field() == -7) runtime::Start("BrowseLocations", BrowseLocations, 50000);
        if (frame.Field() == -22) Message("Siteloft sample\nVersion 1.5", "About", Icon::kAsterisk);
        break;
      default:
        break;
    }
  }
}

}  // namespace windows::qt::sample
