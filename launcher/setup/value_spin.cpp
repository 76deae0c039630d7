/*
 * Shows a number in a sunken label with vertical spin arrows beside it, in a left-aligned row. An
 * arrow click goes to step, which asks stepSpin for the next value for this spin's index. Only
 * when the value actually moves does step show it and emit valueChanged. setValue updates the
 * label without emitting, so values set by code never come back as change signals.
 */
#include "launcher/setup/value_spin.h"

#include <QHBoxLayout>
#include <QLabel>

#include "launcher/bar/spin_arrows.h"
#include "launcher/setup/options_model.h"

namespace pegrl32 {
namespace {

// The value labels are one size larger than the other captions.
constexpr double kValueFontScale = 9.75 / 8.25;

}  // namespace

ValueSpin::ValueSpin(int index, QWidget* parent)
    : QWidget(parent), index_(index), label_(new QLabel(this)), arrows_(new SpinArrows(this)) {
  label_->setObjectName(QStringLiteral("lblSpinLabel_%1").arg(index));
  arrows_->setObjectName(QStringLiteral("spnSpinLabel_%1").arg(index));
  label_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label_->setAlignment(Qt::AlignCenter);
  QFont font = label_->font();
  font.setPointSizeF(font.pointSizeF() * kValueFontScale);
  label_->setFont(font);
  // The label and the arrows both get the text height plus 8 pixels, so the arrows match the
  // label's height.
  const int height = label_->fontMetrics().height() + 8;
  // Wide enough for five digits plus 12 pixels of padding.
  label_->setFixedSize(label_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12,
                       height);
  arrows_->setOrientation(Qt::Vertical);
  arrows_->setFixedSize(16, height);
  const QPalette pal = palette();
  arrows_->setColours(pal.color(QPalette::Shadow), pal.color(QPalette::Button),
                      pal.color(QPalette::Light), pal.color(QPalette::ButtonText));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  row->addWidget(label_);
  row->addWidget(arrows_);
  // The stretch keeps the label and arrows together at the left when the row is wider.
  row->addStretch(1);
  connect(arrows_, &SpinArrows::up, this, [this] { step(true); });
  connect(arrows_, &SpinArrows::down, this, [this] { step(false); });
}

void ValueSpin::setValue(int value) {
  value_ = value;
  label_->setText(QString::number(value));
  // repaint draws at once instead of waiting for the event loop, so the new number shows even
  // during a long handler.
  label_->repaint();
}

void ValueSpin::setArrowsVisible(bool visible) {
  // The arrows keep their place, so the label stays where it was.
  QSizePolicy policy = arrows_->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  arrows_->setSizePolicy(policy);
  arrows_->setVisible(visible);
}

void ValueSpin::step(bool up) {
  const int next = stepSpin(index_, value_, up);
  // At a bound stepSpin gives back the same value, so nothing is redrawn or emitted.
  if (next == value_) return;
  setValue(next);
  emit valueChanged(next);
}

}  // namespace pegrl32
