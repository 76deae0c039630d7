#pragma once

#include <QWidget>

namespace pegrl32 {

class Bar;

// The move strip: a left press drags the bar through the window manager.
class MoveStrip : public QWidget {
 public:
  explicit MoveStrip(Bar* bar);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  Bar* bar_;
};

}  // namespace pegrl32
