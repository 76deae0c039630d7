/*
 * Connects the report code to Qt: kept page files are drawn as images for the picture controls,
 * reports print through a Qt print target, and the frame's Print Setup request opens a
 * QPrintDialog. Settings go both ways between report::PrinterSettings and QPrinter: ApplySettings
 * fills the dialog's printer from the current settings, and SettingsOf reads them back when the
 * user accepts.
 */
#include "programs/sitlog/report_wiring.h"

#include <QFile>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <memory>

#include "platform/report/display_list.h"
#include "platform/report/print_target.h"
#include "platform/report/printer_settings.h"
#include "platform/report/render/page_painter.h"
#include "platform/windows/qt/image_control.h"
#include "platform/windows/qt/qt_backend.h"
#include "platform/windows/window_system.h"

namespace sitlog {
namespace {

// A kept page file drawn at `size`; a null image for any other picture.
QImage RenderPageFile(const std::string& name, QSize size) {
  QFile file(QString::fromStdString(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  // peek does not move the read position, so readAll below still gets the whole file, header
  // included.
  const QByteArray head = file.peek(5);
  if (head != "page ") return {};
  const QByteArray text = file.readAll();
  const std::optional<report::Page> page =
      report::ReadPage(std::string_view(text.data(), text.size()));
  if (!page) return {};
  return report::render::PageImage(*page, size);
}

void ApplySettings(const report::PrinterSettings& s, QPrinter& printer) {
  if (!s.printer.empty()) printer.setPrinterName(QString::fromStdString(s.printer));
  if (!s.pdf_file.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(s.pdf_file));
  }
  // Paper sizes are thousandths of an inch: 8500 by 11000 becomes 8.5 by 11 inches, and FuzzyMatch
  // lets a size close to a standard one take that standard page size.
  printer.setPageSize(QPageSize(QSizeF(s.paper.width / 1000.0, s.paper.height / 1000.0),
                                QPageSize::Inch, QString(), QPageSize::FuzzyMatch));
  printer.setPageOrientation(s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setCopyCount(s.copies);
}

report::PrinterSettings SettingsOf(const QPrinter& printer) {
  report::PrinterSettings s;
  // A PDF output keeps the file name and no printer name; any other output keeps the printer name
  // and no file.
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    s.pdf_file = printer.outputFileName().toStdString();
  } else {
    s.printer = printer.printerName().toStdString();
  }
  const QSizeF inches = printer.pageLayout().pageSize().size(QPageSize::Inch);
  // A layout with no usable size leaves the paper that s was made with.
  if (inches.width() > 0 && inches.height() > 0) {
    s.paper = {qRound(inches.width() * 1000), qRound(inches.height() * 1000)};
  }
  s.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  s.copies = std::max(printer.copyCount(), 1);
  return s;
}

}  // namespace

void InstallReportOutput(windows::qt::QtBackend& backend) {
  windows::qt::SetPictureRenderer(RenderPageFile);
  report::SetPrintTarget(std::make_shared<report::render::QtPrintTarget>());
  backend.SetPrintSetupHandler([](windows::RequestId id, const windows::ModalRequest&) {
    // Shared so the finished handler's copy keeps the printer alive after this handler returns,
    // for as long as the dialog's connection lasts.
    auto printer = std::make_shared<QPrinter>();
    ApplySettings(report::CurrentPrinterSettings(), *printer);
    auto* dialog = new QPrintDialog(printer.get());
    dialog->setWindowTitle(QStringLiteral("Print Setup"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // No Qt modality: the asking thread's windows wait for the answer, the
    // others go on.
    dialog->setWindowModality(Qt::NonModal);
    QObject::connect(dialog, &QDialog::finished, dialog, [id, printer](int result) {
      const bool ok = result == QDialog::Accepted;
      if (ok) report::SetPrinterSettings(SettingsOf(*printer));
      // The waiting request gets 1 on accept and 0 on cancel; the settings change only on accept.
      windows::DeliverAnswer(id, windows::ModalAnswer{ok ? 1 : 0, std::nullopt});
    });
    dialog->show();
  });
}

}  // namespace sitlog
