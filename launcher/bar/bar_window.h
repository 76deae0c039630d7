#pragma once
// The bar window (frmBar): a frameless top-level window holding the move
// strip, the command button, the scroller and the shown buttons. It reads
// its configuration at start-up and restart, draws itself through Drawing,
// answers the mouse, the keys and dropped files, runs its timers on the
// Clock port, and is the BarHost that command execution talks to.
//
// REQUIRES: the GUI thread.

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "launcher/bar/bar_button.h"
#include "launcher/bar/bar_menus.h"
#include "launcher/bar/bar_popup_menus.h"
#include "launcher/bar/button_pictures.h"
#include "launcher/bar/drawing.h"
#include "launcher/bar/repeating_timer.h"
#include "launcher/bar/tip_window.h"
#include "launcher/bar/window_registry.h"
#include "launcher/commands/bar_host.h"
#include "launcher/commands/command_context.h"
#include "launcher/commands/command_runner.h"
#include "launcher/platform/desktop_ports.h"

class QMimeData;

namespace pegrl32 {

class SpinArrows;
class MoveStrip;

// Everything the bar works with but does not own. Each object must
// outlive the bar.
struct BarPorts {
  LauncherState& state;
  ConfigFile& config;
  Prompts& prompts;
  HelpPort& help;
  BusyPointer& busy;
  ProcessStarter& starter;
  ShellOpener& opener;
  WindowPort& windows;
  WindowWatch& watch;
  ScreenSaver& screenSaver;
  Session& session;
  Clock& clock;
  KeyState& keys;
  SystemFigures& figures;
};

class Bar : public QWidget, public BarHost {
  Q_OBJECT
 public:
  // Timer intervals in milliseconds.
  static constexpr int kHotKeyMs = 100;
  static constexpr int kTipFirstMs = 770;
  static constexpr int kTipNextMs = 55;

  explicit Bar(const BarPorts& ports, QWidget* parent = nullptr);
  ~Bar() override;

  // Replaceable parts; null restores the bar's own. Each must outlive the bar.
  void setPictures(ButtonPictures* pictures);
  void setMenus(PopupMenus* menus);
  void setTips(TipWindow* tips);
  // The window caption's height (size type TitleBar); the style's by default.
  void setCaptionHeight(std::function<int()> height) { captionHeight_ = std::move(height); }
  int captionHeight() const { return captionHeight_(); }
  // The cursor in screen coordinates; QCursor::pos by default.
  void setCursorSource(std::function<QPoint()> source) { cursor_ = std::move(source); }
  // The program's folder (made current at each start, searched first).
  void setProgramDir(const QString& dir) { programDir_ = dir; }
  const QString& programDir() const { return programDir_; }
  // The user's config folder, searched last for pegrl32.ini.
  void setConfigHome(const QString& dir) { configHome_ = dir; }

  WindowRegistry& registry() { return registry_; }
  CommandContext& context() { return ctx_; }
  CommandRunner& runner() { return runner_; }

  // Finds the configuration file that the arguments name (asking when
  // there is none) and initializes the bar from it; false when the user
  // gave no file and the program must end.
  bool start(const QStringList& arguments);
  // The whole (re)initialisation from file.
  void initializeBar(const QString& file, bool fromStartup);

  // BarHost.
  void loadConfigFile(const QString& file, bool confirm, bool fromStartup) override;
  void pageScrollTo(BuiltinCommand command, int n) override;
  void placeBar(int previousLocation) override;
  void minimize() override;
  void exit() override;
  void openAbout() override;
  void openButtonSetup(int button) override;
  void openOptions() override;
  void openSectionEditor(const QString& section) override;
  void openCommandLine(bool minimized) override;
  std::optional<QString> chooseSection() override;
  void showMoveMenu() override;
  LaunchEntry* entry(EntryHandle handle) override;

  // The handle of button n's entry for shift state and mouse key.
  EntryHandle handleOf(int button, int shift, int mouse) const;
  // After the button table was rewritten in place (button setup's OK):
  // the handles given out before may name other buttons now, so they find
  // nothing from here on.
  void buttonTableRewritten() { ++generation_; }

  // The session ends: no question; the float position is saved.
  void endSession();
  // True once the bar has unloaded.
  bool unloaded() const { return unloaded_; }

  // The six properties: a put writes its option only when the value changes.
  bool alwaysOnTop() const { return alwaysOnTop_; }
  void setAlwaysOnTop(bool on);
  bool rightClickMenus() const { return rightClickMenus_; }
  void setRightClickMenus(bool on);
  bool mouseKeysInMenus() const { return mouseKeysInMenus_; }
  void setMouseKeysInMenus(bool on);
  bool useHotKey() const { return useHotKey_; }
  void setUseHotKey(bool on);
  bool toolTips() const { return toolTips_; }
  void setToolTips(bool on);
  bool configInMenus() const { return configInMenus_; }
  void setConfigInMenus(bool on);

