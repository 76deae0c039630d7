/*
 * Shows a named picture in a scroll area. The inner Canvas paints an optional fill colour, then
 * either an image from a shared renderer at the widget's pixel size or a loaded pixmap stretched
 * to the widget. ImageControl switches the scroll bars on or off and sizes the canvas from the
 * drawn size the caller gives. Every canvas shares one renderer, which SetPictureRenderer sets.
 */
#include "platform/windows/qt/image_control.h"

#include <QPainter>
#include <QScrollBar>
#include <mutex>

#include "platform/windows/qt/assets.h"

namespace windows::qt {
namespace {

PictureRenderer& Renderer() {
  // Allocated once and never freed, so every canvas calls the same renderer.
  static auto* renderer = new PictureRenderer;  // GUI thread only
  return *renderer;
}

}  // namespace

void SetPictureRenderer(PictureRenderer renderer) { Renderer() = std::move(renderer); }

class ImageControl::Canvas final : public QWidget {
 public:
  explicit Canvas(QWidget* parent) : QWidget(parent) {}

  void Set(const std::string& name, int fill) {
    // The same name keeps the loaded pixmap and the cached rendering, so only the fill changes.
    if (name != name_) {
      name_ = name;
      picture_ = PictureFor(name);
      rendered_ = QImage();
    }
    fill_ = fill;
    update();
  }
  QSize Natural() const { return picture_.isNull() ? QSize() : picture_.size(); }
  bool HasPicture() const {
    // Asks the renderer for a 1×1 image just to learn whether it knows the name.
    return !picture_.isNull() || (Renderer() && !Renderer()(name_, QSize(1, 1)).isNull());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // A negative fill means no fill; any other value is read as a QRgb.
    if (fill_ >= 0) p.fillRect(rect(), QColor::fromRgb(static_cast<QRgb>(fill_)));
    if (name_.empty() || width() <= 0 || height() <= 0) return;
    const QSize pixels = size() * devicePixelRatioF();
    // Renders again only when the pixel size changes: a 100×50 widget at ratio 2 asks for 200×100.
    if (Renderer() && (rendered_.isNull() || rendered_.size() != pixels)) {
      rendered_ = Renderer()(name_, pixels);
      rendered_.setDevicePixelRatio(devicePixelRatioF());
    }
    if (!rendered_.isNull()) {
      p.drawImage(QPoint(0, 0), rendered_);
    } else if (!picture_.isNull()) {
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawPixmap(rect(), picture_);
    }
  }

 private:
  std::string name_;
  QPixmap picture_;
  QImage rendered_;  // the renderer's last image, at the size it was drawn
  int fill_ = -1;
};

ImageControl::ImageControl(QWidget* parent) : QScrollArea(parent), canvas_(new Canvas(this)) {
  setFrameShape(QFrame::NoFrame);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setWidget(canvas_);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
}

void ImageControl::Set(const std::string& name, QSize drawn, bool hscroll, bool vscroll, int fill) {
  canvas_->Set(name, fill);
  setHorizontalScrollBarPolicy(hscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(vscroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  drawn_ = drawn;
  // With no horizontal scroll bar, the canvas follows the control's width.
  fit_width_ = !hscroll;
  if (drawn.isEmpty()) {
    setWidgetResizable(true);
  } else {
    setWidgetResizable(false);
    Resize();
  }
}

void ImageControl::Resize() {
  if (drawn_.isEmpty()) return;
  if (fit_width_) {
    // Without a horizontal scroll bar the picture takes the control's
    // width, in proportion.
    const int width = std::max(viewport()->width(), 1);
    // For example, a 200-pixel viewport and a drawn size of 100×50 give a 200×100 canvas.
    canvas_->resize(width, std::max(1, width * drawn_.height() / std::max(drawn_.width(), 1)));
  } else {
    canvas_->resize(drawn_);
  }
}

void ImageControl::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // The base handler runs first so the viewport already has its new width.
  Resize();
}

bool ImageControl::has_picture() const { return canvas_->HasPicture(); }

QSize ImageControl::sizeHint() const {
  const QSize natural = canvas_->Natural();
  return natural.isEmpty() ? QScrollArea::sizeHint() : natural;
}

}  // namespace windows::qt
