#pragma once
// Where a text viewer finds its file: in the current folder first (a
// "readme.txt" there takes the place of the program's own), else in the
// "texts" folder beside the executable, where the build puts the texts
// written for this program.

#include <string>
#include <string_view>

namespace sitlog {

// The folder of the program's own texts: "<executable's folder>/texts"
// unless a test set another.
std::string ViewerTextsFolder();
// For tests: "" goes back to the executable's folder.
void SetViewerTextsFolder(std::string folder);

// The name to open for `name`: `name` itself when the current folder
// holds it or the texts folder does not, else its path in the texts
// folder.
std::string ViewerTextPath(std::string_view name);

}  // namespace sitlog
