#pragma once
// A help port that makes the real one at the first request, so that a bar
// that never shows help never builds the viewer's window at start-up.
//
// REQUIRES: the thread the made port needs (the GUI thread for the viewer).

#include <functional>
#include <memory>
#include <utility>

#include "launcher/platform/help.h"

namespace pegrl32 {

class OnDemandHelp : public HelpPort {
 public:
  // make is called once, at the first showContents or showContext; it must
  // not return null.
  explicit OnDemandHelp(std::function<std::unique_ptr<HelpPort>()> make) : make_(std::move(make)) {}

  void showContents() override { port().showContents(); }
  void showContext(int context) override { port().showContext(context); }
  // Nothing to close while nothing was shown.
  void close() override {
    if (made_) made_->close();
  }

  bool made() const { return made_ != nullptr; }

 private:
  HelpPort& port() {
    if (!made_) made_ = make_();
    return *made_;
  }

  std::function<std::unique_ptr<HelpPort>()> make_;
  std::unique_ptr<HelpPort> made_;
};

}  // namespace pegrl32
