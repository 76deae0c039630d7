#pragma once
// The options dialog's values apart from its widgets: what it shows when
// it opens (read from the bar's live state), whether what it shows now
// differs from that, and the save that writes the changes to the
// configuration file and lays the bar out again. The rules that tie
// controls together (size presets, alignment names, spin steps) live here
// too, so that every one is tested without a window.
//
// REQUIRES: the GUI thread; the referenced objects outlive the model.

#include <QString>
#include <QStringList>
#include <array>

#include "launcher/commands/launch_entry.h"
#include "launcher/commands/launcher_state.h"
#include "launcher/config/config_file.h"
#include "launcher/setup/options_bar.h"

namespace pegrl32 {

class CommandLineHooks;

// The value labels with arrows, by their index in the dialog.
enum OptionSpin {
  ButtonsDisplayedSpin,
  HistoryEntriesSpin,
  ScrollerDelaySpin,
  BorderSizeSpin,
  ImageSizeSpin,
  SpinCount
};

struct SpinRange {
  int step;
  int lowest;
  int highest;
};
SpinRange spinRange(int spin);
// The value after one step up or down; at a bound it stays.
int stepSpin(int spin, int value, bool up);

// The preview colours, in the order of their buttons.
enum OptionColour { FaceColour, LightColour, DarkColour, SelectedColour, TextColour, ColourCount };
// The colours that Restore Defaults shows (the options' defaults).
std::array<StoredColour, ColourCount> defaultColours();

// Button size types, by list position.
enum SizeType { TinySize, SmallSize, TitleBarSize, NormalSize, LargeSize, CustomSize };
struct SizePreset {
  int border;
  int image;
};
// The border and image size that choosing type shows; Custom keeps what is
// shown (the caller's values).
SizePreset sizePreset(int type, int captionHeight, SizePreset shown);

// The alignment list for a location: "Left", "Right" for a horizontal bar,
// "Top", "Bottom" for a vertical one, then "Centre".
QStringList alignmentItems(int location);
// The alignment applies only to the docked locations.
bool alignmentEnabled(int location);
// X, Y, Width and Height apply only to the Custom size.
bool positionEnabled(int viewerSize);

struct OptionValues {
  // General
  BarProperties properties;
  bool showStatusBars = true;
  std::array<int, SpinCount> spins{};
  bool clearHistory = false;
  // File viewer
  bool useViewer = false;
  QString viewerCommand;
  QString viewerParameters;
  int viewerSize = 1;
  std::array<QString, 4> viewerRect;  // X, Y, Width, Height as typed
  // Start-up
  bool startupGroup = false;
  // Appearance
  int sizeType = NormalSize;
  bool onePixelBorder = true;
  int location = 1;       // list position + 1
  int justification = 1;  // list position + 1
  // Confirmation
  bool confirmBarExit = true;
  bool confirmWinExit = true;
  bool confirmBarRestart = true;
  int verbose = 3;
  // Colours
  std::array<StoredColour, ColourCount> colours{};
};

class OptionsModel {
 public:
  OptionsModel(LauncherState& state, ConfigFile& config, OptionsBar& bar);
  OptionsModel(const OptionsModel&) = delete;
  OptionsModel& operator=(const OptionsModel&) = delete;

  // The values as the bar holds them now.
  OptionValues load() const;
  // True when shown differs from what load() gives in anything the save
  // would change. X, Y, Width and Height compare as numbers; text that is
  // no 16-bit number would keep the stored one and so is no change.
  bool changed(const OptionValues& shown) const;
  // The viewer entry that a save stores (with an empty name).
  LaunchEntry viewerEntry(const OptionValues& shown) const;
  // False when the viewer's text form cannot hold what is shown (a comma
  // in its command line).
  bool viewerFits(const OptionValues& shown) const;

  // Stores shown in the bar's state and file and lays the bar out again.
  // The confirmations, Verbose, the history size and the scroller delay
  // are written only when they change; every other key always. commandLine
  // (null when that window is closed) gets its list emptied or refilled.
  // REQUIRES: viewerFits(shown).
  void save(const OptionValues& shown, CommandLineHooks* commandLine);

 private:
  LauncherState& state_;
  ConfigFile& config_;
  OptionsBar& bar_;
};

// "YES", "ON", "TRUE" or "PEGRAIL" (any case) run [Startup].
bool startupGroupOn(const QString& stored);

}  // namespace pegrl32
