#include "app/browse/thumb_steps.h"

#include <algorithm>
#include <cmath>

#include "os/chartable.h"

namespace sitlog {
namespace {

constexpr std::int64_t kBase = static_cast<std::int64_t>(TextSteps::kAlphabet.size()) + 1;

// The character's digit: its place in the alphabet (1..N), 0 for any other
// byte.
std::int64_t DigitOf(char c) {
  const std::size_t at = TextSteps::kAlphabet.find(c);
  return at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

// The 4 characters of `text` from byte `from` (0-based), upper-cased, as a
// number; bytes beyond the text count as digit 0.
std::int64_t ReadDigits(std::string_view text, std::size_t from) {
  const std::string upper = os::Upper(text);
  std::int64_t value = 0;
  for (int i = 0; i < TextSteps::kDigits; ++i) {
    const std::size_t at = from + static_cast<std::size_t>(i);
    value = value * kBase + (at < upper.size() ? DigitOf(upper[at]) : 0);
  }
  return value;
}

void WriteDigitsInto(std::int64_t value, char* out) {
  for (int i = TextSteps::kDigits - 1; i >= 0; --i) {
    const std::int64_t digit = value % kBase;
    value /= kBase;
    // Digit 0 is written as the alphabet's first character too.
    out[static_cast<std::size_t>(i)] =
        TextSteps::kAlphabet[static_cast<std::size_t>(digit == 0 ? 0 : digit - 1)];
  }
}

std::string FirstBytes(std::string_view text, std::size_t length) {
  std::string out(text.substr(0, length));
  out.resize(length, ' ');
  return out;
}

}  // namespace

void NumericSteps::Set(double low, double high) {
  low_ = low;
  high_ = high;
  step_ = (high - low) / (kThumbSteps - 1);
  counter_ = 0;
}

double NumericSteps::Next() {
  if (counter_ == kThumbSteps) counter_ = 0;
  ++counter_;
  if (counter_ == 1) return low_;
  if (counter_ == kThumbSteps) return high_;
  return low_ + step_ * (counter_ - 1);
}

void TextSteps::Set(std::string_view first, std::string_view last, std::size_t length) {
  const std::string f = FirstBytes(first, length);
  std::string l = FirstBytes(last, length);
  const std::size_t kept = l.find_last_not_of(' ') + 1;  // npos + 1 == 0
  if (kept < length) {
    l.resize(kept);
    l.append(length + 1 - kept, kAlphabet.back());
  }
  std::size_t prefix = 0;
  while (prefix < length && f[prefix] == l[prefix]) ++prefix;
  prefix_ = f.substr(0, prefix);
  low_ = ReadDigits(f, prefix);
  high_ = ReadDigits(l, prefix);
  increment_ = (high_ - low_) / (kThumbSteps - 1);  // truncated, as the integer part
  counter_ = 0;
}

std::string TextSteps::Next() {
  if (counter_ == kThumbSteps) counter_ = 0;
  ++counter_;
  return Step(counter_);
}

std::string TextSteps::Step(int n) const {
  std::string out(StepLength(), ' ');
  WriteStep(n, out.data());
  return out;
}

void TextSteps::WriteStep(int n, char* out) const {
  prefix_.copy(out, prefix_.size());
  WriteDigits(n, out + prefix_.size());
}

void TextSteps::WriteDigits(int n, char* out) const {
  const std::int64_t value = n == kThumbSteps ? high_ : low_ + increment_ * (n - 1);
  WriteDigitsInto(value, out);
}

TextStepValues MakeTextSteps(std::string_view first, std::string_view last, std::size_t length) {
  TextSteps steps;
  steps.Set(first, last, length);
  TextStepValues values;
  for (std::string& v : values) v = steps.Next();
  return values;
}

NumericStepValues MakeNumericSteps(double low, double high) {
  NumericSteps steps;
  steps.Set(low, high);
  NumericStepValues values;
  // std::llround rounds halves away from zero.
  for (std::int64_t& v : values) v = std::llround(steps.Next());
  return values;
}

namespace {

int Shown(int i) {
  if (i <= 1) return 0;
  return std::min(i, kThumbSteps);
}

// The first step i (1..100) not below the key, folded as no_case says,
// as the thumb shows it; 100 when every step is below it. `step(i)` is
// step i as the comparison takes it.
template <typename StepAt>
int ThumbOfKey(const StepAt& step, std::string_view key, bool no_case) {
  std::string folded_key;
  if (no_case) {
    folded_key = os::Lower(key);
    key = folded_key;
  }
  int i = 1;
  for (; i <= kThumbSteps; ++i) {
    if (os::CompareBlankPadded(step(i), key) >= 0) break;
  }
  return Shown(i);
}

}  // namespace

int TextThumb(const TextStepValues& steps, std::string_view key, bool no_case) {
  TextStepValues folded = steps;
  if (no_case) {
    for (std::string& step : folded) os::LowerInPlace(step.data(), step.size());
  }
  return ThumbOfKey(
      [&folded](int i) -> std::string_view { return folded[static_cast<std::size_t>(i - 1)]; }, key,
      no_case);
}

void TextThumbSteps::Set(std::string_view first, std::string_view last, std::size_t length,
                         bool no_case) {
  set_ = true;
  no_case_ = no_case;
  rule_.Set(first, last, length);
  // A byte folds by itself and the byte before it, so the prefix folds
  // alone as it folds at the head of each step.
  prefix_ = rule_.prefix();
  if (no_case_) os::LowerInPlace(prefix_.data(), prefix_.size());
  made_ = 0;
  rising_ = true;
}

std::uint32_t TextThumbSteps::Letters(int n) const {
  for (; made_ < n; ++made_) {
    char letters[TextSteps::kDigits];
    rule_.WriteDigits(made_ + 1, letters);
    if (no_case_) os::LowerInPlace(letters, sizeof letters);
    std::uint32_t number = 0;
    for (const char c : letters) number = number << 8 | static_cast<std::uint8_t>(c);
    letters_[static_cast<std::size_t>(made_)] = number;
    if (made_ > 0 && number < letters_[static_cast<std::size_t>(made_ - 1)]) rising_ = false;
  }
  return letters_[static_cast<std::size_t>(n - 1)];
}

std::string TextThumbSteps::Step(int n) const { return set_ ? rule_.Step(n) : std::string(); }

int TextThumbSteps::Thumb(std::string_view key, bool no_case) const {
  // Steps compare as their bytes, the shorter text padded with blanks.
  // Folding leaves every byte below, at or above a blank as it was, and
  // that is all a key's bytes past the steps' length are compared for; a
  // byte folds by itself and the one before it, so the head the steps
  // cover is folded alone.
  if (!set_) return Shown(os::CompareBlankPadded({}, key) >= 0 ? 1 : kThumbSteps + 1);
  const std::size_t p = prefix_.size();
  std::string_view head = key.substr(0, std::min(key.size(), p + TextSteps::kDigits));
  if (no_case) {
    key_.assign(head);
    os::LowerInPlace(key_.data(), key_.size());
    head = key_;
  }
  const int by_prefix = os::CompareBlankPadded(prefix_, head.substr(0, p));
  if (by_prefix != 0) return Shown(by_prefix > 0 ? 1 : kThumbSteps + 1);
  // The key's bytes under the letters (blanks past its end), and whether a
  // step with those very letters is not below the key: its padding against
  // the rest of the key.
  std::uint32_t wanted = 0;
  for (std::size_t i = p; i < p + TextSteps::kDigits; ++i) {
    wanted = wanted << 8 | (i < head.size() ? static_cast<std::uint8_t>(head[i]) : ' ');
  }
  const bool equal_not_below = key.size() <= p + TextSteps::kDigits ||
                               os::CompareBlankPadded({}, key.substr(p + TextSteps::kDigits)) >= 0;
  const auto not_below = [&](std::uint32_t letters) {
    return letters > wanted || (letters == wanted && equal_not_below);
  };
  int i = 1;
  if (rising_ && made_ > 0) {
    // Letters that never fall back are not below the key from the first
    // such step on: that step is found by halving, and when the last made
    // is below the key so are all the others.
    const auto first = letters_.begin();
    const auto last = first + made_;
    if (!not_below(*(last - 1))) {
      i = made_ + 1;
    } else {
      const auto below = [&](std::uint32_t letters) { return !not_below(letters); };
      return Shown(static_cast<int>(std::partition_point(first, last, below) - first) + 1);
    }
  }
  for (; i <= made_; ++i) {
    if (not_below(letters_[static_cast<std::size_t>(i - 1)])) return Shown(i);
  }
  for (; i <= kThumbSteps; ++i) {
    if (not_below(Letters(i))) break;
  }
  return Shown(i);
}

int NumericThumb(const NumericStepValues& steps, double value) {
  int i = kThumbSteps;
  for (; i >= 1; --i) {
    if (static_cast<double>(steps[static_cast<std::size_t>(i - 1)]) >= value) break;
  }
  return Shown(i);
}

}  // namespace sitlog
