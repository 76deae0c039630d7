#pragma once
// A number in a bordered value label with spin arrows beside it, as the
// setup windows show their counts and sizes. The arrows step the number
// by the spin's range (stepSpin); at a bound it stays.
//
// REQUIRES: the GUI thread.

#include <QWidget>

class QLabel;

namespace pegrl32 {

class SpinArrows;

class ValueSpin : public QWidget {
  Q_OBJECT
 public:
  // index: the spin's number in the options dialog (its bounds and the
  // object names lblSpinLabel_<index> and spnSpinLabel_<index>).
  ValueSpin(int index, QWidget* parent);

  int value() const { return value_; }
  void setValue(int value);
  void setArrowsVisible(bool visible);
  QLabel* label() const { return label_; }
  SpinArrows* arrows() const { return arrows_; }

 signals:
  void valueChanged(int value);

 private:
  void step(bool up);

  int index_;
  int value_ = 0;
  QLabel* label_;
  SpinArrows* arrows_;
};

}  // namespace pegrl32
