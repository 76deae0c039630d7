#include "app/standard/procedure.h"

#include <exception>

#include "app/data/settings.h"
#include "app/standard/file_open_check.h"
#include "app/standard/window_position.h"
#include "drivers/driver_interface/check.h"
#include "platform/windows/events.h"
#include "platform/windows/modal.h"
#include "platform/windows/window_system.h"

namespace sitlog {

Procedure::Procedure(std::string name, std::initializer_list<const GlobalFile*> files)
    : name_(std::move(name)),
      files_(files),
      keeps_window_section_(KeepsWindowSection(name_)),
      uncaught_at_start_(std::uncaught_exceptions()) {
  LocalRequest = CallRequest();
  OriginalRequest = LocalRequest;
  LocalResponse = kResponseCancelled;
  CallRequest() = 0;
  CallResponse() = 0;
  if (windows::KeyCode() == windows::key::RightButton) windows::SetKeyCode(0);
}

Procedure::~Procedure() {
  // A halt (or any other unwinding) must not run the closing routine: no
  // application code runs after a halt, and the platform closes the
  // thread's windows and files itself.
  if (std::uncaught_exceptions() > uncaught_at_start_) return;
  CloseProcedure();
}

void Procedure::OpenFiles() {
  for (const GlobalFile* file : files_) {
    OpenFileForProcedure(*file, binds_);
    ++files_counted_;
  }
  files_opened_ = true;
}

windows::WindowModel& Procedure::DeclareWindow(windows::WindowDecl decl) {
  DI_CHECK(window_ == nullptr);
  window_ = std::make_unique<windows::WindowModel>(std::move(decl));
  return *window_;
}

windows::WindowModel& Procedure::DeclareWindow(const windows::WindowDecl* kept) {
  DI_CHECK(window_ == nullptr);
  window_ = std::make_unique<windows::WindowModel>(kept);
  return *window_;
}

void Procedure::OpenWindow() {
  DI_CHECK(window_ != nullptr);
  window_->Open();
  window_opened_ = true;
  if (keeps_window_section_) restored_position_ = RestoreWindowPosition(name_, *window_);
}

void Procedure::RememberListFormat(int field, std::string entry) {
  DI_CHECK(window_opened_);
  const std::string current = window_->GetText(field, windows::Prop::kFormat);
  // The model keeps the current format when the stored one does not parse;
  // the same text again would change nothing but redraw the rows.
  const std::string stored = settings::Read(name_, entry, current);
  if (stored != current) window_->SetText(field, windows::Prop::kFormat, stored);
  remembered_formats_.emplace_back(field, std::move(entry));
}

records::View& Procedure::AddView(const records::ViewDecl& decl) {
  views_.push_back(std::make_unique<records::View>(decl));
  return *views_.back();
}

void Procedure::TakeStandardEvent() {
  restored_position_.clear();  // the file may hold another place by now
  if (window_ == nullptr) return;
  windows::WindowModel& w = *window_;
  switch (w.Event()) {
    case windows::event::OpenWindow:
      if (!first_display_) {
        RedisplayWindow();
        first_display_ = true;
      }
      w.Select(1);
      break;
    case windows::event::GainFocus:
    case windows::event::Sized:
      ForceRefresh = true;
      RedisplayWindow();
      break;
    case windows::event::Rejected:
      windows::Beep();
      w.Display(w.Field());
      w.Select(w.Field());
      break;
    default:
      break;
  }
}

void Procedure::RedisplayWindow() {
  if (window_ == nullptr) return;
  if (window_->Get(0, windows::Prop::kAcceptAll) != 0) return;
  // What the redisplay changes (a list's thumb, then every control shown
  // again) reaches the screen as one change of each control.
  const windows::WindowModel::HeldUpdates held(*window_);
  if (before_redisplay_) before_redisplay_();
  window_->Display();
  ForceRefresh = false;
  first_display_ = true;
}

void Procedure::CloseProcedure() {
  if (closed_) return;
  closed_ = true;
  // Views first: a view must never outlive the file instance it reads.
  for (auto it = views_.rbegin(); it != views_.rend(); ++it) {
    if ((*it)->is_open()) (*it)->Close();
  }
  if (files_opened_ || files_counted_ != 0) {
    for (std::size_t i = 0; i < files_counted_; ++i) CloseFileForProcedure(*files_[i]);
    files_counted_ = 0;
  }
  if (window_opened_) {
    for (const auto& [field, entry] : remembered_formats_) {
      settings::Write(name_, entry, window_->GetText(field, windows::Prop::kFormat));
    }
    if (keeps_window_section_) SaveWindowPosition(name_, *window_);
    window_->Close();
  }
  CallResponse() = LocalResponse != 0 ? LocalResponse : kResponseCancelled;
}

std::int32_t CallProcedure(std::int32_t request, const std::function<void()>& procedure) {
  CallRequest() = request;
  procedure();
  return CallResponse();
}

}  // namespace sitlog
