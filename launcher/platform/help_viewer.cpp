/*
 * Implements the help port as a top-level Qt window: a text browser under Contents and Close
 * buttons. The HTML file is read once, on the first request to show anything, and its anchor names
 * are collected then. A context request checks that its anchor exists and otherwise scrolls to
 * "contents". Closing only hides the window, so the loaded text and anchor set stay for later
 * requests.
 */
#include "launcher/platform/help_viewer.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace pegrl32 {

QString defaultHelpFile() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/pegrl32.html");
}

QSet<QString> htmlAnchors(const QString& html) {
  // Any quoted name= or id= attribute counts, in any tag; single-quoted or unquoted values are not
  // found.
  static const QRegularExpression re(QStringLiteral("\\b(?:name|id)\\s*=\\s*\"([^\"]+)\""));
  QSet<QString> anchors;
  for (auto it = re.globalMatch(html); it.hasNext();) anchors.insert(it.next().captured(1));
  return anchors;
}

// For example, context 20000 gives "ctx20000".
QString contextAnchor(int context) { return QStringLiteral("ctx") + QString::number(context); }

HelpViewer::HelpViewer(QString helpFile, QWidget* parent)
    : QWidget(parent, Qt::Window), file_(std::move(helpFile)) {
  setObjectName(QStringLiteral("helpViewer"));
  setWindowTitle(QStringLiteral("Rookstep Help"));
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("helpText"));
  browser_->setOpenExternalLinks(true);
  auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
  contents->setObjectName(QStringLiteral("contents"));
  auto* closeButton = new QPushButton(QStringLiteral("C&lose"), this);
  closeButton->setObjectName(QStringLiteral("close"));
  connect(contents, &QPushButton::clicked, this, [this] { showContents(); });
  connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents);
  buttons->addWidget(closeButton);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(browser_);
  resize(520, 420);
}

void HelpViewer::load() {
  // The flag is set before the open attempt, so a missing file is tried only once; anchors_ then
  // stays empty and every context falls back to contents.
  if (loaded_) return;
  loaded_ = true;
  QFile f(file_);
  if (!f.open(QIODevice::ReadOnly)) {
    browser_->setPlainText(QStringLiteral("The help file %1 could not be read.").arg(file_));
    return;
  }
  const QString html = QString::fromUtf8(f.readAll());
  anchors_ = htmlAnchors(html);
  browser_->setHtml(html);
}

void HelpViewer::showAnchor(const QString& anchor) {
  load();
  // Recorded whether or not the browser actually has this anchor.
  anchor_ = anchor;
  show();
  raise();
  activateWindow();
  browser_->scrollToAnchor(anchor);
}

void HelpViewer::showContents() { showAnchor(QStringLiteral("contents")); }

void HelpViewer::showContext(int context) {
  // Loading first fills anchors_ before the lookup; the load inside showAnchor then returns at
  // once.
  load();
  const QString anchor = contextAnchor(context);
  showAnchor(anchors_.contains(anchor) ? anchor : QStringLiteral("contents"));
}

void HelpViewer::close() { hide(); }

}  // namespace pegrl32
