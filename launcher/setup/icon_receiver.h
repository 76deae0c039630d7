#pragma once
// What the icon chooser hands its choice to: the button setup window.

#include <QString>

namespace pegrl32 {

class IconReceiver {
 public:
  IconReceiver() = default;
  IconReceiver(const IconReceiver&) = delete;
  IconReceiver& operator=(const IconReceiver&) = delete;
  virtual ~IconReceiver() = default;

  // Gives the selected button icon index of file and stores both.
  virtual void configIconChange(const QString& file, int index) = 0;
  // The Icon menu's Browse: the picture file dialog opens again.
  virtual void browseIcon() = 0;
};

}  // namespace pegrl32
