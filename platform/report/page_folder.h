#pragma once
// The folder that holds a report's kept page files, one per page. It is
// removed with everything in it when the report closes, and, should the
// report never close, when its procedure thread ends or a halt unwinds it
// (the folder is held in a slot of the thread's context).
//
// REQUIRES: used on one thread; on a procedure thread under the run baton.

#include <string>

namespace report {

class PageFolder {
 public:
  PageFolder() = default;
  PageFolder(const PageFolder&) = delete;
  PageFolder& operator=(const PageFolder&) = delete;
  // Removes the folder when it still exists.
  ~PageFolder();

  // Makes a new folder of its own under the system's temporary folder.
  // Returns "" or why it could not.
  std::string Make();
  // Removes the folder and its files. Safe to call twice.
  void Remove();

  bool made() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // The whole name of page `number` (1-based) inside the folder.
  std::string PageName(int number) const;

 private:
  std::string path_;
};

}  // namespace report
