#pragma once
// Controls that need more than a stock widget: the spin box, which leaves
// range checks to the model, and the sheet, a tab bar over a frame whose
// tabs switch only when the model says so.
// REQUIRES: GUI thread only.

#include <QAbstractSpinBox>
#include <QFrame>
#include <QTabBar>
#include <QWidget>

#include "platform/windows/qt/key_map.h"

namespace windows::qt {

// Typed text goes to the model as it is (the model refuses an
// out-of-range value); each arrow step goes as one spin step.
class SpinEntry final : public QAbstractSpinBox {
  Q_OBJECT

 public:
  SpinEntry(int field, InputSink sink, QWidget* parent);
  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;
  // Shows `text` unless it already shows it.
  void ShowText(const QString& text);

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

 private:
  const int field_;
  InputSink sink_;
};

class SheetTabBar final : public QTabBar {
  Q_OBJECT

 public:
  SheetTabBar(int field, InputSink sink, QWidget* parent);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Choose(int index);
  const int field_;
  InputSink sink_;
};

// A tab bar with the frame of its pages; the controls of the tabs stay
// children of the window's surface and are shown or hidden by the model.
class SheetWidget final : public QWidget {
  Q_OBJECT

 public:
  SheetWidget(int field, InputSink sink, QWidget* parent);
  SheetTabBar* tabs() const { return tabs_; }
  // Tab texts in order and the current one (1-based).
  void SetTabs(const QStringList& texts, int current);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  SheetTabBar* tabs_;
  QFrame* pane_;
};

}  // namespace windows::qt
