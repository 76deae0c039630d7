#pragma once
// Small desktop ports: key state, screen saver, session and system figures.
// Each has a Linux implementation beside it and a fake in the testkit.

#include <QString>
#include <cstdint>
#include <optional>

namespace pegrl32 {

// Which keys are down, from the server's keymap.
class KeyState {
 public:
  KeyState() = default;
  KeyState(const KeyState&) = delete;
  KeyState& operator=(const KeyState&) = delete;
  virtual ~KeyState() = default;

  // False when there is no display.
  virtual bool shiftDown() = 0;
  virtual bool scrollLockDown() = 0;
};

class ScreenSaver {
 public:
  ScreenSaver() = default;
  ScreenSaver(const ScreenSaver&) = delete;
  ScreenSaver& operator=(const ScreenSaver&) = delete;
  virtual ~ScreenSaver() = default;

  // Starts the screen saver now; false when nothing could start it.
  virtual bool activate() = 0;
};

class Session {
 public:
  enum class LogoffResult { Done, NotAvailable, Failed };

  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  virtual ~Session() = default;

  // Ends the user's login session. NotAvailable when the system offers no
  // way to do it.
  virtual LogoffResult logoff() = 0;
};

class SystemFigures {
 public:
  SystemFigures() = default;
  SystemFigures(const SystemFigures&) = delete;
  SystemFigures& operator=(const SystemFigures&) = delete;
  virtual ~SystemFigures() = default;

  // Memory in use, 0 .. 100; nullopt when it cannot be read.
  virtual std::optional<int> memoryLoadPercent() = 0;
  virtual std::optional<std::uint64_t> totalPhysicalBytes() = 0;
  // Bytes free to this user on the file system that holds path.
  virtual std::optional<std::uint64_t> freeBytes(const QString& path) = 0;
};

}  // namespace pegrl32
