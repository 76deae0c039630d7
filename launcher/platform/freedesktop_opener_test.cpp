#include "launcher/platform/freedesktop_opener.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "launcher/testkit/fake_ports.h"
#include "launcher/testkit/printers.h"

namespace pegrl32 {
namespace {

// Fixture XDG folders in the environment for the time of one test.
class FreedesktopOpenerTest : public ::testing::Test {
 protected:
  FreedesktopOpenerTest() {
    for (const char* name : kVariables) saved_.append(qgetenv(name));
    qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
    qputenv("XDG_CONFIG_DIRS", path("configdirs").toUtf8());
    qputenv("XDG_DATA_HOME", path("data").toUtf8());
    qputenv("XDG_DATA_DIRS", path("sys").toUtf8());
  }
  ~FreedesktopOpenerTest() override {
    for (int i = 0; i < 4; ++i) {
      if (saved_[i].isEmpty()) {
        qunsetenv(kVariables[i]);
      } else {
        qputenv(kVariables[i], saved_[i]);
      }
    }
  }

  QString path(const char* relative) const { return dir_.filePath(QString::fromUtf8(relative)); }
  void write(const char* relative, const QByteArray& bytes) {
    const QString p = path(relative);
    QDir().mkpath(QFileInfo(p).path());
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  void writeDatabase() {
    write("sys/mime/globs2",
          "# weight:type:glob\n50:text/plain:*.txt\n50:text/x-ini:*.ini\n"
          "50:image/png:*.png\n50:application/pdf:*.pdf\n");
    write("sys/applications/editor.desktop",
          "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor --open %f %i\n");
    write("sys/applications/other.desktop",
          "[Desktop Entry]\nType=Application\nExec=other %U\nMimeType=text/plain;\n");
    write("sys/applications/viewer.desktop",
          "[Desktop Entry]\nType=Application\nExec=viewer %f\nMimeType=image/png;\n");
    write("sys/applications/pdf.desktop",
          "[Desktop Entry]\nType=Application\n"
          "Exec=\"/opt/pdf viewer/bin\" --zoom=100%% %f\nMimeType=application/pdf;\n");
    write("sys/applications/browser.desktop",
          "[Desktop Entry]\nType=Application\nExec=browser %u\n");
    write("config/mimeapps.list",
          "[Default Applications]\ntext/plain=gone.desktop;editor.desktop;\n"
          "[Added Associations]\nx-scheme-handler/https=browser.desktop;\n"
          "[Removed Associations]\nimage/png=viewer.desktop;\n");
  }

  static constexpr const char* kVariables[4] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS",
                                                "XDG_DATA_HOME", "XDG_DATA_DIRS"};
  QTemporaryDir dir_;
  QList<QByteArray> saved_;
  testkit::FakeProcessStarter starter_;
  FreedesktopOpener opener_{starter_};
};

TEST_F(FreedesktopOpenerTest, ChoosesTheApplication) {
  writeDatabase();
  write("docs/a b/notes.txt", "hello\n");
  write("docs/a b/setup.ini", "[x]\n");
  write("docs/a b/pic.png", "\x89PNG");
  write("docs/a b/book.pdf", "%PDF");
  write("docs/a b/data.bin", QByteArray("\0\1\2", 3));
  const QString docs = path("docs/a b");
  struct Case {
    const char* name;
    OpenResult::Status status;
    QStringList argv;  // with "@" for the document's absolute path
  } cases[] = {
      {"notes.txt", OpenResult::Opened, {"editor", "--open", "@"}},
      // text/x-ini has no application: the text/plain default opens it.
      {"setup.ini", OpenResult::Opened, {"editor", "--open", "@"}},
      // The only application of image/png is a removed association.
      {"pic.png", OpenResult::NoAssociation, {}},
      {"book.pdf", OpenResult::Opened, {"/opt/pdf viewer/bin", "--zoom=100%", "@"}},
      {"data.bin", OpenResult::NoAssociation, {}},
      {"missing.txt", OpenResult::NotFound, {}},
      {"https://example.org/a b", OpenResult::Opened, {"browser", "https://example.org/a b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = starter_.calls().size();
    const QString name = QString::fromUtf8(c.name);
    const OpenResult r = opener_.open(name, {}, docs);
    EXPECT_EQ(r.status, c.status);
    if (c.argv.isEmpty()) {
      EXPECT_EQ(starter_.calls().size(), before);
      continue;
    }
    ASSERT_EQ(starter_.calls().size(), before + 1);
    QStringList expected = c.argv;
    expected.replaceInStrings(QStringLiteral("@"), docs + u'/' + name);
    EXPECT_EQ(starter_.calls().back().arguments, expected);
    EXPECT_GT(r.pid, 0);
  }
}

TEST_F(FreedesktopOpenerTest, ArgumentsFollowTheCommandLine) {
  writeDatabase();
  write("notes.txt", "x");
  opener_.open(path("notes.txt"), {QStringLiteral("x y")}, QString());
  ASSERT_EQ(starter_.calls().size(), 1u);
  EXPECT_EQ(starter_.calls()[0].arguments,
            (QStringList{QStringLiteral("editor"), QStringLiteral("--open"), path("notes.txt"),
                         QStringLiteral("x y")}));
}

TEST_F(FreedesktopOpenerTest, BrokenEntryFailsWithItsText) {
  writeDatabase();
  write("sys/applications/broken.desktop",
        "[Desktop Entry]\nType=Application\nExec=broken \"%f\nMimeType=application/pdf;\n");
  write("config/mimeapps.list", "[Default Applications]\napplication/pdf=broken.desktop\n");
  write("b.pdf", "x");
  const OpenResult r = opener_.open(path("b.pdf"), {}, QString());
  EXPECT_EQ(r.status, OpenResult::Failed);
  EXPECT_TRUE(r.reason.contains(QStringLiteral("broken.desktop")));
}

TEST_F(FreedesktopOpenerTest, XdgOpenOnlyWithoutAnyData) {
  write("notes.txt", "x");
  const OpenResult r = opener_.open(path("notes.txt"), {}, QString());
  EXPECT_EQ(r.status, OpenResult::Opened);
  EXPECT_EQ(r.pid, 0);
  ASSERT_EQ(starter_.calls().size(), 1u);
  EXPECT_EQ(starter_.calls()[0].arguments,
            (QStringList{QStringLiteral("xdg-open"), path("notes.txt")}));
}

}  // namespace
}  // namespace pegrl32
