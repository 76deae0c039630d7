#pragma once
// The browse-list engine's test windows: a list over the location browse's
// view with its five sorts and its category range, a category picker, a
// window with two lists like the category form's, and a stub update
// procedure that adds, puts or deletes as told and records each call.
// Every window is run by the procedure skeleton on the headless driver.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/browse/browse_list.h"
#include "app/browse/list_settings.h"
#include "app/data/files.h"
#include "app/data/sample_data_for_test.h"
#include "app/data/views.h"
#include "app/standard/file_open_check.h"
#include "app/standard/procedure.h"
#include "drivers/driver_interface/error_codes.h"
#include "drivers/driver_interface/error_state.h"
#include "platform/records/statements.h"
#include "platform/runtime/runtime.h"
#include "platform/windows/decl.h"
#include "platform/windows/events.h"
#include "platform/windows/window_model.h"

namespace sitlog::testing {

// Deletes the location whose location text is `location`, if any.
inline void DeleteLocation(const std::string& location) {
  records::FileOpen(SITLOG(), kDataFileOpenMode);
  records::ClearRecord(SITLOG());
  URL().Location = location;
  records::FileGetByKey(URL_K_Location());
  if (di::ErrorCode() == 0) records::FileDelete(SITLOG());
  records::FileClose(SITLOG());
}

// What a stub update call got and did.
struct StubCall {
  std::int32_t request = 0;
  std::string location, description, category, memo;
  int rating = 0;
};

// The update procedure of the test lists. It takes the request, records
// the record buffer it got, lets `edit` change the buffer, then (unless
// told to cancel) ADDs, PUTs or DELETEs SITLOG as the request says and
// answers 1 when that worked.
struct StubUpdate {
  bool cancel = false;
  std::function<void()> edit;
  std::vector<StubCall> calls;  // read by the test after settling
  std::vector<std::int32_t> errors;

