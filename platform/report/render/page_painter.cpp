/*
 * Turns report pages, measured in thousandths of an inch, into Qt drawing. PaintPage maps one
 * page's display items onto any target rectangle, and the image, PNG, PDF and printer outputs
 * differ only in the device and rectangle they hand it. PaintPages serves the paged devices: it
 * opens one painter and calls newPage between pages. Fonts are chosen by name and sized from the
 * vertical scale, so text grows with the output's resolution.
 */
#include "platform/report/render/page_painter.h"

#include <QFontDatabase>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report::render {
namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

QPageSize PageSizeOf(const Paper& paper) {
  // Paper is in thousandths of an inch, so 8500 by 11000 becomes 8.5 by 11 inches, and ExactMatch
  // stops Qt from snapping it to a nearby named size.
  return QPageSize(QSizeF(paper.width / 1000.0, paper.height / 1000.0), QPageSize::Inch, QString(),
                   QPageSize::ExactMatch);
}

// Draws the pages one after another on a paged device.
std::string PaintPages(QPagedPaintDevice& device, const std::vector<Page>& pages) {
  QPainter painter;
  if (!painter.begin(&device)) return "The output could not be opened";
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // The first page is already open once begin succeeds, so only the later pages need newPage.
    if (i > 0 && !device.newPage()) return "A new page could not be started";
    // Each page is scaled from its own paper by the device's logical DPI: at 300 DPI, a width of
    // 8500 thousandths becomes 2550 units.
    const QRectF target(0, 0, pages[i].paper.width / 1000.0 * device.logicalDpiX(),
                        pages[i].paper.height / 1000.0 * device.logicalDpiY());
    PaintPage(painter, pages[i], target);
  }
  painter.end();
  return "";
}

}  // namespace

// Any other name falls back to the general system font. The pixel size goes from points to
// thousandths to pixels: 12 points at 0.1 pixels per thousandth is 12*1000/72*0.1 ≈ 16.7, rounded
// to 17, and it is never below 1.
QFont FontFor(const FontSpec& spec, double pixels_per_thou) {
  QFont font;
  const QString name = Q(spec.name);
  if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) {
    font = QFont(QStringLiteral("Liberation Sans"));
  } else if (name.compare(QLatin1String("Fixedsys"), Qt::CaseInsensitive) == 0) {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  } else {
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  }
  // A point is 1/72 inch: 1000/72 thousandths.
  font.setPixelSize(std::max(1, qRound(spec.points * 1000.0 / 72.0 * pixels_per_thou)));
  font.setBold(spec.bold);
  return font;
}

void PaintPage(QPainter& painter, const Page& page, const QRectF& target) {
  // sx and sy are target units per thousandth: a paper 8500 wide drawn into an 850-pixel image
  // gives sx = 0.1.
  const double sx = target.width() / page.paper.width;
  const double sy = target.height() / page.paper.height;
  auto rect = [&](const Box& b) {
    return QRectF(target.x() + b.x * sx, target.y() + b.y * sy, b.width * sx, b.height * sy);
  };
  // The save and restore around the loop bracket the hints, pen, brush and font changed below, so
  // the caller gets its painter state back.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (const DisplayItem& item : page.items) {
    const QRectF r = rect(item.box);
    // Pen widths scale with the page but never drop below one unit, so thin rules still show at
    // small scales.
    const double pen = std::max(item.pen * sx, 1.0);
    switch (item.kind) {
      case DisplayItem::Kind::kLine:
        painter.setPen(QPen(Qt::black, pen));
        // A line runs from corner to corner of its box, so a box of zero height gives a horizontal
        // rule.
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
      case DisplayItem::Kind::kBox:
        painter.setPen(QPen(Qt::black, pen));
        // A negative fill means no fill; any other value is read as a packed RGB colour.
        painter.setBrush(item.fill < 0 ? QBrush(Qt::NoBrush) : QBrush(QColor::fromRgb(item.fill)));
        painter.drawRect(r);
        break;
      case DisplayItem::Kind::kText: {
        painter.setPen(Qt::black);
        // The font size follows only the vertical scale.
        painter.setFont(FontFor(item.font, sy));
        int flags = Qt::AlignTop;
        flags |= item.align == Align::kRight    ? Qt::AlignRight
                 : item.align == Align::kCenter ? Qt::AlignHCenter
                                                : Qt::AlignLeft;
        flags |= item.wrap ? Qt::TextWordWrap : Qt::TextSingleLine;
        // Text in a box with area is clipped to that box. The inner save and restore keep the clip
        // from reaching the items drawn after it.
        if (item.box.width > 0 && item.box.height > 0) {
          painter.save();
          painter.setClipRect(r, Qt::IntersectClip);
          painter.drawText(r, flags, Q(item.text));
          painter.restore();
        } else {
          // A caption: as wide and high as its text.
          painter.drawText(QRectF(r.topLeft(), QSizeF(1e6, 1e6)), flags | Qt::TextDontClip,
                           Q(item.text));
        }
        break;
      }
    }
  }
  painter.restore();
}

QImage PageImage(const Page& page, QSize size) {
  // A zero or negative size is raised to at least 1 by 1, so the image always has a pixel to
  // paint.
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintPage(painter, page, QRectF(0, 0, size.width(), size.height()));
  return image;
}

QImage PageImageAt(const Page& page, int dpi) {
  // At 100 dpi, a paper 8500 thousandths wide gives 850 pixels.
  return PageImage(page, QSize(qRound(page.paper.width / 1000.0 * dpi),
                               qRound(page.paper.height / 1000.0 * dpi)));
}

std::string WritePngs(const std::vector<Page>& pages, const std::string& stem, int dpi) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Files are numbered from 1: the stem "r" gives r-1.png, r-2.png and so on.
    const QString path = Q(stem) + QStringLiteral("-%1.png").arg(i + 1);
    // Stops at the first file that cannot be saved; the files written before it stay.
    if (!PageImageAt(pages[i], dpi).save(path, "PNG")) {
      return "The image " + path.toStdString() + " could not be written";
    }
  }
  return "";
}

std::string WritePdf(const std::vector<Page>& pages, const std::string& path) {
  // No pages means no file is written, and that counts as success.
  if (pages.empty()) return "";
  QPdfWriter writer(Q(path));
  writer.setResolution(300);
  // The whole PDF takes the first page's paper size. The 300 dpi resolution sets the device units
  // that PaintPages scales to.
  writer.setPageSize(PageSizeOf(pages.front().paper));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  return PaintPages(writer, pages);
}

std::string QtPrintTarget::Print(const std::vector<Page>& pages, const PrinterSettings& settings) {
  // An empty job succeeds without touching any printer.
  if (pages.empty()) return "";
  QPrinter printer(QPrinter::HighResolution);
  // A PDF file takes precedence over a named printer; with neither, QPrinter uses its default
  // printer.
  if (!settings.pdf_file.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Q(settings.pdf_file));
  } else if (!settings.printer.empty()) {
    printer.setPrinterName(Q(settings.printer));
  }
  // PDF output needs no installed printer, so only a real printer's validity is checked.
  if (!printer.isValid() && settings.pdf_file.empty()) return "No printer is installed";
  printer.setPageSize(PageSizeOf(pages.front().paper));
  printer.setPageOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // With full page, 0,0 is the paper's corner, matching the page data, instead of the corner of
  // the printable area.
  printer.setFullPage(true);
  // A copy count below 1 prints one copy.
  printer.setCopyCount(std::max(settings.copies, 1));
  printer.setDocName(QStringLiteral("Siteloft report"));
  return PaintPages(printer, pages);
}

}  // namespace report::render
