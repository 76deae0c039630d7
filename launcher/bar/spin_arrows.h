#pragma once
// Two auto-repeating arrow buttons side by side (horizontal) or stacked
// (vertical), drawn with a 3-D bevel in given colours: the bar's scroller,
// reused by the setup windows. The left or top arrow is "up".

#include <QColor>
#include <QWidget>

class QAbstractButton;

namespace pegrl32 {

class SpinArrows : public QWidget {
  Q_OBJECT
 public:
  explicit SpinArrows(QWidget* parent = nullptr);

  void setOrientation(Qt::Orientation orientation);
  Qt::Orientation orientation() const { return orientation_; }
  // Milliseconds from the press to the first repeat, and between repeats.
  void setRepeatDelay(int ms);
  int repeatDelay() const { return delay_; }
  void setColours(QColor shade, QColor back, QColor light, QColor fore);
  void setBevel(int width);
  int bevel() const { return bevel_; }

  QAbstractButton* upButton() const { return up_; }
  QAbstractButton* downButton() const { return down_; }

 signals:
  // At the press and at each repeat; modifiers as held at that moment.
  void up(Qt::KeyboardModifiers modifiers);
  void down(Qt::KeyboardModifiers modifiers);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutArrows();

  Qt::Orientation orientation_ = Qt::Horizontal;
  int delay_ = 250;
  int bevel_ = 1;
  QColor shade_ = Qt::darkGray, back_ = Qt::lightGray, light_ = Qt::white, fore_ = Qt::black;
  QAbstractButton* up_;
  QAbstractButton* down_;
};

}  // namespace pegrl32
