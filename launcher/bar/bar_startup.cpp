// The bar's start-up and restart: finding the configuration file and
// reading everything the bar shows and does from it.

#include <QApplication>
#include <QDir>

#include "launcher/bar/bar_window.h"
#include "launcher/bar/config_location.h"
#include "launcher/bar/spin_arrows.h"
#include "launcher/config/config_text_check.h"
#include "launcher/config/options.h"
#include "launcher/config/paths.h"
#include "launcher/config/text_fold.h"

namespace pegrl32 {
namespace {

constexpr int kRestartHelp = 31969;
constexpr int kRestartDialogHelp = 31996;

}  // namespace

// Gives false when no configuration file was located, and the bar is then not set up. Otherwise
// setup runs with fromStartup false, so the startup group is considered.
bool Bar::start(const QStringList& arguments) {
  const ConfigSearch where{programDir_, configHome_};
  const QString file = locateConfigFile(configFileArgument(arguments), where, ports_.prompts);
  if (file.isEmpty()) return false;
  initializeBar(file, false);
  return true;
}

void Bar::readLayout() {
  const ConfigFile& config = ports_.config;
  BarLayout& layout = ports_.state.barLayout;
  // A fresh layout always begins scrolled to the first button.
  layout.firstShown = 1;
  ports_.state.settings.verbose = readIntOption(config, u"Verbose");
  layout.buttonSizeType = readIntOption(config, u"Button_Size_Type");
  // Size type 0 gives 12 with border 1, 1 gives 16, 2 follows the title-bar height, 4 gives 64
  // with border 2, and 5 reads both sizes from the file. Any other value, 3 included, gives 32
  // with border 1.
  switch (layout.buttonSizeType) {
    case 0:
      layout.buttonSize = 12;
      layout.borderSize = 1;
      break;
    case 1:
      layout.buttonSize = 16;
      layout.borderSize = 1;
      break;
    case 2:
      // The caption height used for the size is kept with the bar.
      lastCaptionHeight_ = captionHeight_();
      layout.buttonSize = titleBarButtonSize(lastCaptionHeight_);
      layout.borderSize = 1;
      break;
    case 4:
      layout.buttonSize = 64;
      layout.borderSize = 2;
      break;
    case 5:
      layout.buttonSize = readIntOption(config, u"Button_Size");
      layout.borderSize = readIntOption(config, u"Button_Border_Size");
      break;
    default:
      layout.buttonSize = 32;
      layout.borderSize = 1;
      break;
  }
  layout.buttonFaceColour = readColourOption(config, u"ButtonFaceColour");
  layout.buttonDarkBorderColour = readColourOption(config, u"ButtonDarkBorderColour");
  layout.buttonTextColour = readColourOption(config, u"ButtonTextColour");
  layout.buttonLightBorderColour = readColourOption(config, u"ButtonLightBorderColour");
  layout.buttonSelectedBorderColour = readColourOption(config, u"ButtonSelectedBorderColour");
  layout.location = readIntOption(config, u"Location");
  layout.justification = readIntOption(config, u"Justification");
  layout.numberOfButtonsDisplayed = readIntOption(config, u"NumberOfButtonsDisplayed");
  layout.numButtons = readIntOption(config, u"Num_Buttons");
}

void Bar::readButtonIcons() {
  // Index 0 is skipped, because the table holds one unused slot ahead of buttons 1 to Num_Buttons.
  for (std::size_t i = 1; i < buttons_.size(); ++i) {
    buttons_[i].icon = parseIconValue(
        ports_.config.readIniString(buttonSectionName(static_cast<int>(i)), u"Icon"));
  }
  loadPictures();
}

void Bar::readButtonCommands() {
  for (std::size_t i = 1; i < buttons_.size(); ++i) {
    const QString section = buttonSectionName(static_cast<int>(i));
    for (int shift = 0; shift < kShiftStates; ++shift) {
      // Each button reads one key per shift state and mouse key, with mouse keys counted from 1.
      // Each parsed value goes straight into that table entry.
      for (int mouse = 1; mouse <= kMouseKeys; ++mouse) {
        parseLaunchEntry(ports_.config.readIniString(section, mouseKeyName(shift, mouse)),
                         buttons_[i].entry(shift, mouse));
      }
    }
  }
}

void Bar::refuseIfNotText(const QString& file) {
  const std::optional<QString> problem = configTextProblem(file);
  // refuse is called on every check, and it is given the file's name only when the check found a
  // problem.
  ports_.config.refuse(problem ? file : QString());
  if (!problem) return;
  // Its first writes would append keys to a file that is not the bar's:
  // the user hears which file and why, and the file stays as it is.
  ports_.busy.setBusy(false);
  MessageRequest box;
  box.text = QStringLiteral("Could not read the configuration file ") + file +
             QStringLiteral(": ") + *problem +
             QStringLiteral(
                 ".\n\nPegrail starts on its default settings and leaves the file "
                 "as it is; nothing is written to it.");
  box.title = QString::fromUtf16(kApplicationTitle);
  box.icon = MessageIcon::Exclamation;
  box.buttons = MessageButtons::Ok;
  ports_.prompts.messageBox(box);
  ports_.busy.setBusy(true);
}

// This rebuilds the whole bar from file. Input and both timers are off until the end, and every
// handle from the previous table is made stale by the generation bump. It is called from start and
// from loadConfigFile.
void Bar::initializeBar(const QString& file, bool fromStartup) {
  LauncherState& state = ports_.state;
  ConfigFile& config = ports_.config;
  setEnabled(false);
  // The splash takes the display's events while the table is rebuilt: no
  // timer may look at the table meanwhile.
  timer0_.stop();
  timer2_.stop();
  ports_.busy.setBusy(true);
  // The program directory becomes the working directory before anything is read.
  if (!programDir_.isEmpty()) QDir::setCurrent(programDir_);
  state.settings.configFile = file;
  refuseIfNotText(file);
  tips_->showSplash(screen());

  // The tutorial runs once: the option is written back as false straight after.
  if (readBoolOption(config, u"RunTutorial")) {
    run(QStringLiteral("Pegrail Tutorial"));
    config.writeOptionBool(u"RunTutorial", false);
  }

  readLayout();
  // The table is replaced with Num_Buttons + 1 empty buttons. Then the generation bump makes
  // entry() refuse handles to the old table.
  buttons_.assign(static_cast<std::size_t>(state.barLayout.numButtons) + 1, BarButton());
  ++generation_;
  // The border option must be read before drawing is set up from the layout.
  state.barLayout.onePixelBorder = readBoolOption(config, u"OnePixelBorder");
  drawing_.initialize(state.barLayout, palette());
  readButtonIcons();
  // Passing 0 places the bar with no previous location.
  placeBar(0);

  state.commandHistory.clear();
  state.commandHistory.setMaxLength(readIntOption(config, u"CommandHistoryEntries"));
  // A history length of 0 or less skips loading.
  if (state.commandHistory.maxLength() > 0) state.commandHistory.load(config);

  state.settings.keepCommandLineOpen = readBoolOption(config, u"KeepCommandLineOpen");
  if (state.settings.keepCommandLineOpen)
    run(QStringLiteral("Command Line"), QStringLiteral("Minimize"));

  readButtonCommands();

  state.confirmations.confirmWinExit = readBoolOption(config, u"Confirm_Win_Exit");
  state.confirmations.confirmBarExit = readBoolOption(config, u"Confirm_Bar_Exit");
  state.confirmations.confirmBarRestart = readBoolOption(config, u"Confirm_Bar_Restart");
  // Each setter writes its option back to the file only when the value differs from the bar's
  // current one.
  setRightClickMenus(readBoolOption(config, u"RightButtonForMenus"));
  setUseHotKey(readBoolOption(config, u"Use_HotKey"));
  setMouseKeysInMenus(readBoolOption(config, u"MouseKeysInMenus"));
  setToolTips(readBoolOption(config, u"ShowToolTips"));
  state.confirmations.showStatusBars = readBoolOption(config, u"ShowStatusBars");
  setConfigInMenus(readBoolOption(config, u"ConfigOptionInMenus"));
  setAlwaysOnTop(readBoolOption(config, u"Always_On_Top"));

  state.fileViewer = parseLaunchEntry(readTextOption(config, u"Viewer"));
  // Use_Viewer is recorded as the name "YES", or left empty when it is off.
  state.fileViewer.name = readBoolOption(config, u"Use_Viewer") ? QStringLiteral("YES") : QString();
  state.fileViewer.launchType = 0;
  state.fileViewer.taskSwitch = false;

  const int delay = readIntOption(config, u"ScrollerDelay");
  // The delay is rounded down to a multiple of 25; for example, 130 becomes 125.
  scroller_->setRepeatDelay(delay - delay % 25);

  // Any press in progress is forgotten, because the button it named may no longer exist.
  pressed_ = -1;
  tips_->closeSplash();
  ports_.busy.setBusy(false);
  setEnabled(true);

  if (!fromStartup) {
    const QString group = readTextOption(config, u"StartupGroup").trimmed();
    // YES, ON or TRUE runs the startup group. PEGRAIL runs it too and then rewrites the option as
    // YES.
    if (sameText(group, u"YES") || sameText(group, u"ON") || sameText(group, u"TRUE")) {
      runner_.runStartup();
    } else if (sameText(group, u"PEGRAIL")) {
      runner_.runStartup();
      config.writeOption(u"StartupGroup", u"YES");
    }
  }
  timer0_.start();
  // The tip timer restarts only when tips are on and the bar is not minimized.
  if (toolTips_ && !isMinimized()) timer2_.start();
}

void Bar::loadConfigFile(const QString& file, bool confirm, bool fromStartup) {
  // An open setup window would otherwise outlive the table it edits.
  if (registry_.closeSetupWindows(true) == CloseResult::Cancelled) return;
  // When the user answers anything but Yes, nothing is reloaded.
  if (confirm) {
    MessageRequest ask;
    ask.text = QStringLiteral("Do you really want to Restart Pegrail?");
    ask.title = QString::fromUtf16(kApplicationTitle);
    ask.icon = MessageIcon::Critical;
    ask.buttons = MessageButtons::YesNo;
    ask.helpContext = kRestartHelp;
    if (ports_.prompts.messageBox(ask) != Answer::Yes) return;
  }
  // "Current" flushes pending writes first, so the reread file holds them.
  if (sameText(file.trimmed(), u"Current")) {
    ports_.config.flushConfig();
    initializeBar(ports_.state.settings.configFile, fromStartup);
  } else if (!fileExists(file)) {
    const QString chosen = askForConfigFile(ports_.prompts, kRestartDialogHelp);
    if (!chosen.isEmpty()) initializeBar(chosen, fromStartup);
  } else {
    initializeBar(QFileInfo(file).absoluteFilePath(), fromStartup);
  }
}

}  // namespace pegrl32
