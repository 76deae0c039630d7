#pragma once
// The [Options] keys as data, so that start-up and the options dialog read
// every key alike: its form, its default and its range.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "launcher/config/value_forms.h"

namespace pegrl32 {

class ConfigFile;

enum class OptionForm { Integer, Colour, YesNo, LaunchEntry, Text };

// What a value beyond the range becomes: the bound, or the default.
enum class OutOfRange { Clamp, UseDefault };

struct OptionSpec {
  const char16_t* key;
  OptionForm form;
  std::int32_t defaultValue;  // Integer, Colour (the stored bits), YesNo (0/1)
  int min;                    // Integer only
  int max;
  OutOfRange outOfRange;
  bool callerDefault;  // the default depends on the caller (FloatX, FloatY)
};

// Every key of [Options], in the order of the options table.
std::span<const OptionSpec> optionTable();
// The key's entry (any case), or null.
const OptionSpec* findOption(QStringView key);

// An option's value: a number (Integer), a stored colour, yes/no, or text
// (launch entry and text).
using OptionValue = std::variant<int, StoredColour, bool, QString>;

// Reads one option by its entry. callerDefault replaces the table's default
// for the keys whose default comes from the caller.
OptionValue readOption(const ConfigFile& config, const OptionSpec& spec,
                       std::optional<int> callerDefault = std::nullopt);

// Typed readers by key name. REQUIRES: the key is in the table with that form.
int readIntOption(const ConfigFile& config, QStringView key,
                  std::optional<int> callerDefault = std::nullopt);
bool readBoolOption(const ConfigFile& config, QStringView key);
StoredColour readColourOption(const ConfigFile& config, QStringView key);
QString readTextOption(const ConfigFile& config, QStringView key);

}  // namespace pegrl32
