// `make run-bar` starts the bar on the configuration in the user's
// configuration folder, never in the checkout or the build tree: the file
// is made from the starter when missing, a user's file is kept, and one an
// earlier build kept beside the program moves out of the build tree.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace pegrl32 {
namespace {

const QString kSource = QStringLiteral(PEGRL32_SOURCE_DIR);

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

TEST(RunBarConfig, TheFileLivesInTheUsersConfigurationFolder) {
  const QByteArray starter = bytesOf(kSource + QStringLiteral("/launcher/pegrl32.ini"));
  ASSERT_FALSE(starter.isEmpty());
  struct Case {
    const char* name;
    QByteArray users;   // the user's file before, empty for none
    QByteArray beside;  // a file an earlier build kept beside the program
    QByteArray after;   // the user's file after
  } cases[] = {
      {"first run", {}, {}, starter},
      {"the user's file stays", "[Options]\nLocation=3\n", {}, "[Options]\nLocation=3\n"},
      {"an earlier build's file moves",
       {},
       "[Options]\nNum_Buttons=9\n",
       "[Options]\nNum_Buttons=9\n"},
      {"both: the user's is used", "[Options]\nLocation=3\n", "[Options]\nNum_Buttons=9\n",
       "[Options]\nLocation=3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("config home/pegrl32"));
    const QString program = dir.filePath(QStringLiteral("build/launcher"));
    QDir().mkpath(program);
    if (!c.users.isEmpty()) write(config + QStringLiteral("/pegrl32.ini"), c.users);
    if (!c.beside.isEmpty()) write(program + QStringLiteral("/pegrl32.ini"), c.beside);
    QProcess sh;
    sh.start(QStringLiteral("sh"),
             {kSource + QStringLiteral("/launcher/place_bar_config.sh"), config, program,
              kSource + QStringLiteral("/launcher/pegrl32.ini")});
    ASSERT_TRUE(sh.waitForFinished(10000));
    EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
    EXPECT_EQ(bytesOf(config + QStringLiteral("/pegrl32.ini")), c.after);
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("/pegrl32.ini")))
        << "the bar would read the build tree's file first";
    if (!c.beside.isEmpty() && !c.users.isEmpty()) {
      EXPECT_EQ(bytesOf(program + QStringLiteral("/pegrl32.ini.unused")), c.beside);
    }
  }
}

// The make target places the file in $XDG_CONFIG_HOME/pegrl32 before it
// starts the bar, which then finds it there.
TEST(RunBarConfig, MakeRunBarPlacesItInXdgConfigHome) {
  QProcess make;
  make.setWorkingDirectory(kSource);
  make.start(QStringLiteral("make"), {QStringLiteral("-n"), QStringLiteral("run-bar"),
                                      QStringLiteral("XDG_CONFIG_HOME=/home/u/.cfg")});
  ASSERT_TRUE(make.waitForFinished(30000));
  const QString plan = QString::fromUtf8(make.readAllStandardOutput());
  const qsizetype place = plan.indexOf(QStringLiteral(
      "launcher/place_bar_config.sh \"/home/u/.cfg/pegrl32\" \"build/debug/launcher\""));
  const qsizetype run = plan.indexOf(QStringLiteral("build/debug/launcher/pegrl32\""));
  EXPECT_GE(place, 0) << plan.toStdString();
  EXPECT_GT(run, place) << plan.toStdString();
}

}  // namespace
}  // namespace pegrl32
