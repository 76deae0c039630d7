// The six reports printed to PDF files, as the user would: each runs over
// the sample data (two pages each), the preview answers Print, and the
// printer settings name a PDF file, build/reports/<title>.pdf. pdftoppm
// turns each page into a PNG beside it, to be looked at. Where the system
// has a print queue (`make print-check` makes one that writes PDF files),
// a report printed to it is one job holding every page.

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>
#include <QDir>
#include <QPrinterInfo>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

// Runs report `id` over the report sample data, headless, and answers its
// preview with Print. Returns the modal requests it made.
std::vector<windows::headless::ModalLogEntry> PrintFromPreview(ProcedureId id) {
  testing::TestEnvironment env;
  testing::Seed(testing::ReportSampleData());
  windows::headless::HeadlessDriver d;
  d.StartMain("Main", [id] { PrintReport(id); });
  EXPECT_EQ(d.Settle(), "");
  for (int i = 0; i < 20 && d.Window("ProgressWindow").exists(); ++i) {
    EXPECT_EQ(d.Advance(1), "");
  }
  windows::headless::DriverWindow preview = d.Window("Report Preview");
  EXPECT_TRUE(preview.exists());
  if (preview.exists()) preview.Click(preview::kPrintButton);
  EXPECT_EQ(d.Settle(), "");
  return d.Log();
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
    PrintFromPreview(spec.id);
    EXPECT_NE(Output("pdfinfo '" + pdf + "'").find("Pages:           2"), std::string::npos);
    const std::string stem = folder + "/" + spec.title;
    Output("pdftoppm -r 60 -png '" + pdf + "' '" + stem + "'");
  }
  report::SetPrinterSettings({});
  report::SetPrintTarget(nullptr);
}

// The lines `lpstat` gives for every job of `queue`, done or not.
int JobsOf(const std::string& queue) {
  const std::string out = Output("lpstat -W all -o '" + queue + "' 2>/dev/null");
  int n = 0;
  for (char c : out) n += c == '\n' ? 1 : 0;
  return n;
}

// The newest PDF file in `folder` made after `since`, or "".
std::string NewestPdf(const std::string& folder, std::filesystem::file_time_type since) {
  std::string newest;
  std::filesystem::file_time_type at = since;
  std::error_code err;
  for (const auto& e : std::filesystem::directory_iterator(folder, err)) {
    if (e.path().extension() != ".pdf") continue;
    const auto when = e.last_write_time(err);
    if (when > at) {
      at = when;
      newest = e.path().string();
    }
  }
  return newest;
}

TEST(ReportPdfs, PrintToAQueueIsOneJobOfEveryPage) {
  const QStringList queues = QPrinterInfo::availablePrinterNames();
  if (queues.isEmpty())
    GTEST_SKIP() << "no print queue on this system (make print-check makes one)";
  const std::string queue = queues.front().toStdString();
  report::SetPrintTarget(std::make_shared<report::render::QtPrintTarget>());
  report::PrinterSettings settings;
  settings.printer = queue;
  report::SetPrinterSettings(settings);
  const int before = JobsOf(queue);
  const auto start = std::filesystem::file_time_type::clock::now();
  EXPECT_TRUE(PrintFromPreview(ProcedureId::kPrintByLocation).empty())
      << "no message: the print went through";
  report::SetPrinterSettings({});
  report::SetPrintTarget(nullptr);
  for (int i = 0; i < 300 && JobsOf(queue) == before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(JobsOf(queue), before + 1) << "one job";
  // A queue that writes PDF files (cups-pdf) puts the job in the user's
  // PDF folder: both pages are in it.
  const passwd* user = ::getpwuid(::getuid());
  if (user == nullptr) return;
  const std::string folder = std::string(user->pw_dir) + "/PDF";
  std::string pdf;
  for (int i = 0;
       i < 300 && std::filesystem::is_directory(folder) && (pdf = NewestPdf(folder, start)).empty();
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (pdf.empty()) return;
  std::this_thread::sleep_for(std::chrono::seconds(1));  // written whole
  EXPECT_NE(Output("pdfinfo '" + pdf + "'").find("Pages:           2"), std::string::npos) << pdf;
  std::printf("printed to %s as one job: %s\n", queue.c_str(), pdf.c_str());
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
