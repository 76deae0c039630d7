#pragma once
// A peer's input (a database filled beforehand, a generated file) made once
// and kept under the build folder, so that a later run spends its time
// measuring. The folder's name carries a fingerprint of what went into it:
// inputs made from other records get a folder of their own.

#include <cstdint>
#include <functional>
#include <string>

namespace bench {

// The folder "<parent>/kept_inputs/<name>-<fingerprint>", made by `make`
// the first time: `make` fills the folder it is given (an empty one beside
// the final place) and answers whether it succeeded; only then does the
// folder take its final name, so a run cut short leaves nothing half made.
// Answers the folder, or "" when it could not be made; *made tells whether
// this call made it (false: an earlier run's was found).
std::string KeptInput(const std::string& parent, const std::string& name, std::uint64_t fingerprint,
                      const std::function<bool(const std::string&)>& make, bool* made = nullptr);

}  // namespace bench
