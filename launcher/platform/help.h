#pragma once
// The help port: the bar's help file shown by the platform's viewer.

namespace pegrl32 {

class HelpPort {
 public:
  HelpPort() = default;
  HelpPort(const HelpPort&) = delete;
  HelpPort& operator=(const HelpPort&) = delete;
  virtual ~HelpPort() = default;

  virtual void showContents() = 0;
  virtual void showContext(int context) = 0;
  virtual void close() = 0;
};

}  // namespace pegrl32