  std::function<void()> Procedure() {
    return [this] {
      const std::int32_t request = CallRequest();
      CallRequest() = 0;
      StubCall c;
      c.request = request;
      c.location = URL().Location.str();
      c.description = URL().Description.str();
      c.category = URL().Category.str();
      c.rating = static_cast<int>(URL().Rating.get());
      c.memo = MemoText(SITLOG());
      calls.push_back(c);
      if (cancel) {
        CallResponse() = kResponseCancelled;
        return;
      }
      if (edit) edit();
      switch (request) {
        case kRequestInsert:
          records::FileAdd(SITLOG());
          break;
        case kRequestChange:
          records::FilePut(SITLOG());
          break;
        case kRequestDelete:
          records::FileDelete(SITLOG());
          break;
        default:
          break;
      }
      errors.push_back(di::ErrorCode());
      CallResponse() = di::ErrorCode() == 0 ? kResponseCompleted : kResponseCancelled;
    };
  }
};

// What a test window saw, written on its thread after every event and once
// more when it has ended.
struct BrowseProbe {
  std::vector<std::string> selected_row;  // the selected row's cells, as the engine holds them
  std::string buffer_description;         // URL:Description in the thread's buffer
  std::string buffer_location;
  std::string category;  // CAT:Category
  std::string range_value;
  std::int32_t local_request = -1;
  std::int32_t local_response = -1;
  std::int32_t original_request = -1;
  int thumb = -1;
  bool ended = false;
  std::int32_t sitlog_uses_after = -1;
  std::int32_t categories_uses_after = -1;
  std::int32_t answer = -1;  // CallResponse after the procedure
};

inline windows::WindowDecl TestBrowseWindow(const std::string& caption) {
  using windows::ControlKind;
  namespace f = browse_sitlog_field;
  std::vector<windows::ControlDecl> controls = {
      {.field = f::kList,
       .kind = ControlKind::kList,
       .rect = {8, 26, 300, 42},  // three rows under the header
       .format = "100L|M~Description~@S100@80L|M~Location~@S255@60L|M~Category~@S30@"
                 "25L|M~Rating~@N2@40L|M~Keyword~@s10@",
       .attrs = windows::attr::Immediate},
      {.field = f::kSheet, .kind = ControlKind::kSheet, .rect = {4, 4, 320, 100}},
      {.field = f::kSelectCategory,
       .kind = ControlKind::kButton,
       .text = "Select Category",
       .rect = {200, 80, 70, 14}},
      {.field = f::kInsert,
       .kind = ControlKind::kButton,
       .text = "&Insert",
       .rect = {8, 80, 40, 14}},
      {.field = f::kChange,
       .kind = ControlKind::kButton,
       .text = "&Change",
       .rect = {50, 80, 40, 14}},
      {.field = f::kDelete,
       .kind = ControlKind::kButton,
       .text = "&Delete",
       .rect = {92, 80, 40, 14}},
      {.field = f::kClose,
       .kind = ControlKind::kButton,
       .text = "Cl&ose",
       .rect = {280, 80, 40, 14}},
  };
  const char* tabs[] = {"Description", "Location", "Category", "Rating", "Keyword"};
  for (int i = 0; i < 5; ++i) {
    controls.push_back(
        {.field = 9 + i, .kind = ControlKind::kTab, .text = tabs[i], .parent = f::kSheet});
  }
  return {.label = "TESTBROWSE$WINDOW",
          .caption = caption,
          .rect = {{}, {}, 330, 110},
          .resizable = true,
          .controls = std::move(controls)};
}

inline void Capture(BrowseProbe& probe, const BrowseList& list, const Procedure& p) {
  probe.selected_row.clear();
  if (list.selected() >= 1 && list.selected() <= list.rows().count()) {
    for (std::size_t c = 0; c < 6; ++c) {
      probe.selected_row.push_back(
          list.rows().Cell(static_cast<std::size_t>(list.selected() - 1), c));
    }
  }
  probe.buffer_description = URL().Description.str();
  probe.buffer_location = URL().Location.str();
  probe.category = CAT().Category.str();
  probe.range_value = list.range_value().str();
  probe.local_request = p.LocalRequest;
  probe.local_response = p.LocalResponse;
  probe.original_request = p.OriginalRequest;
  probe.thumb = list.thumb();
}

inline void AfterProcedure(BrowseProbe& probe) {
  probe.ended = true;
  probe.sitlog_uses_after = SITLOG().use_count();
  probe.categories_uses_after = Categories().use_count();
  probe.answer = CallResponse();
}

struct TestBrowseOptions {
  std::function<void()> update;                     // the list's update procedure
  std::function<void(BrowseListSettings&)> adjust;  // changes the settings first
  std::function<void()> choose_category;            // what "Select Category" does
  std::function<void()> before;                     // runs on the thread first
};

// The location list's window with the location browse's settings. "Select
// Category" runs GetSelected, the test's chooser and a redisplay; Close
// ends it.
inline void TestBrowse(const std::string& caption, BrowseProbe& probe,
                       const TestBrowseOptions& options) {
  if (options.before) options.before();
  {
    Procedure p(caption, {&Categories(), &SITLOG()});
    p.OpenFiles();
    windows::WindowModel& w = p.DeclareWindow(TestBrowseWindow(caption));
    p.OpenWindow();
    BrowseListSettings settings = BrowseSITLOGListSettings(options.update);
    if (options.adjust) options.adjust(settings);
    BrowseList list(p, std::move(settings));
    InstallBrowseRedisplay(p, {&list});
    while (int e = w.Accept()) {
      p.TakeStandardEvent();
      if (!list.TakeEvent() && e == windows::event::Accepted) {
        if (w.Field() == browse_sitlog_field::kClose) {
          runtime::Post(windows::event::CloseWindow, 0, 0);
        } else if (w.Field() == browse_sitlog_field::kSelectCategory &&
                   list.GetSelected() != SelectedRecord::kFailed) {
          if (options.choose_category) options.choose_category();
          p.LocalRequest = p.OriginalRequest;
          p.RedisplayWindow();
        }
      }
      Capture(probe, list, p);
    }
  }
  AfterProcedure(probe);
}

inline void TestBrowse(const std::string& caption, BrowseProbe& probe,
                       std::function<void()> update) {
  TestBrowseOptions options;
  options.update = std::move(update);
  TestBrowse(caption, probe, options);
}

inline windows::WindowDecl TestPickerWindow() {
  using windows::ControlKind;
  namespace f = select_categories_field;
  return {.label = "TESTPICKER$WINDOW",
          .caption = "Test Picker",
          .rect = {{}, {}, 158, 100},
          .controls = {
              {.field = f::kList,
               .kind = ControlKind::kList,
               .rect = {8, 20, 142, 42},
               .format = "120L|M~Category~@s30@1020L~Description~@s255@",
               .attrs = windows::attr::Immediate},
              {.field = f::kSelect,
               .kind = ControlKind::kButton,
               .text = "&Select",
               .rect = {55, 70, 45, 14}},
              {.field = f::kSheet, .kind = ControlKind::kSheet, .rect = {4, 4, 150, 90}},
              {.field = 5, .kind = ControlKind::kTab, .text = "Category", .parent = f::kSheet},
              {.field = f::kClose,
               .kind = ControlKind::kButton,
               .text = "Close",
               .rect = {105, 70, 45, 14}},
          }};
}

// The category picker's list in a window: Select answers 1, Close 2.
inline void TestPicker(BrowseProbe& probe) {
  {
    Procedure p("TestPicker", {&Categories()});
    p.OpenFiles();
    windows::WindowModel& w = p.DeclareWindow(TestPickerWindow());
    p.OpenWindow();
    BrowseList list(p, SelectCategoriesListSettings());
    InstallBrowseRedisplay(p, {&list});
    while (int e = w.Accept()) {
      p.TakeStandardEvent();
      if (!list.TakeEvent() && e == windows::event::Accepted) {
        const int field = w.Field();
        if (field == select_categories_field::kSelect || field == select_categories_field::kClose) {
          list.GetSelected();
          p.LocalResponse =
              field == select_categories_field::kSelect ? kResponseCompleted : kResponseCancelled;
          runtime::Post(windows::event::CloseWindow, 0, 0);
        }
      }
      probe.category = CAT().Category.str();
      probe.thumb = list.thumb();
      probe.local_request = p.LocalRequest;
    }
  }
  AfterProcedure(probe);
}

// Two lists in one window, like the category form's: the categories, and
// the locations of the category selected there.
inline void TestTwoLists(BrowseProbe& categories, BrowseProbe& locations) {
  using windows::ControlKind;
  const int url_description = FieldNumberOf(kLocationRecordFields, "Description");
  const int url_location = FieldNumberOf(kLocationRecordFields, "Location");
  const int url_category = FieldNumberOf(kLocationRecordFields, "Category");
  const int cat_category = FieldNumberOf(kCategoryRecordFields, "Category");
  {
    Procedure p("TestTwoLists", {&Categories(), &SITLOG()});
    p.OpenFiles();
    windows::WindowModel& w = p.DeclareWindow(
        {.label = "TESTTWOLISTS$WINDOW",
         .caption = "Two Lists",
         .rect = {{}, {}, 300, 120},
         .controls = {
             {.field = 1,
              .kind = ControlKind::kList,
              .rect = {4, 4, 140, 42},
              .format = "120L|M~Category~@s30@",
              .attrs = windows::attr::Immediate},
             {.field = 2,
              .kind = ControlKind::kList,
              .rect = {150, 4, 140, 42},
              .format = "60L|M~Description~@S100@60L|M~Location~@S255@40L|M~Category~@s30@",
              .attrs = windows::attr::Immediate},
             {.field = 3, .kind = ControlKind::kButton, .text = "Close", .rect = {4, 60, 40, 14}},
         }});
    p.OpenWindow();
    BrowseListSettings a;
    a.view = &BrowseCategoriesView();
    a.file = &Categories();
    a.columns = {cat_category};
    a.list = 1;
    a.sorts = {{CAT_K_Category(), "", cat_category, {}, BrowseSteps::kText, false}};
    a.label = "Categories";
    BrowseListSettings b;
    b.view = &UpdateCategoriesLocationView();
    b.file = &SITLOG();
    b.columns = {url_description, url_location, url_category};
    b.list = 2;
    b.sorts = {{URL_K_Category(),
                "UPPER(URL:Category) = UPPER(BRW4::Sort1:Reset:CAT:Category)",
                url_description,
                {},
                BrowseSteps::kText,
                true}};
    b.range =
        BrowseRange{"BRW4::Sort1:Reset:CAT:Category", url_category, &Categories(), cat_category};
    b.label = "SITLOG";
    BrowseList first(p, std::move(a));
    BrowseList second(p, std::move(b));
    InstallBrowseRedisplay(p, {&first, &second});
    while (int e = w.Accept()) {
      p.TakeStandardEvent();
      if (first.TakeEvent() || second.TakeEvent()) {
      } else if (e == windows::event::Accepted && w.Field() == 3) {
        runtime::Post(windows::event::CloseWindow, 0, 0);
      }
      Capture(categories, first, p);
      Capture(locations, second, p);
    }
  }
  AfterProcedure(locations);
}

}  // namespace sitlog::testing
