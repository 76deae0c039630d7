#pragma once
// The model of one control: what the procedure declared and set, what the
// screen shows, and whether the user changed it since it was last shown.
// Owned by its WindowModel and changed only by the window's thread.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/picture.h"
#include "platform/windows/backend.h"
#include "platform/windows/decl.h"
#include "platform/windows/list_format.h"
#include "platform/windows/use_binding.h"

namespace windows {

// Whether a control of this kind can ever get the focus (prompts, strings,
// frames, pictures, tabs and menus cannot). The model and the backends ask
// the same question: where the focus goes, and a prompt's mnemonic target.
bool KindCanTakeFocus(ControlKind kind);

// A caption as it reads without its mnemonic marks: each "&" goes, and "&&"
// stays one "&". A radio's value is its text read so.
std::string WithoutMnemonic(std::string_view text);

// Row and header heights of a list in dialog units. They are the model's,
// so that every backend shows the same number of rows.
inline constexpr int kListRowHeight = 10;
inline constexpr int kListHeaderHeight = 10;
inline constexpr int kListBorder = 2;

// Whether a control has changes its backend has not been sent. Every
// marking is counted in one tally of the process, so that a flush that
// finds the tally where its last look over the controls left it knows that
// no control has anything to send, without looking at each.
class DirtyMark {
 public:
  DirtyMark() { Count(); }  // a new control is sent in full
  DirtyMark(const DirtyMark& other) : marked_(other.marked_) {
    if (marked_) Count();  // a copy is another control to send
  }
  DirtyMark& operator=(const DirtyMark& other) { return *this = other.marked_; }
  DirtyMark& operator=(bool marked) {
    marked_ = marked;
    if (marked) Count();
    return *this;
  }
  operator bool() const { return marked_; }  // NOLINT: reads as the flag it is

  // Counts a change to send that is kept apart from the mark (rows to
  // append).
  static void Count() { tally_.fetch_add(1, std::memory_order_relaxed); }
  static std::uint64_t Tally() { return tally_.load(std::memory_order_relaxed); }

 private:
  static std::atomic<std::uint64_t> tally_;
  bool marked_ = true;
};

struct ControlModel {
  // As declared, but for the texts (text, msg, tip), the picture and the
  // format, which the fields below hold as they stand now (the format's
  // text stays here only when it does not parse).
  ControlDecl decl;
  std::string text;
  Geometry geometry;
  bool hidden = false;
  bool disabled = false;
  bool is_default = false;
  bool checked = false;  // menu check items
  std::optional<runtime::Picture> picture;
  // Shared with every list showing the same text (shared_list_format.h):
  // never changed in place; a change of columns replaces it by a copy.
  std::shared_ptr<const ListFormat> format;
  Use use;
  RowSource* from = nullptr;
  std::map<int, int> alert_keys;  // slot -> key code
  // The codes of alert_keys, made again at each change of them: every
  // key and click on the control asks for them.
  std::set<int> alert_codes;
  std::string msg;
  std::string tip;
  int color = -1;
  int fill_color = -1;
  Cursor cursor = Cursor::kNormal;
  int progress = 0;
  int drop = 0;
  bool hscroll = false;
  int image_width = 0;  // images: the drawn size of the picture, 0: the control's
  int image_height = 0;
  StandardAction action = StandardAction::kNone;  // menu items

  // Screen state and the value rule.
  std::string screen;
  bool user_changed = false;
  std::string shown_value;
  bool shown_once = false;

  // Lists, drops, option groups, sheets.
  int selected = 0;  // 1-based; sheets: the tab; 0: none
  bool vscroll = false;
  int thumb = 0;
  // The formatted cells as last made. A send shares them with the
  // backend, which keeps them as they are: the next rows that differ are
  // made in `spare_rows`, the rows sent before these, once the backend
  // has let go of them.
  SharedRows rows;
  std::shared_ptr<RowCells> spare_rows;
  std::vector<std::string> row_values;  // drops: the value of each row
  std::uint64_t rows_version = 0;
  std::uint64_t shown_from_version = 0;  // the row source's Version() when last formatted
  // A list over a whole queue: rows sent so far and the last one, so that
  // only rows added since reach the backend.
  std::size_t sent_count = 0;
  std::vector<std::string> last_sent_row;
  std::vector<std::vector<std::string>> pending_append;
  bool rows_resend = false;  // all rows go to the backend at the next flush
  // An immediate list: the rows_version whose rows the backend holds, so
  // that a flush of anything else about the list (its selection, its
  // thumb) does not send the same rows again.
  std::optional<std::uint64_t> sent_rows_version;

  // Spin boxes.
  std::optional<int> range_low;
  std::optional<int> range_high;

  DirtyMark dirty;

  const std::set<int>& AlertCodes() const { return alert_codes; }
  bool immediate() const { return decl.attrs & attr::Immediate; }
  bool IsList() const { return decl.kind == ControlKind::kList; }
  bool IsDrop() const {
    return decl.kind == ControlKind::kDropList || decl.kind == ControlKind::kDropCombo;
  }
  // Rows an immediate list shows for its height.
  int ItemsShown() const;
  // The spin box's range: as set, else 0 to the picture's largest number.
  int RangeLow() const;
  int RangeHigh() const;
  // Whether the control can get the focus.
  bool TakesFocus() const;
  // Whether the accept-all pass accepts it.
  bool AcceptedInPass() const;
};

}  // namespace windows
