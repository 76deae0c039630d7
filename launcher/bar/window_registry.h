#pragma once
// The bar's other windows: at most one per role. The program registers a
// factory per role, so the bar's library links no window of setup; a
// second open raises the window that is open. Closing everything (the bar's
// exit or a restart) asks the setup windows newest first, and any Cancel
// keeps them all.
//
// REQUIRES: the GUI thread.

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace pegrl32 {

class ButtonSetupHooks;
class CommandLineHooks;

enum class WindowRole {
  About,
  Options,
  ButtonSetup,
  SectionEditor,
  CommandLine,
  Import,
  IconChooser,
};

// The setup windows, whose close may ask to save.
bool isSetupRole(WindowRole role);

enum class CloseResult { Closed, Cancelled };

struct OpenRequest {
  int button = 0;          // button setup: the button to select
  QString section;         // section editor: the section
  bool minimized = false;  // command line
  int callingForm = 0;     // import
  QString iconFile;        // icon chooser: the file whose icons are shown
};

class RegisteredWindow {
 public:
  RegisteredWindow() = default;
  RegisteredWindow(const RegisteredWindow&) = delete;
  RegisteredWindow& operator=(const RegisteredWindow&) = delete;
  virtual ~RegisteredWindow() = default;

  // Shows the window for the first time.
  virtual void show(const OpenRequest& request) = 0;
  // Brings the open window to the front for a second open.
  virtual void raise(const OpenRequest& request) = 0;
  // Asks the window to close. fromUser: the user's close (it may ask to
  // save and be cancelled); otherwise the program's (it may ask as well
  // when it holds unsaved edits). Closed means the window is gone: it has
  // told the registry through closed().
  virtual CloseResult requestClose(bool fromUser) = 0;
  // The bar's hooks into button setup; null for other windows.
  virtual ButtonSetupHooks* buttonSetupHooks() { return nullptr; }
  // The command-line window's hooks; null for other windows.
  virtual CommandLineHooks* commandLineHooks() { return nullptr; }
  virtual QWidget* widget() { return nullptr; }
};

class WindowRegistry {
 public:
  // Called by a window when it is gone (so the registry forgets it).
  using ClosedFn = std::function<void()>;
  using Factory = std::function<std::unique_ptr<RegisteredWindow>(ClosedFn closed)>;

  WindowRegistry() = default;
  ~WindowRegistry();
  WindowRegistry(const WindowRegistry&) = delete;
  WindowRegistry& operator=(const WindowRegistry&) = delete;

  void registerFactory(WindowRole role, Factory factory);
  bool hasFactory(WindowRole role) const;

  // Opens the role's window, or raises it when it is open. False when no
  // factory is registered for role.
  bool open(WindowRole role, const OpenRequest& request = {});
  bool isOpen(WindowRole role) const;
  RegisteredWindow* window(WindowRole role) const;
  // Button setup's hooks while it is open, else null.
  ButtonSetupHooks* buttonSetup() const;
  // The command-line window's hooks while it is open, else null.
  CommandLineHooks* commandLine() const;
  // True while any window is open.
  bool anyOpen() const { return !open_.empty(); }

  // Asks every open setup window to close, newest first; the first Cancel
  // ends the round with Cancelled (windows already closed stay closed).
  CloseResult closeSetupWindows(bool fromUser);
  // closeSetupWindows, then the other windows, newest first (they cannot
  // refuse).
  CloseResult closeAll(bool fromUser);

  // Called whenever a window opens or closes.
  std::function<void()> onChange;

 private:
  struct Open {
    WindowRole role;
    std::unique_ptr<RegisteredWindow> window;
  };
  void closed(WindowRole role);
  std::vector<Open>::const_iterator find(WindowRole role) const;

  std::map<WindowRole, Factory> factories_;
  std::vector<Open> open_;  // in opening order
  // Windows that closed themselves: freed later, never inside their own call.
  std::vector<std::unique_ptr<RegisteredWindow>> closedWindows_;
  QObject guard_;  // the deferred frees die with the registry
};

}  // namespace pegrl32
