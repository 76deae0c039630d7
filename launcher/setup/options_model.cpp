/*
 * Keeps the options dialog's rules and its load, compare and save cycle apart from any widget. The
 * free functions take spin bounds and default colours from the option table through findOption,
 * and map size types, locations and viewer sizes to what the controls show. OptionsModel::load
 * reads the bar's live state into an OptionValues, and changed compares a shown set against a
 * fresh load. save writes each field back into the state and the configuration file, then resets
 * the first shown button and lays the bar out again. viewerFits must hold before save is called.
 */
#include "launcher/setup/options_model.h"

#include <algorithm>

#include "launcher/bar/bar_geometry.h"
#include "launcher/bar/command_line_hooks.h"
#include "launcher/config/options.h"
#include "launcher/config/text_fold.h"
#include "launcher/config/value_forms.h"

namespace pegrl32 {
namespace {

// The spins' bounds are the ranges the file accepts, so a value set here
// reads back the same at the next start.
const OptionSpec& spec(const char16_t* key) { return *findOption(QStringView(key)); }

// Indexed by OptionSpin, so the order must match that enum; for example, ScrollerDelaySpin (2)
// looks up "ScrollerDelay". findOption must know every key here, because spec dereferences its
// result.
constexpr const char16_t* kSpinKeys[SpinCount] = {
    u"NumberOfButtonsDisplayed", u"CommandHistoryEntries", u"ScrollerDelay",
    u"Button_Border_Size",       u"Button_Size",
};

// Indexed by OptionColour. defaultColours and save both use it, so a key out of order would swap
// both the defaults and the keys that get written.
constexpr const char16_t* kColourKeys[ColourCount] = {
    u"ButtonFaceColour",           u"ButtonLightBorderColour", u"ButtonDarkBorderColour",
    u"ButtonSelectedBorderColour", u"ButtonTextColour",
};

// Only the scroller delay steps by more than 1.
constexpr int kDelayStep = 25;

// Index 0 to 3 gives x, y, width, height. Any other index falls to height.
std::int16_t rectField(const LaunchEntry& e, int i) {
  switch (i) {
    case 0:
      return e.x;
    case 1:
      return e.y;
    case 2:
      return e.width;
    default:
      return e.height;
  }
}

// The writable twin, which viewerEntry uses to store parsed numbers back into the entry.
std::int16_t& rectField(LaunchEntry& e, int i) {
  switch (i) {
    case 0:
      return e.x;
    case 1:
      return e.y;
    case 2:
      return e.width;
    default:
      return e.height;
  }
}

}  // namespace

// The bounds are the option spec's min and max. spin must be 0 to SpinCount-1, because it indexes
// kSpinKeys directly.
SpinRange spinRange(int spin) {
  const OptionSpec& s = spec(kSpinKeys[spin]);
  return {spin == ScrollerDelaySpin ? kDelayStep : 1, s.min, s.max};
}

// Clamps instead of refusing. With the delay's highest at 1000, 990 up gives min(1015, 1000) =
// 1000, and 1000 up stays at 1000. A value already beyond a bound is left as it is, not pulled
// back.
int stepSpin(int spin, int value, bool up) {
  const SpinRange r = spinRange(spin);
  if (up) return value < r.highest ? std::min(value + r.step, r.highest) : value;
  return value > r.lowest ? std::max(value - r.step, r.lowest) : value;
}

// Each option's default value is cast to the stored colour form, in button order.
std::array<StoredColour, ColourCount> defaultColours() {
  std::array<StoredColour, ColourCount> c{};
  for (int i = 0; i < ColourCount; ++i) {
    c[i] = static_cast<StoredColour>(spec(kColourKeys[i]).defaultValue);
  }
  return c;
}

// Only TitleBarSize depends on the caption height. CustomSize and any unlisted type return shown
// unchanged, so switching to Custom keeps whatever the previous preset had put in the spins.
SizePreset sizePreset(int type, int captionHeight, SizePreset shown) {
  switch (type) {
    case TinySize:
      return {1, 12};
    case SmallSize:
      return {1, 16};
    case TitleBarSize:
      return {1, titleBarButtonSize(captionHeight)};
    case NormalSize:
      return {1, 32};
    case LargeSize:
      return {2, 64};
    default:
      return shown;
  }
}

// Centre is third in both lists, so index 2 means Centre whichever way the bar runs, and a switch
// between orientations keeps the index.
QStringList alignmentItems(int location) {
  if (isHorizontal(location))
    return {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Centre")};
  return {QStringLiteral("Top"), QStringLiteral("Bottom"), QStringLiteral("Centre")};
}

bool alignmentEnabled(int location) { return isDocked(location); }

bool positionEnabled(int viewerSize) { return viewerSize == 4; }

// Surrounding spaces are trimmed before the comparison.
bool startupGroupOn(const QString& stored) {
  const QString t = stored.trimmed();
  return sameText(t, u"YES") || sameText(t, u"ON") || sameText(t, u"TRUE") ||
         sameText(t, u"PEGRAIL");
}

OptionsModel::OptionsModel(LauncherState& state, ConfigFile& config, OptionsBar& bar)
    : state_(state), config_(config), bar_(bar) {}

// Builds the dialog's starting values from the live state, not from the file, except StartupGroup,
// which is read from the file.
OptionValues OptionsModel::load() const {
  const BarLayout& layout = state_.barLayout;
  const Confirmations& confirm = state_.confirmations;
  OptionValues v;
  v.properties = bar_.properties();
  v.showStatusBars = confirm.showStatusBars;
  v.spins[ButtonsDisplayedSpin] = layout.numberOfButtonsDisplayed;
  v.spins[HistoryEntriesSpin] = state_.commandHistory.maxLength();
  v.spins[ScrollerDelaySpin] = bar_.scrollerDelay();
  v.sizeType = layout.buttonSizeType;
  // Border and image go through sizePreset, so a preset type shows its preset sizes even when the
  // stored sizes differ. TitleBar uses the bar's caption height at the time of the call.
  const SizePreset size = sizePreset(layout.buttonSizeType, bar_.captionHeight(),
                                     {layout.borderSize, layout.buttonSize});
  v.spins[BorderSizeSpin] = size.border;
  v.spins[ImageSizeSpin] = size.image;

  const LaunchEntry& viewer = state_.fileViewer;
  // The viewer counts as in use only when its name field holds YES.
  v.useViewer = sameText(viewer.name, u"YES");
  v.viewerCommand = viewer.command;
  v.viewerParameters = viewer.parameters;
  v.viewerSize = viewer.size;
  // The rectangle is shown as text, because the user types into it.
  for (int i = 0; i < 4; ++i) v.viewerRect[i] = QString::number(rectField(viewer, i));

  v.startupGroup = startupGroupOn(config_.readIniString(u"Options", u"StartupGroup"));
  v.onePixelBorder = layout.onePixelBorder;
  v.location = layout.location;
  v.justification = layout.justification;

  v.confirmBarExit = confirm.confirmBarExit;
  v.confirmWinExit = confirm.confirmWinExit;
  v.confirmBarRestart = confirm.confirmBarRestart;
  v.verbose = state_.settings.verbose;

  v.colours = {layout.buttonFaceColour, layout.buttonLightBorderColour,
               layout.buttonDarkBorderColour, layout.buttonSelectedBorderColour,
               layout.buttonTextColour};
  return v;
}

// A pending history clear is always a change.
bool OptionsModel::changed(const OptionValues& shown) const {
  const OptionValues stored = load();
  if (shown.clearHistory) return true;
  for (int i = 0; i < 4; ++i) {
    // Text that does not round to a 16-bit number is skipped, because viewerEntry would keep the
    // stored value.
    const std::optional<std::int16_t> n = roundedInt16(shown.viewerRect[i]);
    if (n && *n != rectField(state_.fileViewer, i)) return true;
  }
  // Border and image are compared with the stored layout values and not with load()'s
  // preset-derived ones. So a preset whose sizes differ from what is stored counts as a change.
  const BarLayout& layout = state_.barLayout;
  return shown.properties != stored.properties || shown.showStatusBars != stored.showStatusBars ||
         shown.spins[ButtonsDisplayedSpin] != stored.spins[ButtonsDisplayedSpin] ||
         shown.spins[HistoryEntriesSpin] != stored.spins[HistoryEntriesSpin] ||
         shown.spins[ScrollerDelaySpin] != stored.spins[ScrollerDelaySpin] ||
         shown.spins[BorderSizeSpin] != layout.borderSize ||
         shown.spins[ImageSizeSpin] != layout.buttonSize || shown.useViewer != stored.useViewer ||
         shown.viewerCommand != stored.viewerCommand ||
         shown.viewerParameters != stored.viewerParameters ||
         shown.viewerSize != stored.viewerSize || shown.startupGroup != stored.startupGroup ||
         shown.sizeType != stored.sizeType || shown.onePixelBorder != stored.onePixelBorder ||
         shown.location != stored.location || shown.justification != stored.justification ||
         shown.confirmBarExit != stored.confirmBarExit ||
         shown.confirmWinExit != stored.confirmWinExit ||
         shown.confirmBarRestart != stored.confirmBarRestart || shown.verbose != stored.verbose ||
         shown.colours != stored.colours;
}

// Starts from the current entry, so any field the dialog does not show survives. A rectangle field
// whose text is no 16-bit number keeps its stored value.
LaunchEntry OptionsModel::viewerEntry(const OptionValues& shown) const {
  LaunchEntry e = state_.fileViewer;
  e.command = shown.viewerCommand;
  e.parameters = shown.viewerParameters;
  e.size = static_cast<std::int16_t>(shown.viewerSize);
  for (int i = 0; i < 4; ++i) {
    if (const std::optional<std::int16_t> n = roundedInt16(shown.viewerRect[i])) {
      rectField(e, i) = *n;
    }
  }
  // The name is cleared here. save sets it again after the text form has been written.
  e.name.clear();
  return normalize(e);
}

bool OptionsModel::viewerFits(const OptionValues& shown) const {
  return fitsTextForm(viewerEntry(shown));
}

// Confirmations, Verbose, history size and delay are written only on change. Every other key is
// written each time, which is why an untouched OK still writes Location, Viewer and the colours.
void OptionsModel::save(const OptionValues& shown, CommandLineHooks* commandLine) {
  Confirmations& confirm = state_.confirmations;
  BarLayout& layout = state_.barLayout;
  const OptionValues stored = load();

  // Writes the key only when the value differs, so an absent confirmation key stays absent after
  // an untouched save.
  auto confirmation = [this](bool& field, bool value, const char16_t* key) {
    if (field == value) return;
    field = value;
    config_.writeOptionBool(QStringView(key), value);
  };
  confirmation(confirm.confirmWinExit, shown.confirmWinExit, u"Confirm_Win_Exit");
  confirmation(confirm.confirmBarExit, shown.confirmBarExit, u"Confirm_Bar_Exit");
  confirmation(confirm.confirmBarRestart, shown.confirmBarRestart, u"Confirm_Bar_Restart");
  confirmation(confirm.showStatusBars, shown.showStatusBars, u"ShowStatusBars");

  bar_.setProperties(shown.properties);

  if (shown.verbose != state_.settings.verbose) {
    state_.settings.verbose = shown.verbose;
    config_.writeOption(u"Verbose", QString::number(shown.verbose));
  }

  // Clearing comes before the size change, so a refill after a new maximum starts from the emptied
  // list.
  if (shown.clearHistory) {
    state_.commandHistory.clear();
    config_.deleteSection(QStringView(kCommandHistorySection));
    if (commandLine != nullptr) commandLine->clearHistory();
  }
  const int entries = shown.spins[HistoryEntriesSpin];
  if (entries != state_.commandHistory.maxLength()) {
    config_.writeOption(u"CommandHistoryEntries", QString::number(entries));
    state_.commandHistory.setMaxLength(entries);
    if (commandLine != nullptr) commandLine->fillHistory();
  }
  // Compared with the bar's current delay as load() read it.
  const int delay = shown.spins[ScrollerDelaySpin];
  if (delay != stored.spins[ScrollerDelaySpin]) {
    bar_.setScrollerDelay(delay);
    config_.writeOption(u"ScrollerDelay", QString::number(delay));
  }

  // The Viewer text is written with an empty name. The name is then set in the state only, and
  // Use_Viewer holds the choice in the file.
  LaunchEntry viewer = viewerEntry(shown);
  config_.writeOption(u"Viewer", formatLaunchEntry(viewer));
  viewer.name = shown.useViewer ? QStringLiteral("YES") : QString();
  state_.fileViewer = viewer;
  config_.writeOptionBool(u"Use_Viewer", shown.useViewer);

  // Always written as a boolean, so a stored "pegrail" is saved back as Yes.
  config_.writeOptionBool(u"StartupGroup", shown.startupGroup);

  // The old location is kept so that relayout can tell what the bar moved from.
  const int previousLocation = layout.location;
  layout.location = shown.location;
  config_.writeOption(u"Location", QString::number(layout.location));
  layout.justification = shown.justification;
  config_.writeOption(u"Justification", QString::number(layout.justification));

  layout.buttonSizeType = shown.sizeType;
  config_.writeOption(u"Button_Size_Type", QString::number(shown.sizeType));
  layout.borderSize = shown.spins[BorderSizeSpin];
  config_.writeOption(u"Button_Border_Size", QString::number(layout.borderSize));
  layout.buttonSize = shown.spins[ImageSizeSpin];
  config_.writeOption(u"Button_Size", QString::number(layout.buttonSize));

  // Same order as kColourKeys and OptionColour.
  StoredColour* fields[ColourCount] = {
      &layout.buttonFaceColour, &layout.buttonLightBorderColour, &layout.buttonDarkBorderColour,
      &layout.buttonSelectedBorderColour, &layout.buttonTextColour};
  for (int i = 0; i < ColourCount; ++i) {
    *fields[i] = shown.colours[i];
    config_.writeOption(QStringView(kColourKeys[i]), formatColour(shown.colours[i]));
  }

  layout.onePixelBorder = shown.onePixelBorder;
  config_.writeOptionBool(u"OnePixelBorder", shown.onePixelBorder);
  layout.numberOfButtonsDisplayed = shown.spins[ButtonsDisplayedSpin];
  config_.writeOption(u"NumberOfButtonsDisplayed",
                      QString::number(layout.numberOfButtonsDisplayed));

  // Scrolling goes back to the first button before the new layout is applied.
  layout.firstShown = 1;
  bar_.relayout(previousLocation);
}

}  // namespace pegrl32
