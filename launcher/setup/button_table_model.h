#pragma once
// Button setup's working copy of the bar's buttons, apart from its window:
// the selection, the mouse key being edited, the three clipboards of whole
// buttons, pictures and entry sets, and every edit of the button list.
// Each edit checks its own preconditions (a selection, a filled
// clipboard, a counterpart in the bar's table) and does nothing when they
// fail, and tells which repaint the bar needs. Nothing reaches the file
// before save(), which writes every changed key in one atomic replace.
//
// REQUIRES: the GUI thread; state and buttons outlive the model.

#include <QString>
#include <optional>
#include <vector>

#include "launcher/bar/bar_button.h"
#include "launcher/commands/launcher_state.h"
#include "launcher/config/config_file.h"

namespace pegrl32 {

// What the bar must redraw after an edit.
enum class Repaint {
  Nothing,
  Selected,             // the selected button, framed
  PreviousAndSelected,  // the one selected before unframed, the selected framed
  WholeBar,
  PlaceBar,  // the bar is placed again (its scroller may come or go)
};

// A refusal to show the user.
struct SetupWarning {
  QString text;
  int helpContext = 0;
};

struct EditResult {
  Repaint repaint = Repaint::Nothing;
  std::optional<SetupWarning> warning;
};

inline constexpr int kMaxButtons = 30000;

class ButtonTableModel {
 public:
  // buttons: the bar's table (index 0 unused); it changes only in save().
  ButtonTableModel(LauncherState& state, ButtonTable& buttons);
  ButtonTableModel(const ButtonTableModel&) = delete;
  ButtonTableModel& operator=(const ButtonTableModel&) = delete;

  const ButtonTable& working() const { return working_; }
  int count() const { return static_cast<int>(working_.size()) - 1; }
  int originalCount() const { return originalCount_; }

  int selected() const { return selected_; }
  int previousSelected() const { return previous_; }
  // Selects button n (1 .. count); nothing when it is selected already or
  // out of range.
  Repaint select(int n);
  // True when the selection has a counterpart in the bar's table.
  bool canRestore() const;

  // The mouse key whose entry is edited: 1 .. 3 and shift 0 .. 2.
  int editMouse() const { return editMouse_; }
  int editShift() const { return editShift_; }
  void setEditKey(int mouse, int shift);
  // The edited entry of the selected button. REQUIRES: a selection.
  LaunchEntry& entry();
  BarButton& button();

  // The button list. scrollerShown: whether the bar shows its scroller now.
  EditResult add(bool scrollerShown);
  EditResult insert(bool scrollerShown);
  EditResult remove(bool scrollerShown);
  EditResult cutButton(bool scrollerShown);
  Repaint copyButton();
  EditResult insertPaste(bool scrollerShown);
  Repaint overwritePaste();
  Repaint clearButton();
  Repaint restoreButton();
  Repaint move(int to);
  Repaint swap(int to);
  bool canPasteButton() const { return buttonClipboard_.has_value(); }

  // The picture and tool tip of the selected button.
  Repaint clearIcon(bool icon, bool toolTip);
  Repaint restoreIcon();
  Repaint copyIcon();
  Repaint cutIcon();
  Repaint pasteIcon();
  bool canPasteIcon() const { return iconClipboard_.has_value(); }
  // Gives the selected button a new icon value and its picture.
  Repaint setIcon(const IconValue& icon, const QImage& picture);

  // The edited entry.
  void clearEntry();
  void restoreEntry();
  // Exchanges the edited entry with the one of mouse key k of the same
  // button, numbered mouse + 4 * shift.
  void swapEntry(int k);
  // Replaces the edited entry by the first line of text, parsed.
  void pasteEntry(const QString& text);

  // The nine entries of the selected button.
  void clearEntries();
  void restoreEntries();
  void copyEntries();
  void cutEntries();
  void pasteEntries();
  bool canPasteEntries() const { return programClipboard_.has_value(); }

  // True when the working table differs from the bar's: the count, or for
  // any button its icon value (exactly) or any field of an entry.
  bool changed() const;
  // The first field of the working table that the file's text forms cannot
  // hold: a comma before an entry's Parameters or in an Icon file. nullopt
  // when every one fits.
  struct Unfit {
    int button;
    int mouse;  // 0: the Icon value
    int shift;
    QString text;
  };
  std::optional<Unfit> firstUnfit() const;
  // Every changed key of the file: deleted sections, Num_Buttons, changed
  // Icon and entry keys, each entry normalized.
  std::vector<ConfigEdit> changes() const;
  // The same edits, put into a sink one at a time as they are made.
  void putChanges(ConfigEditSink& sink) const;
  // Writes changes() in one atomic replace; on success the bar's table and
  // count take the working table. False (nothing changed anywhere) when the
  // write failed.
  bool save(ConfigFile& config);
  // The working table from the bar's again; button 1 selected, the first
  // button shown and the count as at load.
  void reset();

 private:
  EditResult grow(bool scrollerShown, bool atSelection);
  Repaint repaintAfterCountChange(bool scrollerShown, bool wasShown);
  bool valid(int n) const { return n >= 1 && n <= count(); }

  LauncherState& state_;
  ButtonTable& buttons_;
  ButtonTable working_;
  int originalCount_;
  int selected_ = 0;
  int previous_ = 0;
  int editMouse_ = 1;
  int editShift_ = 0;
  std::optional<BarButton> buttonClipboard_;
  std::optional<BarButton> iconClipboard_;  // icon and picture only
  std::optional<BarButton> programClipboard_;
};

// "Move Pegrail Top" .. "Move Pegrail Fixed Vertical" as the command become
// "Move Pegrail:" with the place as its parameters; other entries stay.
void rewriteMoveCommand(LaunchEntry& entry);

}  // namespace pegrl32
