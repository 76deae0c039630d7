/*
 * Checks the painting outputs end to end, with the files kept in a temporary folder. PNG and PDF
 * output get one file or page per report page, text is clipped to its box, and the Qt printer with
 * a PDF file gives the same page count. A QGuiApplication is created once per suite, on the
 * offscreen platform unless one is already chosen, because painting needs one. pdfinfo is run
 * through a shell to count PDF pages.
 */
#include "platform/report/render/page_painter.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "os/test_temp_folder.h"

namespace report::render {
namespace {

class PagePainterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Reuses an application made earlier in the process, since Qt allows only one.
    if (!QGuiApplication::instance()) {
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      // argc and argv are static because Qt keeps referring to them for as long as the application
      // lives.
      static int argc = 1;
      static char name[] = "report_render_test";
      static char* argv[] = {name, nullptr};
      // app_ is never deleted, so the application lasts for the rest of the test process.
      app_ = new QGuiApplication(argc, argv);
    }
  }
  static inline QGuiApplication* app_ = nullptr;
  os::TestTempFolder folder_;
};

// A page with a box, a caption, a line and a value far wider than its box.
Page Sample(int number) {
  Page p;
  p.items.push_back({.kind = DisplayItem::Kind::kBox, .box = {1000, 1260, 6000, 460}});
  p.items.push_back(
      {.kind = DisplayItem::Kind::kText, .box = {1050, 1310, 0, 0}, .text = "Location"});
  p.items.push_back({.kind = DisplayItem::Kind::kText,
                     .box = {1052, 2000, 1000, 167},
                     .text = std::string(200, 'W')});
  p.items.push_back({.kind = DisplayItem::Kind::kLine, .box = {1031, 2400, 5900, 0}});
  p.items.push_back({.kind = DisplayItem::Kind::kText,
                     .box = {6250, 9030, 700, 135},
                     .text = "Page " + std::to_string(number)});
  return p;
}

// The number of pages pdfinfo reads in `path`, or -1.
int PdfPages(const std::string& path) {
  // The path is single-quoted for the shell, and stderr is discarded, so a missing tool simply
  // yields -1.
  const std::string command = "pdfinfo '" + path + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return -1;
  std::array<char, 256> line{};
  while (std::fgets(line.data(), line.size(), pipe.get())) {
    int pages = 0;
    // Returns the number from the first line of the form "Pages: n".
    if (std::sscanf(line.data(), "Pages: %d", &pages) == 1) return pages;
  }
  return -1;
}

TEST_F(PagePainterTest, TwoPagesGiveTwoImagesAndATwoPagePdf) {
  const std::vector<Page> pages = {Sample(1), Sample(2)};
  ASSERT_EQ(WritePngs(pages, folder_ / "r", 50), "");
  EXPECT_FALSE(QImage(QString::fromStdString(folder_ / "r-1.png")).isNull());
  EXPECT_FALSE(QImage(QString::fromStdString(folder_ / "r-2.png")).isNull());
  // Exactly two files are written: none is numbered past the last page.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "r-3.png"));
  ASSERT_EQ(WritePdf(pages, folder_ / "r.pdf"), "");
  EXPECT_EQ(PdfPages(folder_ / "r.pdf"), 2);
}

TEST_F(PagePainterTest, AValueWiderThanItsBoxStaysInsideIt) {
  // The asserted width pins the paper at 8500 thousandths. The wide value's box spans x 1052–2052
  // (pixels about 105–205) and y 2000–2167 (pixels 200–216). No other item reaches these rows, so
  // any ink right of pixel 205 has escaped the box.
  const QImage image = PageImageAt(Sample(1), 100);  // 10 thousandths a pixel
  ASSERT_EQ(image.width(), 850);
  bool inked_inside = false;
  for (int y = 200; y < 216; ++y) {
    for (int x = 106; x < 205; ++x) inked_inside |= image.pixelColor(x, y) != QColor(Qt::white);
    for (int x = 206; x < 700; ++x) {
      ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
    }
  }
  EXPECT_TRUE(inked_inside);
}

TEST_F(PagePainterTest, ThePrinterWithPdfOutputGivesTheSamePages) {
  PrinterSettings settings;
  settings.pdf_file = folder_ / "printed.pdf";
  QtPrintTarget printer;
  // Because pdf_file is set, no printer needs to be installed.
  ASSERT_EQ(printer.Print({Sample(1), Sample(2), Sample(3)}, settings), "");
  EXPECT_EQ(PdfPages(settings.pdf_file), 3);
}

}  // namespace
}  // namespace report::render
