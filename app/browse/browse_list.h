#pragma once
// The browse-list engine: one object per list of records in a window. It
// holds one page of rows read through a view in the order of the current
// sort, fetches rows at the edges as the user scrolls, maps the scroll
// thumb onto 100 key values, locates on a typed key, and calls the list's
// update procedure for Insert, Change and Delete, then shows the changed
// record in its place.
//
//   Procedure p("BrowseThings", {&Categories(), &SITLOG()});
//   p.OpenFiles();
//   windows::WindowModel& w = p.DeclareWindow(kBrowseThingsWindow);
//   p.OpenWindow();
//   BrowseList list(p, ThingsSettings());
//   InstallBrowseRedisplay(p, {&list});
//   while (int e = w.Accept()) {
//     p.TakeStandardEvent();         // OpenWindow, GainFocus, Sized: refresh
//     if (list.TakeEvent()) continue;
//     ...                            // the procedure's own handlers
//   }
//
// REQUIRES: made after Procedure::OpenWindow and used on the procedure's
// thread under the run baton; it must not outlive its procedure. Record
// buffers and file instances are the thread's own, so lists on two
// threads never share a current record.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/browse/browse_rows.h"
#include "app/browse/page_stamp.h"
#include "app/browse/thumb_steps.h"
#include "app/data/files.h"
#include "app/standard/procedure.h"
#include "platform/records/view.h"
#include "platform/runtime/text.h"

namespace sitlog {

// The thumb of a sort: text steps over its locator field, numeric steps
// over it (the rating), or none (the thumb only says top, middle, bottom).
enum class BrowseSteps { kNone, kText, kNumeric };

struct BrowseSort {
  records::KeyRef key;
  std::string filter{};  // "" passes every record
  // The locator field (1-based field of the primary record): a typed key
  // or a thumb step goes here before locating, and the thumb reads it.
  int locator = 0;
  // Fields blanked before locating, so the key value is the locator's
  // alone (the rating and keyword orders blank description and location).
  std::vector<int> blanked{};
  BrowseSteps steps = BrowseSteps::kText;
  // The sort is bounded by the list's category range.
  bool ranged = false;
};

// A category range: the list shows only the records whose range field
// equals the range value (ignoring case), which follows CAT:Category.
struct BrowseRange {
  std::string bound_name;  // "BRW1::Sort2:Reset:CAT:Category", read by the sort's filter
  int field = 0;           // the range field of the primary record
  const GlobalFile* source = nullptr;  // the file whose record holds the value
  int source_field = 0;
  // A read that reaches the end of the range puts the range value back
  // into the source. A form that edits the source (the category form's
  // name) turns this off: the lists follow the edited name at the next
  // redisplay instead of overwriting it.
  bool end_sets_source = true;
};

struct BrowseListSettings {
  const records::ViewDecl* view = nullptr;
  const GlobalFile* file = nullptr;  // the view's primary file
  std::vector<int> columns{};        // listed fields of the primary record, in column order
  bool memo = false;                 // rows keep a copy of the memo, shown as the last column
  int list = 0;                      // the list control
  int sheet = 0;                     // the sheet whose tab chooses the sort; 0: one sort
  std::vector<BrowseSort> sorts{};   // in tab order
  std::optional<BrowseRange> range{};
  // The update procedure; empty: Insert, Change and Delete stay disabled
  // and their keys and popup items do nothing.
  std::function<void()> update{};
  int insert_button = 0;  // 0: the window has no such button
  int change_button = 0;
  int delete_button = 0;
  int select_button = 0;
  std::vector<std::pair<int, int>> alert_keys{};  // slot, key code
  // A picker: a double-click and the popup's "&Select" accept Select,
  // only for request 4; with an update procedure its popup offers
  // "&Insert" before "&Select".
  bool picker = false;
  std::string label{};  // the file's name in warning `kRecordRetrievalError` (35)
};

// What GetSelected found. In each case but kRead the record buffer holds
// the row's own copy.
enum class SelectedRecord {
  kRead,    // the selected row's record was read again (or there are no rows)
  kGone,    // the record was deleted or its key changed since the page was read
  kFailed,  // another error; warning `kRecordRetrievalError` (35) was shown
};

class BrowseList {
 public:
  // Opens the list's view through the procedure, binds the range name,
  // registers the alert keys and makes the page the list's rows.
  BrowseList(Procedure& p, BrowseListSettings settings);
  BrowseList(const BrowseList&) = delete;
  BrowseList& operator=(const BrowseList&) = delete;

