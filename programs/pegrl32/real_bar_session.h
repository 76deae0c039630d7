#pragma once
// The real pegrl32 under openbox on the X server the tests run on: a suite
// derives from RealBarSession, starts the bar on a configuration text and
// reaches it as a user does, with XTest input, reading back what the X
// server shows.

#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "launcher/platform/xcb_connection.h"
#include "launcher/platform/xcb_key_state.h"
#include "launcher/platform/xcb_window_port.h"

namespace pegrl32 {

class RealBarSession : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override { stop(); }

  // Starts pegrl32 on text; its window, or 0.
  WindowId start(const QByteArray& text);
  void stop();
  // The bar's configuration file as it stands.
  QByteArray dump();
  QString iniPath() const { return dir_.filePath("bar.ini"); }

  bool viewable(WindowId w);
  // The window's rectangle on the root, without the window manager's frame.
  QRect geometry(WindowId w);
  // The rectangle of the frame the window manager put around w (w's own
  // when there is none).
  QRect frameGeometry(WindowId w);
  // A window of the bar's process with this title (managed or not), 0 when
  // none is mapped.
  WindowId windowTitled(const QString& title);
  // How many windows of the bar's process that no manager takes (menus,
  // tips) are on the screen.
  int popupsShown();
  // The window's title (_NET_WM_NAME, else WM_NAME).
  QString title(WindowId w);
  // What the window shows, from the server.
  QImage image(WindowId w);
  // Asks openbox to activate w and waits until it is the active window.
  bool activate(WindowId w);
  void iconify(WindowId w);

  // Pointer motion to (x, y) on the screen, and button presses there.
  void pointer(std::uint8_t type, int x, int y, std::uint8_t detail = 0);
  void key(std::uint8_t type, std::uint32_t keysym);
  // Presses and lets go a key with Control (or Alt) held.
  void chord(std::uint32_t modifier, std::uint32_t keysym);
  // Types printable ASCII text key by key, with Shift where the keyboard
  // has the sign on its shifted level.
  void typeText(const QString& text);

  QRect screenRect() const;

  QTemporaryDir dir_;
  QProcess bar_;
  XcbConnection x_;
  XcbWindowPort port_;
  XcbKeyState keys_;
};

inline constexpr std::uint32_t kKeysymControlL = 0xffe3;
inline constexpr std::uint32_t kKeysymAltL = 0xffe9;
inline constexpr std::uint32_t kKeysymReturn = 0xff0d;
inline constexpr std::uint8_t kLeftButton = 1;

}  // namespace pegrl32
