#include "app/export/protected_targets.h"

#include <vector>

#include "app/data/files.h"
#include "app/data/settings.h"
#include "drivers/lgr/lgr_engine.h"
#include "drivers/lgr/table_name.h"
#include "os/file_layer.h"
#include "os/paths.h"
#include "platform/runtime/settings.h"

namespace sitlog {
namespace {

// The data files are the files declared with a fixed name (all LGR
// tables); the others take theirs from a variable the user sets.
std::vector<std::string> ProgramFiles() {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < kGlobalFileCount; ++i) {
    const records::NameSource& name = FileOf(static_cast<FileId>(i)).name();
    if (name.shared()) continue;
    std::string full;
    if (lgr::LgrExpandDiskName(name.fixed(), &full) == 0) paths.push_back(full);
  }
  paths.push_back(os::FullPath(lgr::LgrCurrentEngine().transactions().control_path));
  paths.push_back(runtime::SettingsFile(std::string(settings::kFileName)).Path());
  return paths;
}

}  // namespace

bool IsProgramFile(const std::string& path) {
  const std::string target = os::FullPath(path);
  if (target.empty()) return false;
  os::FileLayer* layer = os::CurrentFileLayer();
  os::FileId target_id;
  const bool identified = layer->Identify(target, &target_id) == 0;
  for (const std::string& own : ProgramFiles()) {
    if (own == target) return true;
    os::FileId own_id;
    if (identified && layer->Identify(own, &own_id) == 0 && own_id == target_id) return true;
  }
  return false;
}

}  // namespace sitlog
