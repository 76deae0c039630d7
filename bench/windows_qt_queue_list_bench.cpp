// A list over a whole queue fed 100 000 rows: the backend's append-fed view
// against a plain QTreeView over a QStandardItemModel, the same rows in the
// same run. Prints both times and their ratio.

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/windows/qt/list_views.h"

namespace {

constexpr int kRows = 100000;
constexpr int kChunk = 1000;  // rows per append, as a viewer's timer adds them

std::vector<std::string> Row(int i) {
  return {"line " + std::to_string(i) + " of the text file, as a viewer shows it"};
}

double TimeQueueList() {
  QElapsedTimer t;
  t.start();
  windows::qt::QueueListView list(
      1, [](windows::RawInput) {}, nullptr);
  list.resize(600, 400);
  list.show();
  for (int start = 0; start < kRows; start += kChunk) {
    windows::qt::RowsModel::Rows rows;
    for (int i = start; i < start + kChunk; ++i) rows.push_back(Row(i));
    list.AppendRows(std::move(rows));
    QApplication::processEvents();
  }
  list.tree()->scrollToBottom();
  QApplication::processEvents();
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

double TimePlainList() {
  QElapsedTimer t;
  t.start();
  QStandardItemModel model;
  QTreeView view;
  view.setModel(&model);
  view.setRootIsDecorated(false);
  view.setUniformRowHeights(true);
  view.resize(600, 400);
  view.show();
  for (int start = 0; start < kRows; start += kChunk) {
    for (int i = start; i < start + kChunk; ++i) {
      model.appendRow(new QStandardItem(QString::fromStdString(Row(i)[0])));
    }
    QApplication::processEvents();
  }
  view.scrollToBottom();
  QApplication::processEvents();
  return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const double queue = TimeQueueList();
  const double plain = TimePlainList();
  std::printf("queue list, %d rows appended in chunks of %d: %.1f ms\n", kRows, kChunk, queue);
  std::printf("plain QTreeView over QStandardItemModel, same rows: %.1f ms\n", plain);
  std::printf("ratio queue/plain: %.2f\n", plain > 0 ? queue / plain : 0.0);
  return 0;
}
