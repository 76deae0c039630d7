#include "app/standard/control_scaling.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "app/data/settings.h"
#include "app/standard/window_position.h"

namespace sitlog {

using windows::Prop;

std::string ControlSizeText(const std::array<int, 4>& thousandths) {
  std::string out;
  for (int v : thousandths) {
    const int t = std::clamp(v, 0, 999);
    out += static_cast<char>('0' + t / 100);
    out += static_cast<char>('0' + t / 10 % 10);
    out += static_cast<char>('0' + t % 10);
  }
  return out;
}

bool ParseControlSize(std::string_view text, std::array<int, 4>* thousandths) {
  if (text.size() != 12) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  for (std::size_t i = 0; i < 4; ++i) {
    (*thousandths)[i] =
        (text[i * 3] - '0') * 100 + (text[i * 3 + 1] - '0') * 10 + (text[i * 3 + 2] - '0');
  }
  return true;
}

int Thousandths(int part, int whole) {
  if (part <= 0 || whole <= 0) return 0;
  const std::int64_t t = (std::int64_t{part} * 2000 + whole) / (std::int64_t{2} * whole);
  return static_cast<int>(std::min<std::int64_t>(t, 999));
}

ControlScaling::ControlScaling(std::string stamp, int count)
    : stamp_(std::move(stamp)), count_(count) {}

void ControlScaling::SetUp(Procedure& procedure) {
  const std::string& section = procedure.name();
  windows::WindowModel& w = procedure.window();
  // The stamp, every control's entry and the window's position (last),
  // from one look at the file; the position as the window's opening has
  // just read it, where it did.
  const std::vector<std::string> restored = procedure.TakeRestoredPosition();
  std::vector<std::pair<std::string, std::string>> wanted = {
      {std::string(settings::kWindowScaled), "0"}};
  for (int n = 1; n <= count_; ++n)
    wanted.emplace_back(settings::ControlSizeKey(n), "000000000000");
  if (restored.empty()) {
    for (auto& key : WindowPositionKeys()) wanted.push_back(std::move(key));
  }
  const std::vector<std::string> entries = settings::ReadEach(section, wanted);
  if (entries[0] != stamp_) {
    Record(procedure);
    return;
  }
  std::vector<std::array<int, 4>> stored(static_cast<std::size_t>(count_));
  for (int n = 1; n <= count_; ++n) {
    const std::string& entry = entries[static_cast<std::size_t>(n)];
    // A damaged entry would put every later field in the wrong place: the
    // whole layout counts as another one.
    if (!ParseControlSize(entry, &stored[static_cast<std::size_t>(n) - 1])) {
      Record(procedure);
      return;
    }
  }
  const std::string* position =
      restored.empty() ? &entries[static_cast<std::size_t>(count_) + 1] : restored.data();
  ApplyWindowPosition(position, w);
  fractions_ = std::move(stored);
  // A window standing where the entries just read say has nothing to save.
  PlaceControls(procedure, !HoldsWindowPosition(position, w));
}

void ControlScaling::Record(Procedure& procedure) {
  const std::string& section = procedure.name();
  windows::WindowModel& w = procedure.window();
  SaveWindowPosition(section, w);
  const int width = static_cast<int>(w.Get(0, Prop::kWidth));
  const int height = static_cast<int>(w.Get(0, Prop::kHeight));
  if (width <= 0 || height <= 0) return;  // nothing to divide by
  std::vector<std::array<int, 4>> recorded;
  std::vector<std::pair<std::string, std::string>> entries;
  for (int n = 1; n <= count_; ++n) {
    const std::array<int, 4> t = {
        Thousandths(static_cast<int>(w.Get(n, Prop::kXPos)), width),
        Thousandths(static_cast<int>(w.Get(n, Prop::kYPos)), height),
        Thousandths(static_cast<int>(w.Get(n, Prop::kWidth)), width),
        Thousandths(static_cast<int>(w.Get(n, Prop::kHeight)), height),
    };
    entries.emplace_back(settings::ControlSizeKey(n), ControlSizeText(t));
    recorded.push_back(t);
  }
  // The stamp last, in the same change of the file as the entries it vouches
  // for.
  entries.emplace_back(settings::kWindowScaled, stamp_);
  settings::WriteEach(section, entries);
  fractions_ = std::move(recorded);
}

void ControlScaling::Layout(Procedure& procedure) { PlaceControls(procedure, true); }

void ControlScaling::PlaceControls(Procedure& procedure, bool save_position) {
  windows::WindowModel& w = procedure.window();
  if (fractions_.empty() || w.state() == windows::WindowState::kIconized) return;
  if (save_position && w.state() != windows::WindowState::kMaximized) {
    SaveWindowPosition(procedure.name(), w);
  }
  const std::int64_t width = w.Get(0, Prop::kWidth);
  const std::int64_t height = w.Get(0, Prop::kHeight);
  {
    // Every control moves in one change of the screen.
    windows::WindowModel::HeldUpdates held(w);
    for (int n = 1; n <= count_; ++n) {
      const std::array<int, 4>& t = fractions_[static_cast<std::size_t>(n) - 1];
      // Whole units, truncated: the same as the real product cut toward 0.
      w.Set(n, Prop::kXPos, width * t[0] / 1000);
      w.Set(n, Prop::kYPos, height * t[1] / 1000);
      w.Set(n, Prop::kWidth, width * t[2] / 1000);
      w.Set(n, Prop::kHeight, height * t[3] / 1000);
    }
  }
  if (procedure.first_display()) {
    procedure.ForceRefresh = true;
    procedure.RedisplayWindow();
  }
}

}  // namespace sitlog
