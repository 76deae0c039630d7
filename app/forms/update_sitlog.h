#pragma once
// UpdateSITLOG: the form for one location. The location lists call it
// directly with the request in CallRequest: 1 adds the record the caller
// prepared in URL:, 2 changes the current record, 3 deletes it (after a
// confirmation, without opening the form). Adding is an ADD; changes and
// deletes go through referential integrity, which frames them in a
// transaction and reports another station's change. The answer in
// CallResponse is 1 when the record was added, changed or deleted, else 2.
//
// For a change or a delete the caller has read the record again under
// WATCH (the list's GetSelected). The category check leaves the chosen
// category in the thread's CAT: buffer.

#include "platform/windows/decl.h"

namespace sitlog {

// "UPDATESITLOG$QUICKWINDOW".
const windows::WindowDecl& UpdateSITLOGWindow();

// The controls of the form.
namespace update_sitlog_field {
inline constexpr int kSheet = 1;
inline constexpr int kLocationPrompt = 2;
inline constexpr int kLocation = 3;
inline constexpr int kDescription = 5;
inline constexpr int kCategory = 7;
inline constexpr int kRating = 9;
inline constexpr int kKeyword = 11;
inline constexpr int kSiteInfo = 13;
inline constexpr int kOk = 14;
inline constexpr int kCancel = 15;
inline constexpr int kGeneralTab = 16;
inline constexpr int kSiteInfoTab = 17;
}  // namespace update_sitlog_field

// The layout stamp of its control scaling and the controls that scale.
inline constexpr const char* kUpdateSITLOGLayoutStamp = "714334612808";
inline constexpr int kUpdateSITLOGScaledControls = 17;

void UpdateSITLOG();

}  // namespace sitlog
