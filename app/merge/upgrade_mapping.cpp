/*
 * Turns records read from the earlier version's files into records of this version's, one record
 * at a time. Every text field goes through UpgradedText, which drops trailing blanks, converts to
 * UTF-8 and cuts the result to the destination's byte size. The rating is copied as a number, and
 * both memos are capped at kNewMemoBytes. Any field not assigned here keeps whatever the
 * default-constructed new record holds.
 */
#include "app/merge/upgrade_mapping.h"

#include "os/chartable.h"
#include "os/windows_1252.h"
#include "platform/runtime/text.h"

namespace sitlog {
namespace {

// The memos of the new location and category-HTML files.
constexpr std::size_t kNewMemoBytes = 1000;

// The cut length comes from the destination type's N, not from the old field's size, so a 15-byte
// old Category written into a Text<30> is limited to 30 bytes.
template <std::size_t N, std::size_t M>
void Widen(runtime::Text<N>& to, const runtime::Text<M>& from) {
  to = UpgradedText(from.view(), N);
}

}  // namespace

std::string UpgradedText(std::string_view old, std::size_t bytes) {
  // Clipping first keeps the old field's blank padding from being converted and counted against
  // the new byte limit.
  const std::string utf8 = os::Utf8FromWindows1252(runtime::Clip(old));
  // The cut can end on blanks, so the result is clipped again. For example, 14 bytes of 0xFC
  // convert to 28 bytes, and a 15-byte field keeps 7 whole characters (14 bytes).
  return std::string(runtime::Clip(os::CutUtf8(utf8, bytes)));
}

NewLocation UpgradeLocation(const OldLocation& old) {
  NewLocation out;
  Widen(out.record.Location, old.record.Location);
  Widen(out.record.Description, old.record.Description);
  Widen(out.record.Category, old.record.Category);
  out.record.Rating.set(old.record.Rating.get());
  Widen(out.record.Keyword, old.record.Keyword);
  out.memo = UpgradedText(old.memo, kNewMemoBytes);
  return out;
}

NewCategory UpgradeCategory(const OldCategory& old) {
  NewCategory out;
  // Only the name is carried over; the category description keeps its default.
  Widen(out.record.Category, old.record.Category);
  return out;
}

NewCatHtml UpgradeCatHtml(const OldCatHtml& old) {
  NewCatHtml out;
  Widen(out.record.Category, old.record.Category);
  Widen(out.record.TypeOfHTML, old.record.TypeOfHTML);
  out.memo = UpgradedText(old.memo, kNewMemoBytes);
  return out;
}

}  // namespace sitlog
