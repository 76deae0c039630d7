#pragma once
// A configuration file in a temporary folder: written from a literal text,
// read back as bytes, removed with its folder at the end of the test.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "launcher/config/config_file.h"
#include "launcher/config/settings.h"
#include "launcher/testkit/printers.h"

namespace pegrl32::testkit {

class ConfigFileTest : public ::testing::Test {
 protected:
  ConfigFileTest();

  // Writes text (UTF-8, as it stands) to the configuration file.
  void writeConfig(const QByteArray& text);
  // The file's bytes; empty when it does not exist.
  QByteArray configBytes() const;
  bool configExists() const;
  QString folder() const { return dir_.path(); }

  QTemporaryDir dir_;
  Settings settings_;
  ConfigFile config_{settings_};
};

}  // namespace pegrl32::testkit