  void changeActiveIndicators(bool active, bool force);
  void forceTotalRedraw();
  // The picture of icon as the bar would show it; null (the loader having
  // reported why) when it cannot be made.
  QImage loadPicture(const IconValue& icon);
  // After a change of the layout's options: the drawing's metrics, the
  // pictures and the placement, coming from previousLocation.
  void relayout(int previousLocation);
  void hideToolTips();
  // Takes the scroll position and the table to draw (the working one while
  // button setup is open) and redraws the window.
  void repaintBar();

  // What tests and the drawing read.
  const BarView& view() const { return view_; }
  const Drawing& drawing() const { return drawing_; }
  // The client area as the window shows it.
  QImage image() const;
  ButtonTable& buttons() { return buttons_; }
  SpinArrows* scroller() const { return scroller_; }
  QWidget* moveStrip() const;
  // Widget coordinates of a point of the client area.
  static QPoint fromClient(QPoint client) { return client + QPoint(1, 1); }
  // The middle of button n (0 the command button) in widget coordinates;
  // nullopt when it is not shown.
  std::optional<QPoint> buttonCentre(int button) const;
  bool hotKeyTimerRunning() const { return timer0_.running(); }
  bool tipTimerRunning() const { return timer2_.running(); }
  int tipTimerInterval() const { return timer2_.interval(); }
  int pressedButton() const { return pressed_; }
  bool buttonSetupOpen() const;
  bool optionsOpen() const;

 signals:
  // The bar has unloaded; the program ends.
  void unloadedBar();

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The client area's drawing, from the bar's state, at the painter's origin.
  void paintClient(QPainter& p) const;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class MoveStrip;

  // Leaves a configuration file that is not text alone for this run, after
  // telling the user.
  void refuseIfNotText(const QString& file);
  void readLayout();
  void readButtonIcons();
  void readButtonCommands();
  void loadPictures();
  PictureStyle pictureStyle() const;
  bool buttonClicked(Qt::MouseButton button, Qt::KeyboardModifiers mods, const ButtonHit& hit);
  void drawPressed(bool down);
  void run(const QString& command, const QString& argument = {});
  bool setupKey(QKeyEvent* event);
  bool barKey(QKeyEvent* event);
  bool scrollKey(QKeyEvent* event);
  void cycleLocation(int step);
  // Places the bar again when a screen, its work area or the set of
  // screens changes (display true for all but a work-area change).
  void watchScreens();
  void screenChanged(bool display);
  int dropTarget(QPoint widgetPos, const QStringList& files) const;
  static QStringList localFiles(const QMimeData* data);
  void handleDrop(int button, const QStringList& files, bool ctrl);
  bool queryUnload(bool ask);
  void unload();
  void saveFloatPosition(int location);
  void tickHotKey();
  void tickTips();
  void redrawButton(int index);
  QRect clientRectOf(const ButtonHit& hit) const;
  QRect commandButtonRect() const;
  // Shows a menu with the hot-key and tip timers paused.
  void popupMenu(MenuKind kind, int button, std::optional<QRect> at);
  bool setBoolProperty(bool& member, bool value, const char16_t* option);

  BarPorts ports_;
  CommandContext ctx_;
  CommandRunner runner_;
  WindowRegistry registry_;

  PictureLoader ownPictures_;
  BarPopupMenus ownMenus_{*this};
  TipSplashWindow ownTips_;
  ButtonPictures* pictures_;
  PopupMenus* menus_;
  TipWindow* tips_;
  std::function<int()> captionHeight_;
  std::function<QPoint()> cursor_;
  QString programDir_;
  QString configHome_;

  Drawing drawing_;
  BarView view_;
  bool placed_ = false;  // the client area has its size
  ButtonTable buttons_;
  std::uint32_t generation_ = 0;  // of the button table, for entry handles

  MoveStrip* strip_;
  SpinArrows* scroller_;
  StoredColour stripColour_ = 0;

  int pressed_ = -1;
  QPoint pressedAt_;
  Qt::MouseButton pressedKey_ = Qt::NoButton;
  bool pressedLook_ = false;
  int tipButton_ = -1;
  int secondCounter_ = 0;
  bool activeLook_ = false;
  int lastCaptionHeight_ = 0;
  bool unloaded_ = false;
  bool unloading_ = false;
  bool displayChangePending_ = false;
  bool workAreaChangePending_ = false;

  bool alwaysOnTop_ = false;
  bool rightClickMenus_ = false;
  bool mouseKeysInMenus_ = false;
  bool useHotKey_ = false;
  bool toolTips_ = false;
  bool configInMenus_ = false;

  RepeatingTimer timer0_;
  RepeatingTimer timer2_;
};

}  // namespace pegrl32
