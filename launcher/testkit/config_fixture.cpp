/*
 * Gives each test PEGRL32.ini in its own temporary folder, which the helpers below write, read
 * back or check for.
 */
#include "launcher/testkit/config_fixture.h"

#include <QFile>

namespace pegrl32::testkit {

ConfigFileTest::ConfigFileTest() {
  settings_.configFile = dir_.filePath(QStringLiteral("PEGRL32.ini"));
}

void ConfigFileTest::writeConfig(const QByteArray& text) {
  QFile file(settings_.configFile);
  // A failed ASSERT_ returns from this helper only, and the calling test keeps running.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(text), text.size());
}

QByteArray ConfigFileTest::configBytes() const {
  QFile file(settings_.configFile);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

bool ConfigFileTest::configExists() const { return QFile::exists(settings_.configFile); }

}  // namespace pegrl32::testkit
