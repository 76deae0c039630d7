#pragma once
// The help port over a small window of our own that shows the bar's HTML
// help file (pegrl32.html beside the program). The file has one anchor per
// help context, named "ctx" + the number, and the anchor "contents".
//
// REQUIRES: the GUI thread.

#include <QSet>
#include <QString>
#include <QWidget>

#include "launcher/platform/help.h"

class QTextBrowser;

namespace pegrl32 {

// pegrl32.html in the program's folder.
QString defaultHelpFile();
// The anchor names (name= or id=) of an HTML text.
QSet<QString> htmlAnchors(const QString& html);
// The anchor of a help context.
QString contextAnchor(int context);

class HelpViewer : public QWidget, public HelpPort {
  Q_OBJECT

 public:
  explicit HelpViewer(QString helpFile = defaultHelpFile(), QWidget* parent = nullptr);

  void showContents() override;
  // An unknown context shows the contents.
  void showContext(int context) override;
  void close() override;

  // The anchor shown last ("" before anything was shown).
  const QString& currentAnchor() const { return anchor_; }

 private:
  void load();
  void showAnchor(const QString& anchor);

  QString file_;
  QTextBrowser* browser_ = nullptr;
  QSet<QString> anchors_;
  bool loaded_ = false;
  QString anchor_;
};

}  // namespace pegrl32
