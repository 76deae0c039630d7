#pragma once
// An image control: its picture scaled to the control, or drawn at a size
// of its own and scrolled inside the control. A picture that a renderer
// knows (a report's kept page) is drawn by it at the size shown, so it
// stays sharp at every size; any other goes through PictureFor.
//
// REQUIRES: GUI thread.

#include <QImage>
#include <QScrollArea>
#include <QSize>
#include <functional>
#include <string>

namespace windows::qt {

// Draws the picture `name` at `size` pixels, or gives a null image when it
// does not know the name. Installed by the program; safe to call on the
// GUI thread.
using PictureRenderer = std::function<QImage(const std::string& name, QSize size)>;
void SetPictureRenderer(PictureRenderer renderer);

class ImageControl final : public QScrollArea {
  Q_OBJECT

 public:
  explicit ImageControl(QWidget* parent);

  // `drawn` empty: the picture fills the control. `fill`: 0xRRGGBB behind
  // the picture, or -1 for none.
  void Set(const std::string& name, QSize drawn, bool hscroll, bool vscroll, int fill);
  QSize sizeHint() const override;
  // Whether there is a picture to show (drawn or from a file).
  bool has_picture() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Canvas;
  void Resize();
  Canvas* canvas_;
  QSize drawn_;
  bool fit_width_ = false;
};

}  // namespace windows::qt
