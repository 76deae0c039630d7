#pragma once
// The real bar as the options dialog sees it.

#include "launcher/setup/options_bar.h"

namespace pegrl32 {

class Bar;

class BarOptions : public OptionsBar {
 public:
  // bar must outlive this object.
  explicit BarOptions(Bar& bar) : bar_(bar) {}

  BarProperties properties() const override;
  void setProperties(const BarProperties& properties) override;
  int scrollerDelay() const override;
  void setScrollerDelay(int ms) override;
  int captionHeight() const override;
  void relayout(int previousLocation) override;

 private:
  Bar& bar_;
};

}  // namespace pegrl32
