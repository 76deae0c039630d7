/*
 * Tests the opener against XDG folders in a temporary directory, with a fake process starter that
 * records each command line and returns a positive pid. The fixture points the four XDG variables
 * at that directory for one test and puts their old values back afterwards. writeDatabase lays
 * down a glob table, five desktop entries and a mimeapps.list; the tests call open and check the
 * result status and the recorded argument lists.
 */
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
    // Old values are saved before any change, in the order of kVariables, so the destructor can
    // pair them by index.
    for (const char* name : kVariables) saved_.append(qgetenv(name));
    qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
    qputenv("XDG_CONFIG_DIRS", path("configdirs").toUtf8());
    qputenv("XDG_DATA_HOME", path("data").toUtf8());
    qputenv("XDG_DATA_DIRS", path("sys").toUtf8());
  }
  ~FreedesktopOpenerTest() override {
    for (int i = 0; i < 4; ++i) {
      // An empty saved value is restored as unset, so a variable that held "" comes back unset.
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
    // Missing parent folders are created first, so tests can write at any depth.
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
    // The text/plain default names gone.desktop first, which has no file, so editor.desktop wins;
    // the png removal leaves image/png with no application; browser.desktop lists no type and is
    // reached only through the added https association.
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
  // Declared after starter_, so the starter is already built when the opener takes its reference.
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
  // The folder name holds a space, so the argument lists show that paths stay whole; the URL case
  // shows a URL passed through as written.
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
      // A target that is not opened must not reach the starter at all.
      EXPECT_EQ(starter_.calls().size(), before);
      continue;
    }
    ASSERT_EQ(starter_.calls().size(), before + 1);
    QStringList expected = c.argv;
    // The expected path is the folder plus the name, with its space inside one argument.
    expected.replaceInStrings(QStringLiteral("@"), docs + u'/' + name);
    EXPECT_EQ(starter_.calls().back().arguments, expected);
    EXPECT_GT(r.pid, 0);
  }
}

// A name that matches no pattern: the database's content rules name the
// type; failing them, only text (UTF-8 without control characters) goes
// to the text editor, anything else to what opens any file (here nothing).
TEST_F(FreedesktopOpenerTest, UnnamedFilesOpenByTheirContent) {
  writeDatabase();
  // Content rules for two types, the image/png one with a nested rule under it that must match as
  // well.
  write("sys/mime/magic", QByteArray("MIME-Magic\0\n", 12) +
                              "[50:application/pdf]\n>0=" + QByteArray("\0\x05", 2) + "%PDF-\n" +
                              "[40:image/png]\n>0=" + QByteArray("\0\x04", 2) +
                              "\x89PNG\n1>12=" + QByteArray("\0\x04", 2) + "IHDR\n");
  // 4095 'a' bytes and then a two-byte character, so the character spans bytes 4096 and 4097.
  const QByteArray text4k = QByteArray(4095, 'a') + "\xC3\xA9 and more";
  struct Case {
    const char* name;
    QByteArray bytes;
    OpenResult::Status status;
    const char* program;
  } cases[] = {
      {"book", "%PDF-1.4\n\xE2\xE3\xCF\xD3\n", OpenResult::Opened, "/opt/pdf viewer/bin"},
      {"plain", "caf\xC3\xA9 au lait\r\n\tand tabs\n", OpenResult::Opened, "editor"},
      {"cut at the sample's end", text4k, OpenResult::Opened, "editor"},
      // Binary bytes without a zero byte: neither valid UTF-8 nor text.
      {"binary", "\x89\xFE\xC3\x28\xA0\xA1\xFF\xF0\x28\x8C", OpenResult::NoAssociation, ""},
      {"cut character at the file's end", "abc\xC3", OpenResult::NoAssociation, ""},
      {"control bytes", "ab\x01\x02\x1B\x7F", OpenResult::NoAssociation, ""},
      {"bad byte past the first 4 KB minus one",
       QByteArray(4000, 'a') + "\xFF" + QByteArray(200, 'b'), OpenResult::NoAssociation, ""},
      // A nested rule must hold too: a PNG signature without its header
      // chunk is no PNG, and the bytes are not text either.
      {"png without header", "\x89PNG\r\n\x1A\nxxxxIHDX", OpenResult::NoAssociation, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case rewrites the same unnamed file, so each open sees only its own bytes.
    write("docs/unnamed", c.bytes);
    const std::size_t before = starter_.calls().size();
    const OpenResult r = opener_.open(path("docs/unnamed"), {}, QString());
    EXPECT_EQ(r.status, c.status);
    // Cases that are refused are checked by their status alone.
    if (r.status != OpenResult::Opened) continue;
    ASSERT_EQ(starter_.calls().size(), before + 1);
    EXPECT_EQ(starter_.calls().back().arguments.front(), QString::fromUtf8(c.program));
  }
}

TEST_F(FreedesktopOpenerTest, ArgumentsFollowTheCommandLine) {
  writeDatabase();
  write("notes.txt", "x");
  // Extra arguments follow the expanded Exec line, and "x y" stays one argument.
  opener_.open(path("notes.txt"), {QStringLiteral("x y")}, QString());
  ASSERT_EQ(starter_.calls().size(), 1u);
  EXPECT_EQ(starter_.calls()[0].arguments,
            (QStringList{QStringLiteral("editor"), QStringLiteral("--open"), path("notes.txt"),
                         QStringLiteral("x y")}));
}

TEST_F(FreedesktopOpenerTest, BrokenEntryFailsWithItsText) {
  writeDatabase();
  // The Exec line has an unclosed quote, so it cannot be split and open reports Failed with the id
  // in its text.
  write("sys/applications/broken.desktop",
        "[Desktop Entry]\nType=Application\nExec=broken \"%f\nMimeType=application/pdf;\n");
  // This list replaces the one writeDatabase wrote, making the broken entry the pdf default.
  write("config/mimeapps.list", "[Default Applications]\napplication/pdf=broken.desktop\n");
  write("b.pdf", "x");
  const OpenResult r = opener_.open(path("b.pdf"), {}, QString());
  EXPECT_EQ(r.status, OpenResult::Failed);
  EXPECT_TRUE(r.reason.contains(QStringLiteral("broken.desktop")));
}

TEST_F(FreedesktopOpenerTest, XdgOpenOnlyWithoutAnyData) {
  // No writeDatabase here: with no mimeapps.list and no desktop entries under the XDG folders,
  // open hands the file to xdg-open.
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
