/*
 * Holds the process-wide dirty tally and the values derived from a control's model: how many list
 * rows fit its height, a spin box's range, whether the control can take the focus or is accepted
 * by the accept-all pass, and a caption read without its mnemonic marks.
 */
#include "platform/windows/control_model.h"

#include <algorithm>

namespace windows {

// Starts at zero and only grows: each DirtyMark made, copied while marked or set to true adds one.
std::atomic<std::uint64_t> DirtyMark::tally_{0};

int ControlModel::ItemsShown() const {
  bool header = false;
  if (format) {
    for (const ListColumn& c : format->columns()) header = header || c.header.has_value();
  }
  // With a height of 52 and a header, 52 - 2 - 10 = 40 gives 4 rows; without one, 50 gives 5. The
  // max keeps one row even when border and header take the whole height.
  const int inner = geometry.height - kListBorder - (header ? kListHeaderHeight : 0);
  return std::max(1, inner / kListRowHeight);
}

int ControlModel::RangeLow() const { return range_low.value_or(0); }

int ControlModel::RangeHigh() const {
  if (range_high) return *range_high;
  if (picture && picture->kind() == runtime::Picture::Kind::kNumber) {
    int high = 0;
    // The digits are capped at nine so that the result fits in an int: a size of 2 gives 99, a
    // size of 12 gives 999999999.
    for (int i = 0; i < std::min(picture->size(), 9); ++i) high = high * 10 + 9;
    return high;
  }
  return 0;
}

bool KindCanTakeFocus(ControlKind kind) {
  switch (kind) {
    case ControlKind::kPrompt:
    case ControlKind::kString:
    case ControlKind::kGroup:
    case ControlKind::kBox:
    case ControlKind::kPanel:
    case ControlKind::kLine:
    case ControlKind::kImage:
    case ControlKind::kProgress:
    case ControlKind::kTab:
    case ControlKind::kMenu:
    case ControlKind::kMenuItem:
      return false;
    default:
      return true;
  }
}

std::string WithoutMnemonic(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "&Keyword:" reads "Keyword:", "A&&B" reads "A&B", and a lone "&" at the end is dropped.
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

bool ControlModel::TakesFocus() const {
  return KindCanTakeFocus(decl.kind) && !(decl.attrs & attr::Skip);
}

bool ControlModel::AcceptedInPass() const {
  switch (decl.kind) {
    case ControlKind::kEntry:
    case ControlKind::kSpinBox:
    case ControlKind::kDropList:
    case ControlKind::kDropCombo:
    case ControlKind::kTextBox:
    case ControlKind::kCheck:
    case ControlKind::kOption:
      return true;
    default:
      return false;
  }
}

}  // namespace windows
