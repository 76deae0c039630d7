/*
 * Holds each [Options] key as one row of a fixed table: its form, default, range and out-of-range
 * rule. A key is read by switching on its form to the matching ConfigFile reader. The small
 * constexpr builders fill the fields a form does not use. The typed readers find their row with
 * specOf, read it through readOption and take the variant alternative that form produces.
 */
#include "launcher/config/options.h"

#include <array>
#include <cstdlib>

#include "launcher/config/config_file.h"
#include "launcher/config/text_fold.h"

namespace pegrl32 {
namespace {

// The range of a signed 16-bit value, used as the bounds of FloatX and FloatY.
constexpr int kInt16Min = -32768;
constexpr int kInt16Max = 32767;

using F = OptionForm;
using R = OutOfRange;

constexpr OptionSpec integer(const char16_t* key, int def, int min, int max, R r) {
  return {key, F::Integer, def, min, max, r, false};
}
// The colour's stored bits are kept in the signed defaultValue field and cast back to StoredColour
// in readOption. min, max and outOfRange go unused for colours.
constexpr OptionSpec colour(const char16_t* key, std::uint32_t def) {
  return {key, F::Colour, static_cast<std::int32_t>(def), 0, 0, R::Clamp, false};
}
// Stored as 0 or 1 and turned back into a bool with != 0 in readOption.
constexpr OptionSpec yesNo(const char16_t* key, bool def) {
  return {key, F::YesNo, def ? 1 : 0, 0, 0, R::Clamp, false};
}

// optionTable hands out these rows in this order. FloatX and FloatY are the only rows with
// callerDefault set. Viewer and StartupGroup carry no default or range because they are read as
// plain text.
constexpr std::array<OptionSpec, 33> kTable = {{
    integer(u"Verbose", 3, 1, 3, R::UseDefault),
    integer(u"Button_Size_Type", 3, 0, 5, R::UseDefault),
    integer(u"Button_Size", 32, 12, 64, R::Clamp),
    integer(u"Button_Border_Size", 1, 1, 6, R::Clamp),
    colour(u"ButtonFaceColour", 0x8000000Fu),
    colour(u"ButtonDarkBorderColour", 0x80000010u),
    colour(u"ButtonTextColour", 0x80000012u),
    colour(u"ButtonLightBorderColour", 0x80000014u),
    colour(u"ButtonSelectedBorderColour", 0xFFu),
    integer(u"Location", 1, 1, 8, R::UseDefault),
    integer(u"Justification", 1, 1, 3, R::UseDefault),
    integer(u"NumberOfButtonsDisplayed", 1, 1, 1000, R::Clamp),
    integer(u"Num_Buttons", 1, 1, 30000, R::Clamp),
    yesNo(u"OnePixelBorder", true),
    integer(u"CommandHistoryEntries", 10, 0, 100, R::Clamp),
    yesNo(u"KeepCommandLineOpen", false),
    yesNo(u"Confirm_Win_Exit", true),
    yesNo(u"Confirm_Bar_Exit", true),
    yesNo(u"Confirm_Bar_Restart", true),
    yesNo(u"RightButtonForMenus", true),
    yesNo(u"Use_HotKey", true),
    yesNo(u"MouseKeysInMenus", true),
    yesNo(u"ShowToolTips", true),
    yesNo(u"ShowStatusBars", true),
    yesNo(u"ConfigOptionInMenus", true),
    yesNo(u"Always_On_Top", false),
    {u"Viewer", F::LaunchEntry, 0, 0, 0, R::Clamp, false},
    yesNo(u"Use_Viewer", true),
    integer(u"ScrollerDelay", 250, 50, 1000, R::Clamp),
    {u"StartupGroup", F::Text, 0, 0, 0, R::Clamp, false},
    yesNo(u"RunTutorial", false),
    {u"FloatX", F::Integer, 0, kInt16Min, kInt16Max, R::Clamp, true},
    {u"FloatY", F::Integer, 0, kInt16Min, kInt16Max, R::Clamp, true},
}};

// Serves the typed readers, whose keys are fixed in code, so an unknown key ends the program
// instead of yielding a value.
const OptionSpec& specOf(QStringView key) {
  const OptionSpec* spec = findOption(key);
  if (spec == nullptr) std::abort();  // a key missing from the table is a programming error
  return *spec;
}

}  // namespace

std::span<const OptionSpec> optionTable() { return kTable; }

const OptionSpec* findOption(QStringView key) {
  // A linear scan in table order that compares with sameText. The first matching row is returned.
  for (const OptionSpec& spec : kTable) {
    if (sameText(key, QStringView(spec.key))) return &spec;
  }
  return nullptr;
}

OptionValue readOption(const ConfigFile& config, const OptionSpec& spec,
                       std::optional<int> callerDefault) {
  const QStringView key(spec.key);
  switch (spec.form) {
    case F::Integer: {
      // Worked example: FloatX given 480 by the caller reads 480 when the key is missing. Verbose
      // ignores any caller default and uses its own 3.
      const int def = spec.callerDefault && callerDefault ? *callerDefault : spec.defaultValue;
      // The last argument selects UseDefault. So Verbose read as 9 (range 1 to 3) gives its
      // default 3, while Button_Size read as 99 clamps to 64.
      return config.readOptionInt(key, def, spec.min, spec.max, spec.outOfRange == R::UseDefault);
    }
    case F::Colour:
      // Worked example: a missing ButtonFaceColour yields its table bits 0x8000000F.
      return static_cast<StoredColour>(config.readOptionLong(key, spec.defaultValue));
    case F::YesNo:
      return config.readOptionBool(key, spec.defaultValue != 0);
    case F::LaunchEntry:
    // Both text forms leave the switch for the plain string read below. No default or range
    // applies, so a missing key reads as an empty string.
    case F::Text:
      break;
  }
  return config.readIniString(u"Options", key);
}

int readIntOption(const ConfigFile& config, QStringView key, std::optional<int> callerDefault) {
  // std::get throws std::bad_variant_access when the key's form does not give an int, such as for
  // a YesNo key.
  return std::get<int>(readOption(config, specOf(key), callerDefault));
}

bool readBoolOption(const ConfigFile& config, QStringView key) {
  return std::get<bool>(readOption(config, specOf(key)));
}

StoredColour readColourOption(const ConfigFile& config, QStringView key) {
  return std::get<StoredColour>(readOption(config, specOf(key)));
}

QString readTextOption(const ConfigFile& config, QStringView key) {
  return std::get<QString>(readOption(config, specOf(key)));
}

}  // namespace pegrl32
