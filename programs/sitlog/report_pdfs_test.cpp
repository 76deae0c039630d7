// The six reports printed to PDF files, as the user would: each runs over
// the sample data (two pages each), the preview answers Print, and the
// printer settings name a PDF file, build/reports/<title>.pdf. pdftoppm
// turns each page into a PNG beside it, to be looked at.

#include <gtest/gtest.h>

#include <QDir>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/data/test_environment_for_test.h"
#include "app/reports/print_report.h"
#include "app/reports/report_fixture_for_test.h"
#include "app/reports/report_preview.h"
#include "app/reports/report_table.h"
#include "app/tools/text_viewer.h"
#include "app/tools/viewer_texts.h"
#include "platform/report/printer_settings.h"
#include "platform/report/render/page_painter.h"
#include "platform/windows/headless/test_driver.h"

namespace sitlog {
namespace {

std::string Output(const std::string& run) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(run.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  std::array<char, 256> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  return out;
}

TEST(ReportPdfs, EachReportPrintsTwoPagesToItsPdf) {
  const char* root = std::getenv("SITELOFT_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  const std::string folder = std::string(root) + "/build/reports";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  report::SetPrintTarget(std::make_shared<report::render::QtPrintTarget>());
  for (const ReportSpec& spec : Reports()) {
    SCOPED_TRACE(spec.title);
    const std::string pdf = folder + "/" + spec.title + ".pdf";
    std::remove(pdf.c_str());
    report::PrinterSettings settings;
    settings.pdf_file = pdf;
    report::SetPrinterSettings(settings);
    testing::TestEnvironment env;
    testing::Seed(testing::ReportSampleData());
    {
      windows::headless::HeadlessDriver d;
      d.StartMain("Main", [&spec] { PrintReport(spec.id); });
      ASSERT_EQ(d.Settle(), "");
      for (int i = 0; i < 20 && d.Window("ProgressWindow").exists(); ++i) {
        ASSERT_EQ(d.Advance(1), "");
      }
      windows::headless::DriverWindow preview = d.Window("Report Preview");
      ASSERT_TRUE(preview.exists());
      preview.Click(preview::kPrintButton);
      ASSERT_EQ(d.Settle(), "");
    }
    EXPECT_NE(Output("pdfinfo '" + pdf + "'").find("Pages:           2"), std::string::npos);
    const std::string stem = folder + "/" + spec.title;
    Output("pdftoppm -r 60 -png '" + pdf + "' '" + stem + "'");
  }
  report::SetPrinterSettings({});
  report::SetPrintTarget(nullptr);
}

// The Read Me viewer's Print over the program's own readme, to
// build/reports/Read Me.pdf and a PNG of each page.
TEST(ReportPdfs, TheReadMePrintsToItsPdf) {
  const char* root = std::getenv("SITELOFT_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  const std::string folder = std::string(root) + "/build/reports";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  report::SetPrintTarget(std::make_shared<report::render::QtPrintTarget>());
  const std::string pdf = folder + "/Read Me.pdf";
  std::remove(pdf.c_str());
  report::PrinterSettings settings;
  settings.pdf_file = pdf;
  report::SetPrinterSettings(settings);
  testing::TestEnvironment env;
  SetViewerTextsFolder(std::string(root) + "/app/tools/texts");
  {
    windows::headless::HeadlessDriver d;
    d.StartMain("Main", [] { ReadMe(); });
    ASSERT_EQ(d.Settle(), "");
    for (int i = 0; i < 20 && d.Window("ProgressWindow").exists(); ++i) {
      ASSERT_EQ(d.Advance(1), "");
    }
    windows::headless::DriverWindow viewer = d.Window("README$VIEWWINDOW");
    ASSERT_TRUE(viewer.exists());
    viewer.Click(view_window_field::kPrint);
    ASSERT_EQ(d.Settle(), "");
    viewer.Click(view_window_field::kClose);
    ASSERT_EQ(d.Settle(), "");
  }
  SetViewerTextsFolder("");
  EXPECT_NE(Output("pdfinfo '" + pdf + "'").find("Pages:           2"), std::string::npos);
  Output("pdftoppm -r 60 -png '" + pdf + "' '" + folder + "/Read Me'");
  report::SetPrinterSettings({});
  report::SetPrintTarget(nullptr);
}

}  // namespace
}  // namespace sitlog
