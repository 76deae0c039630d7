#pragma once
// Field sizes are bytes: an entry takes no more UTF-8 bytes than its field
// holds, and a cut never splits a character.

#include <QString>
#include <QValidator>
#include <cstddef>
#include <optional>

namespace windows::qt {

// `text` cut to at most `max_bytes` bytes of UTF-8, at a character boundary.
QString CutToBytes(const QString& text, std::size_t max_bytes);

// An edit of a field of at most `max_bytes` bytes that made `edited` out
// of `before`, its inserted text ending at `cursor` (a paste, a drop, a
// typed character, over a selection or not), with the inserted text cut
// at a character so that the whole fits: the text and the cursor behind
// what was kept. nullopt when `edited` is no insertion at `cursor` into
// `before`, or when `before` itself does not fit.
struct FittedEdit {
  QString text;
  int cursor = 0;
};
std::optional<FittedEdit> FitInsertion(const QString& before, const QString& edited, int cursor,
                                       std::size_t max_bytes);

// Holds an entry to the limit (0: no limit): a paste or a drop longer
// than the room left is cut to it, as typing stops at the field's size.
// It keeps the last text it let through, to tell what an edit inserted.
class ByteLimitValidator final : public QValidator {
 public:
  explicit ByteLimitValidator(std::size_t max_bytes, QObject* parent = nullptr)
      : QValidator(parent), max_(max_bytes) {}
  void set_max(std::size_t max_bytes) { max_ = max_bytes; }
  std::size_t max() const { return max_; }
  State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;

 private:
  std::size_t max_;
  mutable QString last_;  // the text of the entry as it was let through last
};

}  // namespace windows::qt
