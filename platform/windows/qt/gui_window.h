#pragma once
// One window of the model on the screen: a QMainWindow host (menu bar,
// tool bar, status bar) around a surface on which the controls are placed
// from their rectangles in dialog units. An MDI child's host sits in a
// QMdiSubWindow of the frame's QMdiArea; the frame's host holds the area.
//
// It shows what the model sends and reports what the user does as raw
// input; it never decides: the close box only asks, tabs and check marks
// change when the model says so.
// REQUIRES: GUI thread only.

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <map>
#include <memory>
#include <vector>

#include "platform/windows/backend.h"
#include "platform/windows/qt/dialog_units.h"
#include "platform/windows/qt/key_map.h"
#include "platform/windows/qt/window_host.h"

class QLabel;

namespace windows::qt {

// The mouse cursor shown for a window or control cursor.
Qt::CursorShape ShapeOf(Cursor c);

class GuiWindow final : public QObject {
  Q_OBJECT

 public:
  // `mdi`: the frame's area for an MDI child (nullptr: the child becomes a
  // window of its own).
  GuiWindow(WindowHost* host, WindowId id, int thread, const WindowDecl& decl, QMdiArea* mdi);
  ~GuiWindow() override;

  void Open(const WindowView& view, const std::vector<ControlView>& controls);
  void Update(const WindowView& view);
  void UpdateControl(const ControlView& view);
  void AppendRows(int field, std::vector<std::vector<std::string>> rows);
  void RemoveControl(int field);
  // The model closed the window: the widgets go.
  void Close();

  WindowId id() const { return id_; }
  int thread() const { return thread_; }
  const WindowDecl& decl() const { return decl_; }
  const WindowView& view() const { return view_; }
  const DialogUnits& units() const { return du_; }
  QMainWindow* host() const { return host_; }
  QMdiSubWindow* sub() const { return sub_; }
  QMdiArea* mdi_area() const { return area_; }  // the frame's own area
  QWidget* surface() const { return surface_; }
  // The outermost widget: the sub-window or the host.
  QWidget* outer() const;
  QWidget* widget(int field) const;
  QAction* action(int field) const;  // menu items
  QLabel* status_zone(int zone) const;
  QStatusBar* status_bar() const;
  // A frame asked to show maximized, until the window system's resize.
  bool awaits_size() const { return awaits_size_; }
  // The field whose widget is or holds `w`, 0 for none.
  int FieldOf(const QWidget* w) const;
  const ControlView* control(int field) const;

  // Input of this window to the model.
  void Send(RawInput in) const;
  // Shows a control's status-bar message (focus entered it).
  void ShowControlMessage(int field);
  // The model's geometry in pixels, corrected to fit; reports a correction.
  void ApplyGeometry();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Control {
    ControlView view;
    QPointer<QWidget> widget;
    QAction* tool_action = nullptr;
    bool edited = false;  // typed into since the model last showed it
  };

  void BuildMenus(QMenu* parent_menu, const std::vector<MenuDecl>& items);
  void BuildStatusBar();
  void ClearMenuMessage();
  QWidget* Create(const ControlView& v);
  void Apply(Control& c);
  void Place(Control& c);
  void SendAccept(int field, int keycode);
  void Restack();
  void ReportGeometry();
  // Tells the model that the window became the active one, or is no longer
  // it; the same state twice is told once.
  void ReportActivation(bool active);
  Geometry ShownGeometry() const;
  std::vector<QRect> Areas() const;
  int TitleHeight() const;
  // Whether the user may size the window: a frame always may.
  bool Resizable() const;
  int BarsHeight() const;
  void UpdateSheetTabs(int sheet);
  int BuddyOf(int prompt_field) const;

  // Field number of the control a widget shows, kept on the widget.
  static constexpr char kFieldProperty[] = "siteloftField";

  WindowHost* window_host_;
  const WindowId id_;
  const int thread_;
  const WindowDecl decl_;
  QFont font_;
  DialogUnits du_;
  WindowView view_;
  QPointer<QMainWindow> host_;
  QPointer<QMdiSubWindow> sub_;
  QPointer<QMdiArea> area_;
  QPointer<QMdiArea> parent_area_;
  QPointer<QObject> area_viewport_;  // the parent area's, watched for its resizes
  QWidget* surface_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  std::vector<QLabel*> zones_;
  std::map<int, QAction*> actions_;
  std::map<int, Control> controls_;
  bool opened_ = false;
  bool closing_ = false;
  bool applying_ = false;
  bool centred_ = false;  // at its centred place, not yet moved
  bool correction_reported_ = false;
  bool report_pending_ = false;
  bool awaits_size_ = false;  // frame: see awaits_size()
  bool active_reported_ = false;
  // Child: placed without the fit to its area while the frame awaited its
  // size; fitted at the area's next resize.
  bool fit_deferred_ = false;
  Geometry applied_;  // the model geometry last applied
  WindowState applied_state_ = WindowState::kNormal;
  int applied_focus_ = 0;
};

}  // namespace windows::qt
