#pragma once
// What the setup windows ask of an open command-line window: its history
// list refilled or emptied, and its input taken away while the options
// dialog holds the bar's settings.

namespace pegrl32 {

class CommandLineHooks {
 public:
  CommandLineHooks() = default;
  CommandLineHooks(const CommandLineHooks&) = delete;
  CommandLineHooks& operator=(const CommandLineHooks&) = delete;
  virtual ~CommandLineHooks() = default;

  // Fills the window's list again from the bar's history.
  virtual void fillHistory() = 0;
  // Empties the window's list.
  virtual void clearHistory() = 0;
  virtual void setInputEnabled(bool on) = 0;
};

}  // namespace pegrl32
