/*
 * Keeps an editable copy of the bar's button table beside the bar's own table, and changes the
 * bar's table only in save(). Each edit acts on working_ at the selected index, keeps
 * state_.barLayout's button count and first shown button in step with the list, and reports
 * through Repaint or EditResult what the bar must redraw. putChanges() compares each place of
 * working_ with the same place of buttons_ and streams only the differing keys into a sink. save()
 * sends those edits through ConfigFile::applyEdits and copies working_ into buttons_ only when
 * that succeeds, while reset() drops every edit by copying buttons_ back.
 */
#include "launcher/setup/button_table_model.h"

#include <QRegularExpression>
#include <algorithm>
#include <string>

#include "launcher/config/text_fold.h"
#include "launcher/config/utf8_text.h"

namespace pegrl32 {
namespace {

// Help contexts carried by the warnings of remove() and grow().
constexpr int kLastButtonHelp = 31987;
constexpr int kButtonLimitHelp = 31988;

// An icon with no file, index 0 and no tool tip has its Icon key deleted rather than written.
bool emptyIcon(const IconValue& icon) {
  return icon.file.isEmpty() && icon.index == 0 && icon.toolTip.isEmpty();
}

// Resets every entry of every row, leaving the icon and picture as they are.
void clearEntriesOf(BarButton& b) {
  for (auto& row : b.entries) {
    for (LaunchEntry& e : row) e = LaunchEntry();
  }
}

// The first field before Parameters that holds a comma, or "".
QString commaField(const LaunchEntry& e) {
  // Checked in this order, so a comma in the name is reported even when the command also holds
  // one.
  for (const QString* f : {&e.name, &e.command, &e.startDir}) {
    if (f->contains(QLatin1Char(','))) return *f;
  }
  return {};
}

}  // namespace

// The comparison goes through sameText; the first place that matches moves into the parameters,
// e.g. "Move Pegrail Left" gives command "Move Pegrail:" and parameters "Left". Commands that
// match no place are left untouched.
void rewriteMoveCommand(LaunchEntry& entry) {
  static const char* const places[] = {"Top",
                                       "Bottom",
                                       "Left",
                                       "Right",
                                       "Float Horizontal",
                                       "Float Vertical",
                                       "Fixed Horizontal",
                                       "Fixed Vertical"};
  for (const char* place : places) {
    const QString command = QStringLiteral("Move Pegrail ") + QString::fromLatin1(place);
    if (sameText(entry.command, command)) {
      entry.command = QStringLiteral("Move Pegrail:");
      entry.parameters = QString::fromLatin1(place);
      return;
    }
  }
}

// originalCount_ is the count at load; reset() puts it back into barLayout.numButtons, which edits
// change along the way.
ButtonTableModel::ButtonTableModel(LauncherState& state, ButtonTable& buttons)
    : state_(state),
      buttons_(buttons),
      working_(buttons),
      originalCount_(state.barLayout.numButtons) {
  // Slot 0 is unused, so an empty table still gets that slot, and count() then yields 0 rather
  // than -1.
  if (working_.empty()) working_.resize(1);
}

Repaint ButtonTableModel::select(int n) {
  // A negative number selects the same button as its positive value.
  n = std::abs(n);
  if (!valid(n) || n == selected_) return Repaint::Nothing;
  // previous_ lets the bar unframe the button that was selected before.
  previous_ = selected_;
  selected_ = n;
  return Repaint::PreviousAndSelected;
}

bool ButtonTableModel::canRestore() const {
  // buttons_.size() counts slot 0, so this holds only for places that existed in the bar's table;
  // buttons added since have no counterpart.
  return valid(selected_) && static_cast<std::size_t>(selected_) < buttons_.size();
}

void ButtonTableModel::setEditKey(int mouse, int shift) {
  // Each argument is checked on its own; an out-of-range value leaves that half of the edit key
  // unchanged.
  if (mouse >= 1 && mouse <= kMouseKeys) editMouse_ = mouse;
  if (shift >= 0 && shift < kShiftStates) editShift_ = shift;
}

// With no selection this indexes the unused slot 0, hence the precondition.
LaunchEntry& ButtonTableModel::entry() { return working_[selected_].entry(editShift_, editMouse_); }
BarButton& ButtonTableModel::button() { return working_[selected_]; }

// ---- the button list ---------------------------------------------------------

Repaint ButtonTableModel::repaintAfterCountChange(bool scrollerShown, bool wasShown) {
  // numButtons follows every change of count, so the bar's layout sees the working count while the
  // dialog is open.
  BarLayout& layout = state_.barLayout;
  layout.numButtons = count();
  // Example: 5 buttons with 4 displayed need a scroller; if it is not yet shown, the bar is placed
  // again so the scroller appears.
  const bool needsScroller = count() > layout.numberOfButtonsDisplayed;
  if (needsScroller && !scrollerShown) return Repaint::PlaceBar;
  if (!needsScroller && wasShown) {
    // The scroller goes away, so showing starts again from the first button.
    layout.firstShown = 1;
    return Repaint::PlaceBar;
  }
  return Repaint::WholeBar;
}

EditResult ButtonTableModel::grow(bool scrollerShown, bool atSelection) {
  if (atSelection && !valid(selected_)) return {};
  // The limit is checked before any change, so a refused add leaves the table, selection and
  // layout untouched.
  if (count() + 1 > kMaxButtons) {
    return {
        Repaint::Nothing,
        SetupWarning{
            QStringLiteral("Cannot add another button. Upper limit reached (%1).").arg(kMaxButtons),
            kButtonLimitHelp}};
  }
  BarLayout& layout = state_.barLayout;
  if (atSelection) {
    // The new empty button takes the selected place and pushes the rest right; selected_ is
    // unchanged and so now names the new button.
    working_.insert(working_.begin() + selected_, BarButton());
  } else {
    working_.emplace_back();
    // Scrolls so the new last button is shown: count 5 with 4 displayed gives firstShown 2.
    layout.firstShown = std::max(1, count() - layout.numberOfButtonsDisplayed + 1);
    previous_ = selected_;
    selected_ = count();
  }
  // wasShown is false because growing never makes a scroller unnecessary.
  return {repaintAfterCountChange(scrollerShown, false), std::nullopt};
}

EditResult ButtonTableModel::add(bool scrollerShown) { return grow(scrollerShown, false); }
EditResult ButtonTableModel::insert(bool scrollerShown) { return grow(scrollerShown, true); }

EditResult ButtonTableModel::remove(bool scrollerShown) {
  if (!valid(selected_)) return {};
  if (count() == 1) {
    return {Repaint::Nothing,
            SetupWarning{QStringLiteral("Cannot delete the last button."), kLastButtonHelp}};
  }
  // The selection keeps its index, so the next button closes the gap and becomes selected; it is
  // clamped to count only when the last button was removed.
  working_.erase(working_.begin() + selected_);
  if (selected_ > count()) selected_ = count();
  if (previous_ > count()) previous_ = 0;
  BarLayout& layout = state_.barLayout;
  // Pulls the shown window back when its end now lies past the last button.
  if (layout.firstShown + layout.numberOfButtonsDisplayed - 1 > count()) {
    layout.firstShown = std::max(1, count() - layout.numberOfButtonsDisplayed + 1);
  }
  // scrollerShown is passed as wasShown, so a scroller that is no longer needed is removed by
  // placing the bar again.
  return {repaintAfterCountChange(scrollerShown, scrollerShown), std::nullopt};
}

Repaint ButtonTableModel::copyButton() {
  if (!valid(selected_)) return Repaint::Nothing;
  buttonClipboard_ = working_[selected_];
  return Repaint::Nothing;
}

EditResult ButtonTableModel::cutButton(bool scrollerShown) {
  if (!valid(selected_)) return {};
  // When remove() refuses the last button, the clipboard still keeps the copy.
  copyButton();
  return remove(scrollerShown);
}

EditResult ButtonTableModel::insertPaste(bool scrollerShown) {
  if (!buttonClipboard_ || !valid(selected_)) return {};
  // insert() leaves the selection on the new empty place, which overwritePaste() then fills; a
  // refused insert pastes nothing.
  EditResult r = insert(scrollerShown);
  if (!r.warning) overwritePaste();
  return r;
}

Repaint ButtonTableModel::overwritePaste() {
  if (!buttonClipboard_ || !valid(selected_)) return Repaint::Nothing;
  working_[selected_] = *buttonClipboard_;
  return Repaint::Selected;
}

Repaint ButtonTableModel::clearButton() {
  if (!valid(selected_)) return Repaint::Nothing;
  // Clears the tool tip as well as the icon file, index and picture.
  clearIcon(true, true);
  clearEntriesOf(working_[selected_]);
  return Repaint::Selected;
}

Repaint ButtonTableModel::restoreButton() {
  if (!canRestore()) return Repaint::Nothing;
  // Restores from the same index, not from the same button, so after a move this brings back
  // whatever the bar holds at that place.
  working_[selected_] = buttons_[selected_];
  return Repaint::Selected;
}

Repaint ButtonTableModel::move(int to) {
  if (!valid(selected_) || !valid(to) || to == selected_) return Repaint::Nothing;
  // Taking out and putting back shifts every button in between, which is why the whole bar is
  // repainted.
  BarButton moved = std::move(working_[selected_]);
  working_.erase(working_.begin() + selected_);
  working_.insert(working_.begin() + to, std::move(moved));
  previous_ = selected_;
  selected_ = to;
  return Repaint::WholeBar;
}

Repaint ButtonTableModel::swap(int to) {
  if (!valid(selected_) || !valid(to) || to == selected_) return Repaint::Nothing;
  // Only the two places change, and previous_ becomes the other one, so PreviousAndSelected covers
  // both.
  std::swap(working_[selected_], working_[to]);
  previous_ = selected_;
  selected_ = to;
  return Repaint::PreviousAndSelected;
}

// ---- the picture -------------------------------------------------------------

Repaint ButtonTableModel::clearIcon(bool icon, bool toolTip) {
  if (!valid(selected_)) return Repaint::Nothing;
  BarButton& b = working_[selected_];
  if (toolTip) b.icon.toolTip.clear();
  // Clearing only the tool tip reports Nothing.
  if (!icon) return Repaint::Nothing;
  b.icon.file.clear();
  b.icon.index = 0;
  b.picture = QImage();
  return Repaint::Selected;
}

Repaint ButtonTableModel::restoreIcon() {
  if (!canRestore()) return Repaint::Nothing;
  working_[selected_].icon = buttons_[selected_].icon;
  working_[selected_].picture = buttons_[selected_].picture;
  return Repaint::Selected;
}

Repaint ButtonTableModel::copyIcon() {
  if (!valid(selected_)) return Repaint::Nothing;
  // A fresh button holds only the icon and picture; its entries stay default and are never pasted.
  BarButton b;
  b.icon = working_[selected_].icon;
  b.picture = working_[selected_].picture;
  iconClipboard_ = b;
  return Repaint::Nothing;
}

Repaint ButtonTableModel::cutIcon() {
  if (!valid(selected_)) return Repaint::Nothing;
  copyIcon();
  return clearIcon(true, true);
}

Repaint ButtonTableModel::pasteIcon() {
  if (!iconClipboard_ || !valid(selected_)) return Repaint::Nothing;
  return setIcon(iconClipboard_->icon, iconClipboard_->picture);
}

Repaint ButtonTableModel::setIcon(const IconValue& icon, const QImage& picture) {
  if (!valid(selected_)) return Repaint::Nothing;
  working_[selected_].icon = icon;
  working_[selected_].picture = picture;
  return Repaint::Selected;
}

// ---- entries -----------------------------------------------------------------

void ButtonTableModel::clearEntry() {
  if (valid(selected_)) entry() = LaunchEntry();
}

void ButtonTableModel::restoreEntry() {
  if (canRestore()) entry() = buttons_[selected_].entry(editShift_, editMouse_);
}

void ButtonTableModel::swapEntry(int k) {
  // k is mouse + 4 * shift, e.g. 5 gives mouse 1 with shift 1; k 4 gives mouse 0 and is ignored,
  // and a negative k gives a mouse below 1.
  const int mouse = k % 4;
  const int shift = k / 4;
  if (!valid(selected_) || mouse < 1 || mouse > kMouseKeys || shift >= kShiftStates) return;
  std::swap(entry(), working_[selected_].entry(shift, mouse));
}

void ButtonTableModel::pasteEntry(const QString& text) {
  if (!valid(selected_) || text.isEmpty()) return;
  // Only the first line: the rest of a copied text is not part of an entry.
  const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  // Example: "x,prog\r\n[Options]" is parsed as "x,prog" alone.
  parseLaunchEntry(end < 0 ? text : text.left(end), entry());
}

void ButtonTableModel::clearEntries() {
  if (valid(selected_)) clearEntriesOf(working_[selected_]);
}

void ButtonTableModel::restoreEntries() {
  if (canRestore()) working_[selected_].entries = buttons_[selected_].entries;
}

void ButtonTableModel::copyEntries() {
  // The whole button is stored, but pasteEntries() takes only its entries.
  if (valid(selected_)) programClipboard_ = working_[selected_];
}

void ButtonTableModel::cutEntries() {
  if (!valid(selected_)) return;
  copyEntries();
  clearEntries();
}

void ButtonTableModel::pasteEntries() {
  if (programClipboard_ && valid(selected_))
    working_[selected_].entries = programClipboard_->entries;
}

// ---- saving ------------------------------------------------------------------

bool ButtonTableModel::changed() const {
  // Slot 0 is skipped; pictures are not compared, only icon values and entry fields.
  if (working_.size() != buttons_.size()) return true;
  for (std::size_t n = 1; n < working_.size(); ++n) {
    if (!(working_[n].icon == buttons_[n].icon)) return true;
    for (int shift = 0; shift < kShiftStates; ++shift) {
      for (int mouse = 1; mouse <= kMouseKeys; ++mouse) {
        if (!working_[n].entry(shift, mouse).sameFields(buttons_[n].entry(shift, mouse)))
          return true;
      }
    }
  }
  return false;
}

std::optional<ButtonTableModel::Unfit> ButtonTableModel::firstUnfit() const {
  for (int n = 1; n <= count(); ++n) {
    const BarButton& b = working_[n];
    // The icon file is reported with mouse 0 and shift 0, before any entry of the same button.
    if (b.icon.file.contains(QLatin1Char(','))) return Unfit{n, 0, 0, b.icon.file};
    for (int shift = 0; shift < kShiftStates; ++shift) {
      for (int mouse = 1; mouse <= kMouseKeys; ++mouse) {
        const QString bad = commaField(b.entry(shift, mouse));
        if (!bad.isEmpty()) return Unfit{n, mouse, shift, bad};
      }
    }
  }
  return std::nullopt;
}

std::vector<ConfigEdit> ButtonTableModel::changes() const {
  struct List final : ConfigEditSink {
    // The views can point into putChanges' reused value buffer, so each one is copied into owned
    // strings before the next Put overwrites it.
    void Put(const os::ProfileEditView& e) override {
      edits.push_back({e.kind, std::string(e.section), std::string(e.key), std::string(e.value)});
    }
    std::vector<ConfigEdit> edits;
  } list;
  putChanges(list);
  return std::move(list.edits);
}

void ButtonTableModel::putChanges(ConfigEditSink& sink) const {
  using Kind = ConfigEdit::Kind;
  // The bar's count; places past the new count no longer exist. Example: 10 down to 8 deletes
  // Button_09 and Button_10.
  const int old = static_cast<int>(buttons_.size()) - 1;
  for (int n = count() + 1; n <= old; ++n) {
    sink.Put({Kind::kDeleteSection, utf8Of(buttonSectionName(n)), {}, {}});
  }
  // Num_Buttons is written on every save, even when the count is unchanged.
  sink.Put({Kind::kSetValue, "Options", "Num_Buttons", std::to_string(count())});
  // The mouse keys' names, made once for every button.
  std::string keys[kShiftStates][kMouseKeys];
  for (int shift = 0; shift < kShiftStates; ++shift) {
    for (int mouse = 1; mouse <= kMouseKeys; ++mouse) {
      keys[shift][mouse - 1] = utf8Of(mouseKeyName(shift, mouse));
    }
  }
  // A new place is compared with an empty button, so only its non-empty keys are written.
  static const BarButton kEmpty;
  std::string section;
  std::string value;  // one buffer for every value
  for (int n = 1; n <= count(); ++n) {
    section = utf8Of(buttonSectionName(n));
    // A new place starts from an empty section, whatever the file held.
    if (n > old) sink.Put({Kind::kDeleteSection, section, {}, {}});
    const BarButton& now = working_[n];
    // Places are compared by index, so a button moved to a new place is written there in full
    // where its fields differ.
    const BarButton& before = n <= old ? buttons_[n] : kEmpty;
    auto put = [&](std::string_view key, bool empty) {
      // A delete carries an empty view; a set points into value, which stays valid only until the
      // next put.
      sink.Put({empty ? Kind::kDeleteKey : Kind::kSetValue, section, key,
                empty ? std::string_view() : std::string_view(value)});
    };
    if (!(now.icon == before.icon)) {
      // The value is built even for an empty icon, which put then turns into a key delete.
      value = iconValueUtf8(now.icon);
      put("Icon", emptyIcon(now.icon));
    }
    for (int shift = 0; shift < kShiftStates; ++shift) {
      for (int mouse = 1; mouse <= kMouseKeys; ++mouse) {
        const LaunchEntry& e = now.entry(shift, mouse);
        if (e.sameFields(before.entry(shift, mouse))) continue;
        value.clear();
        appendNormalizedEntryUtf8(value, e);
        put(keys[shift][mouse - 1], e.isEmpty());
      }
    }
  }
}

bool ButtonTableModel::save(ConfigFile& config) {
  // The lambda always returns true; a false result comes from the write itself, and nothing below
  // runs, so buttons_ keeps its old content.
  if (!config.applyEdits([this](ConfigEditSink& sink) {
        putChanges(sink);
        return true;
      })) {
    return false;
  }
  // old counts slot 0, so n < old marks a place that existed before; the resize below may also
  // shrink the bar's table.
  const std::size_t old = buttons_.size();
  buttons_.resize(working_.size());
  for (std::size_t n = 1; n < working_.size(); ++n) {
    BarButton next = working_[n];
    for (int shift = 0; shift < kShiftStates; ++shift) {
      for (int mouse = 1; mouse <= kMouseKeys; ++mouse) {
        LaunchEntry& e = next.entry(shift, mouse);
        normalizeInPlace(e);
        // The window started last belongs to the command it was started by.
        // (Most entries started none: their commands need not be compared.)
        if (e.window != 0 && n < old && e.command != buttons_[n].entry(shift, mouse).command) {
          e.window = 0;
        }
      }
    }
    buttons_[n] = std::move(next);
  }
  // Later reset() calls restore the saved count, not the one at load.
  originalCount_ = count();
  state_.barLayout.numButtons = count();
  return true;
}

void ButtonTableModel::reset() {
  working_ = buttons_;
  if (working_.empty()) working_.resize(1);
  previous_ = 0;
  // selected_ is set even though select() is not called, so previous_ stays 0 and nothing is
  // framed as previously selected.
  selected_ = count() >= 1 ? 1 : 0;
  state_.barLayout.firstShown = 1;
  state_.barLayout.numButtons = originalCount_;
}

}  // namespace pegrl32
