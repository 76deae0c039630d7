/*
 * Builds the About dialog from labels in two grid layouts around an engraved double line, paints
 * the program icon in a raised frame at its top left, and keeps the memory figures current with a
 * repeating timer. The constructor fills every label, so the window is complete before show()
 * starts the timer. Each way out ends in closeWindow(), which stops the timer, hides the window
 * and tells the registry: OK, Enter and Esc through done(), the title-bar close through
 * closeEvent(), and requestClose() from the registry.
 */
#include "launcher/bar/about_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include "launcher/bar/artwork.h"
#include "launcher/bar/system_texts.h"
#include "launcher/bar/version.h"
#include "launcher/commands/command_context.h"
#include "launcher/platform/colours.h"
#include "launcher/platform/forms.h"

namespace pegrl32 {
namespace {

constexpr int kIconFrame = 16;  // the icon's frame at (16, 16), 34 × 34

// A line of one pixel in a stored system colour.
QFrame* separator(QWidget* parent, const QString& name, StoredColour colour) {
  // Auto-fill makes the widget paint its whole one-pixel height in the palette's Window colour;
  // without it the frame stays transparent and no line shows.
  auto* line = new QFrame(parent);
  line->setObjectName(name);
  line->setFixedHeight(1);
  line->setAutoFillBackground(true);
  QPalette p = line->palette();
  p.setColor(QPalette::Window, colourFromStored(colour, p));
  line->setPalette(p);
  return line;
}

}  // namespace

QString aboutVersionLine() {
  return QString::number(QSysInfo::WordSize) + QStringLiteral("-Bit Version ") +
         QString::number(kVersionMajor) + u'.' + QString::number(kVersionMinor) +
         QStringLiteral(" (Build ") + QString::number(kVersionBuild) + u')';
}

QString aboutSystemLine() {
  QString kernel = QSysInfo::kernelType();
  // Only the first letter is raised, so "linux" becomes "Linux"; the empty check keeps kernel[0]
  // from indexing an empty string.
  if (!kernel.isEmpty()) kernel[0] = kernel[0].toUpper();
  return kernel + QStringLiteral(" Version ") + QSysInfo::kernelVersion();
}

AboutWindow::AboutWindow(Clock& clock, SystemFigures& figures, WindowRegistry::ClosedFn closed)
    : figures_(figures),
      closed_(std::move(closed)),
      refresh_(clock, kRefreshMs, [this] { refreshResources(); }) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About ") + QString::fromUtf16(kApplicationTitle));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowModality(Qt::ApplicationModal);

  auto* product = new QLabel(QString::fromUtf16(kProductName), this);
  product->setObjectName(QStringLiteral("lblProduct"));
  QFont big = product->font();
  big.setFamilies(
      {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  big.setPointSize(16);
  product->setFont(big);
  auto* version = new QLabel(aboutVersionLine(), this);
  version->setObjectName(QStringLiteral("lblVersion"));
  auto* notice = new QLabel(QString::fromUtf16(kLegalNotice), this);
  notice->setObjectName(QStringLiteral("lblNotice"));
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("btnAll_0"));
  // As the default button, OK takes Enter; clicked runs accept(), which reaches done() and so
  // closeWindow().
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

  auto* system = new QLabel(aboutSystemLine(), this);
  system->setObjectName(QStringLiteral("lblSystem"));
  auto* memoryLabels = new QLabel(QStringLiteral("Memory Usage:\nTotal Physical Memory:"), this);
  memoryLabels->setObjectName(QStringLiteral("lblMemory"));
  resources_ = new QLabel(this);
  resources_->setObjectName(QStringLiteral("lblResources"));
  resources_->setAlignment(Qt::AlignRight | Qt::AlignTop);

  // Text to the right of the icon, OK at the right; the lines across.
  auto* top = new QGridLayout;
  // The left margin of 16 + 34 + 16 = 66 pixels covers the icon frame's offset, its width and a
  // 16-pixel gap, so the text clears the icon painted in paintEvent().
  top->setContentsMargins(kIconFrame + 34 + 16, kIconFrame, 16, 0);
  top->setHorizontalSpacing(24);
  top->addWidget(product, 0, 0);
  top->addWidget(version, 1, 0);
  top->addWidget(notice, 2, 0);
  top->addWidget(ok_, 0, 1, Qt::AlignTop);
  auto* bottom = new QGridLayout;
  bottom->setContentsMargins(kIconFrame + 34 + 16, 0, 16, 16);
  bottom->addWidget(system, 0, 0, 1, 2);
  bottom->addWidget(memoryLabels, 1, 0);
  bottom->addWidget(resources_, 1, 1);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(0, 0, 0, 0);
  all->addLayout(top);
  all->addSpacing(12);
  auto* lines = new QVBoxLayout;
  lines->setContentsMargins(16, 0, 16, 0);
  lines->setSpacing(0);
  // The shadow and the highlight colour: one engraved line.
  lines->addWidget(separator(this, QStringLiteral("lne_0"), 0x80000010u));
  lines->addWidget(separator(this, QStringLiteral("lne_1"), 0x80000014u));
  all->addLayout(lines);
  all->addSpacing(8);
  all->addLayout(bottom);
  // SetFixedSize holds the dialog at the layout's size hint, so the user cannot resize it.
  all->setSizeConstraint(QLayout::SetFixedSize);
  // Fills the memory label now, so it is not empty during the first kRefreshMs after show().
  refreshResources();
}

void AboutWindow::refreshResources() {
  const QString text = freeMemoryPercentText(figures_, 5) + u'\n' + freeMemoryText(figures_, 5);
  // Setting only changed text spares the label a repaint every two seconds while the figures stay
  // the same.
  if (resources_->text() != text) resources_->setText(text);
}

void AboutWindow::show(const OpenRequest&) {
  adjustSize();
  centerForm(this, 2);
  QDialog::show();
  refresh_.start();
}

void AboutWindow::raise(const OpenRequest&) {
  QDialog::raise();
  activateWindow();
}

CloseResult AboutWindow::requestClose(bool) {
  // The flag is ignored: the window always closes and never refuses.
  closeWindow();
  return CloseResult::Closed;
}

void AboutWindow::done(int result) {
  QDialog::done(result);
  closeWindow();
}

void AboutWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  closeWindow();
}

void AboutWindow::closeWindow() {
  refresh_.stop();
  hide();
  // The stop and the hide repeat harmlessly, but closed_ runs at most once for this object,
  // however many of done(), closeEvent() and requestClose() reach here.
  if (gone_) return;
  gone_ = true;
  closed_();
}

void AboutWindow::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // The program icon in a raised 3-D frame.
  QPainter p(this);
  const QPalette& pal = palette();
  const QRect frame(kIconFrame, kIconFrame, 35, 35);
  // The 32-pixel icon sits at (18, 18), two pixels inside the frame's top-left corner.
  p.drawImage(QRect(kIconFrame + 2, kIconFrame + 2, 32, 32), programIconImage(32));
  // The highlight colour on top and left and the shadow on bottom and right, the reverse of the
  // engraved line's order, make the frame look raised.
  p.setPen(colourFromStored(0x80000014u, pal));
  p.drawLine(frame.topLeft(), frame.topRight());
  p.drawLine(frame.topLeft(), frame.bottomLeft());
  p.setPen(colourFromStored(0x80000010u, pal));
  p.drawLine(frame.bottomLeft(), frame.bottomRight());
  p.drawLine(frame.topRight(), frame.bottomRight());
}

}  // namespace pegrl32