  // Handles the window's current event when it is the list's: its list
  // events, the sheet's tab events and the Insert, Change and Delete
  // buttons. Call after Procedure::TakeStandardEvent. Returns whether the
  // event was the list's.
  bool TakeEvent();

  // Makes the record buffer hold the selected row's record, read again
  // (armed for the "changed by another station" check). Every caller acts
  // on the answer.
  SelectedRecord GetSelected();

  // The redisplay's part: bring the list up to date (sort, range, forced
  // refresh), then show the thumb.
  void ResetSort();
  void ShowThumb();

  // For tests and dumps.
  const BrowseRows& rows() const { return rows_; }
  int selected() const { return selected_; }
  int thumb() const { return thumb_; }
  int current_sort() const { return current_sort_; }
  const runtime::Text<30>& range_value() const { return range_value_; }

 private:
  // How a refresh fills the page, and how LocateRecord positions.
  static constexpr int kRefreshFromRecord = 1;
  static constexpr int kRefreshKeepPage = 2;
  static constexpr int kRefreshFromStart = 3;
  static constexpr int kRefreshLastPage = 4;
  static constexpr int kLocateByValue = 2;
  static constexpr int kLocateAtRecord = 3;

  const BrowseSort& sort() const;
  bool HasUpdate() const { return static_cast<bool>(s_.update); }
  int RowsShown() const;
  void ShowRows();
  void RowToRecord(int n);
  void PostAccepted(int button);
  void PostNewSelection();

  // The operations of the list.
  bool FillRows(bool forward);
  void AddRow(bool forward, int shown);  // shown: RowsShown()
  void ScrollDispatch(int event);
  void ThumbDrag();
  void ListAlertKey();
  void ListNewSelection();
  void ListPopupMenu();
  void LocateOn(const std::string& value, bool number);
  void FillPage();
  void LocateRecord();
  void ReopenView(bool forward);
  void OpenViewForSort();
  void SetKeyAtRangeEdge(bool forward);
  void ComputeThumbSteps();
  int ThumbOfRecord() const;
  void EndOfRange();
  bool ReadFailed();
  void ViewOpenWarning();
  void ButtonAccepted(int button);
  void ChangedElsewhere();
  void CallUpdateForm();
  void BrowseInsert();
  void BrowseChange();
  void InsertOrChange(std::int32_t request);
  void BrowseDelete();
  void CommonEnd();

  Procedure& p_;
  windows::WindowModel& w_;
  BrowseListSettings s_;
  records::View& view_;
  BrowseRows rows_;

  int selected_ = 0;
  int items_to_fill_ = 0;
  bool add_rows_ = true;
  int current_sort_ = 0;
  int last_sort_ = 0;
  bool reset_required_ = false;
  int refresh_mode_ = 0;
  int locate_mode_ = 0;
  records::Position saved_position_;
  // The position of the record the page fill read last; a row added takes
  // it (and leaves its old storage here).
  records::Position read_position_;
  int thumb_ = 0;
  std::vector<TextThumbSteps> text_steps_;        // per sort
  std::vector<NumericStepValues> numeric_steps_;  // per sort
  runtime::Text<30> range_value_;
  bool new_selection_pending_ = false;
  // Set only while a new selection's redisplay runs, which follows its
  // copy of the selected row into the record: the redisplay's refresh
  // need not copy it again when it reads nothing.
  bool record_holds_selected_ = false;
  int last_scroll_event_ = 0;
  // A read failed: warning `kRecordRetrievalError` (35) was shown and CloseWindow posted; the list
  // does nothing more.
  bool closing_ = false;
  // The sort whose view-open error was shown: warning `kViewOpenError` (36) once per sort.
  int warned_sort_ = 0;
  PageStamp stamp_;
};

// A picker's "&Select": shown, enabled and the default button when the
// procedure was called to select (request 4), else hidden and disabled.
// REQUIRES: the window is open.
void PrepareSelectButton(Procedure& p, int button);

// Makes the procedure's redisplay bring every list up to date, then set
// every thumb. REQUIRES: the lists live as long as the procedure's loop.
void InstallBrowseRedisplay(Procedure& p, std::vector<BrowseList*> lists);

}  // namespace sitlog
