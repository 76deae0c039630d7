/*
 * A thin layer over the runtime's settings file named by kFileName. Read, ReadEach, Write and
 * WriteEach all pass straight to one shared runtime::SettingsFile, and the remaining functions
 * turn values into their text forms and back. Parsing goes through the driver interface's decimal
 * conversion. WholeNumberOf first checks that the whole entry is a signed decimal and only then
 * converts it.
 */
#include "app/data/settings.h"

#include "drivers/driver_interface/conversions.h"
#include "os/chartable.h"
#include "platform/runtime/settings.h"

namespace sitlog::settings {
namespace {

// Built on the first call and never deleted, so every caller shares one object that is still there
// for late readers during program exit. The function-local static is initialised once even when
// threads race to it.
const runtime::SettingsFile& File() {
  static const auto* file = new runtime::SettingsFile(std::string(kFileName));
  return *file;
}

// Strips spaces only, not tabs, so a value such as "1\t" is not read as a flag.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string ControlSizeKey(int control) { return "Ctrl" + std::to_string(control) + "Size"; }

std::string Read(std::string_view section, std::string_view key, std::string_view def) {
  return File().Read(section, key, def);
}

std::vector<std::string> ReadEach(std::string_view section,
                                  const std::vector<std::pair<std::string, std::string>>& keys) {
  return File().ReadEach(section, keys);
}

os::OsError Write(std::string_view section, std::string_view key, std::string_view value) {
  return File().Write(section, key, value);
}

os::OsError WriteEach(std::string_view section,
                      const std::vector<std::pair<std::string, std::string>>& entries) {
  return File().WriteEach(section, entries);
}

std::string NumberText(std::int64_t value) { return di::Int64ToDecimal(value); }
std::string FlagText(bool on) { return on ? "1" : "0"; }
std::string YesNoText(bool yes) { return yes ? "Yes" : "No"; }

std::int64_t NumberOf(std::string_view text) { return di::DecimalToInt64(text); }

std::optional<std::int64_t> WholeNumberOf(std::string_view text) {
  std::string_view digits = Trim(text);
  // The sign is skipped only for the digit check. NumberOf gets the original text and handles the
  // blanks and sign itself. For example, " -40 " leaves the digits "40", passes the check, and
  // NumberOf(" -40 ") gives -40.
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  // A lone sign or a blank entry leaves no digits, so "-" and "   " give nullopt rather than
  // NumberOf's 0.
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return NumberOf(text);
}
bool FlagOf(std::string_view text) { return Trim(text) == "1"; }
// Upper-casing first makes "yes", "Yes" and "YES" all count as yes; any other text is no.
bool YesNoOf(std::string_view text) { return os::Upper(Trim(text)) == "YES"; }

}  // namespace sitlog::settings
