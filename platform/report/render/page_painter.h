#pragma once
// Painting of report pages: one routine draws a page's display list at any
// scale, and the outputs built on it (an image, a PNG, a PDF, a printer).
//
// Fonts: "Arial" is drawn with the metric-compatible Liberation Sans,
// "Fixedsys" with the system's fixed font, any other name with the
// default sans. Text stays inside its box: it is clipped at the box's edges.
//
// REQUIRES: a QGuiApplication exists. Painting on images and PDF writers
// is safe on any thread.

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <string>
#include <vector>

#include "platform/report/display_list.h"
#include "platform/report/print_target.h"

class QPainter;

namespace report::render {

// The font a report names, at a pixel size for `pixels_per_thou`.
QFont FontFor(const FontSpec& spec, double pixels_per_thou);

// Draws `page` with its paper filling `target` (the painter's units).
void PaintPage(QPainter& painter, const Page& page, const QRectF& target);

// The page drawn on white at `size` pixels.
QImage PageImage(const Page& page, QSize size);
// The page at `dpi` dots per inch.
QImage PageImageAt(const Page& page, int dpi);

// Writes the pages as PNG files `<stem>-1.png`, ...; "" or why it failed.
std::string WritePngs(const std::vector<Page>& pages, const std::string& stem, int dpi);
// Writes the pages as one PDF file; "" or why it failed.
std::string WritePdf(const std::vector<Page>& pages, const std::string& path);

// The printer: QPrinter (CUPS) with the settings' printer, paper,
// orientation and copies, or a PDF file when the settings name one.
class QtPrintTarget final : public PrintTarget {
 public:
  std::string Print(const std::vector<Page>& pages, const PrinterSettings& settings) override;
};

}  // namespace report::render
