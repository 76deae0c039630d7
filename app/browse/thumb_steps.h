#pragma once
// The scroll thumb of a browse list stands for 100 key values: the step
// values, spread between the first and the last key value of the order
// without counting records. Dragging the thumb to position p locates at
// step value p; the thumb shown for a record is the first step at or above
// its key value. Pure functions, no record access.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sitlog {

inline constexpr int kThumbSteps = 100;

// Numeric steps: value n (1..100) is low + (high - low) / 99 x (n - 1),
// the 100th exactly high. With a descending order, low is the highest
// value.
class NumericSteps {
 public:
  void Set(double low, double high);
  // The next value, starting over after the 100th.
  double Next();

 private:
  double low_ = 0;
  double high_ = 0;
  double step_ = 0;
  int counter_ = 0;
};

// Text steps over a key field of `length` bytes. The part after the common
// prefix of the first and last values is read as a 4-digit number in base
// N + 1 over the alphabet A..Z (digit 0: any other byte, a byte of a
// multi-byte character too); the steps are that number spread in 99 equal
// whole increments, written back after the prefix.
class TextSteps {
 public:
  // The alphabet's characters: the upper-case letters A to Z.
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr int kDigits = 4;

  void Set(std::string_view first, std::string_view last, std::size_t length);
  // The next value: the prefix and 4 characters, starting over after the
  // 100th.
  std::string Next();
  // Value n (1..100) of the 100 that Next gives in turn, made alone.
  std::string Step(int n) const;
  // The bytes of every value (the prefix and 4 characters), and value n
  // written there. REQUIRES: `out` has StepLength() bytes.
  std::size_t StepLength() const { return prefix_.size() + kDigits; }
  void WriteStep(int n, char* out) const;
  // What every value begins with, and the kDigits characters after it of
  // value n.
  const std::string& prefix() const { return prefix_; }
  void WriteDigits(int n, char* out) const;

 private:
  std::string prefix_;
  std::int64_t low_ = 0;
  std::int64_t high_ = 0;
  std::int64_t increment_ = 0;
  int counter_ = 0;
};

using TextStepValues = std::array<std::string, kThumbSteps>;
using NumericStepValues = std::array<std::int64_t, kThumbSteps>;

// The 100 values of each kind; numeric ones rounded to whole numbers,
// halves away from zero.
TextStepValues MakeTextSteps(std::string_view first, std::string_view last, std::size_t length);
NumericStepValues MakeNumericSteps(double low, double high);

// The thumb (0..100) of a record whose key field is `key`: the first step
// i not below it, i = 1 shown as 0. `no_case`: the key folds case, so the
// key and the steps are compared folded as the key folds them (to lower
// case), which keeps "_" and the other characters between "Z" and "a" in
// the key's order.
int TextThumb(const TextStepValues& steps, std::string_view key, bool no_case);
// The text steps of one order as a list keeps them: the rule, from which a
// thumb drag makes the one step it locates on, and the steps folded as the
// order's key compares them, for the thumb of every row the list shows.
// Every step is the common prefix and four letters, so a thumb compares its
// key with the folded prefix once and then each step's four letters as one
// number. A thumb makes the letters it compares, up to the first step not
// below its key, and keeps them for the next (the first row of an order
// needs one or two). Step and Thumb give what MakeTextSteps and TextThumb
// give for the same values; before Set, the steps are 100 empty texts, as
// a list's were before it read its order's ends.
class TextThumbSteps {
 public:
  // `no_case`: the order's key folds case; its thumbs then fold their keys.
  void Set(std::string_view first, std::string_view last, std::size_t length, bool no_case);
  std::string Step(int n) const;  // 1..100
  int Thumb(std::string_view key, bool no_case) const;

 private:
  // The folded letters of step n (1..100) as a number ordered as their
  // bytes, made now if they were not yet.
  std::uint32_t Letters(int n) const;

  bool set_ = false;
  bool no_case_ = false;
  TextSteps rule_;
  std::string prefix_;  // the steps' prefix, folded as the steps fold
  mutable std::array<std::uint32_t, kThumbSteps> letters_{};
  mutable int made_ = 0;  // the letters of steps 1..made_ are there
  // Whether the letters made so far never fall back from one step to the
  // next: a thumb then finds its step among them by halving.
  mutable bool rising_ = true;
  mutable std::string key_;  // a folded key's head, kept to spare its storage
};

// The thumb of a record whose numeric key field is `value`: counting down
// from 100, the first step not below it; i = 1 shown as 0.
int NumericThumb(const NumericStepValues& steps, double value);

}  // namespace sitlog
