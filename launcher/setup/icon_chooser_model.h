#pragma once
// What the icon chooser shows, with no widget: the icons of one file five
// at a time from the scroll position, and the selected icon. A preview
// past the last icon is hidden and selects nothing, so that no index past
// the file's icons can be chosen.

namespace pegrl32 {

class IconChooserModel {
 public:
  static constexpr int kPreviews = 5;

  // A new file of count icons: position 0, icon 0 selected (none when the
  // file holds no icon).
  void setFile(int count);

  int count() const { return count_; }
  // The scroll range is 0 .. maximum: the last position still fills the
  // five previews, or 0 when there are fewer icons.
  int maximum() const;
  int position() const { return position_; }
  // -1 when nothing is selected.
  int selected() const { return selected_; }

  // Moves the first preview to icon position, kept in the range; true when
  // the position changed.
  bool scrollTo(int position);
  // The arrow keys: one icon right or left, within the range.
  bool stepRight() { return scrollTo(position_ + 1); }
  bool stepLeft() { return scrollTo(position_ - 1); }

  // The icon that preview shows, or -1 when it shows none (hidden).
  int iconAt(int preview) const;
  bool highlighted(int preview) const;
  // A click on preview: selects its icon and gives true, or gives false
  // and changes nothing when it shows none.
  bool click(int preview);

 private:
  int count_ = 0;
  int position_ = 0;
  int selected_ = -1;
};

}  // namespace pegrl32
