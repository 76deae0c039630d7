#pragma once
// Field sizes are bytes: an entry takes no more UTF-8 bytes than its field
// holds, and a cut never splits a character.

#include <QString>
#include <QValidator>
#include <cstddef>

namespace windows::qt {

// `text` cut to at most `max_bytes` bytes of UTF-8, at a character boundary.
QString CutToBytes(const QString& text, std::size_t max_bytes);

// Refuses input whose UTF-8 form is longer than the limit (0: no limit),
// so typing stops at the field's size (a paste that would pass it is
// refused whole).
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
};

}  // namespace windows::qt
