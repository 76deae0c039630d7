#pragma once
// A benchmark's work folder, made fresh for each run.

#include <string>

namespace bench {

// A folder made fresh under `parent` ("<parent>/<stem>.XXXXXX", the
// parent made when missing); its whole name, or "" when it could not be
// made.
std::string FreshFolder(const std::string& parent, const std::string& stem);

}  // namespace bench
