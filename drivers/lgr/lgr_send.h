#pragma once
// The SEND options of the LGR driver (other than "REGISTER", which the
// driver interface answers): "TCF=" sets the transaction control file of the
// engine's transaction set, shared by every table of the engine;
// "FULLBUILD" answers and sets the table's full-build option; "PNM=" answers
// the name of the file's next table after a given name. Anything else does
// nothing. SEND never fails.
// REQUIRES: one thread at a time.

#include <string>
#include <string_view>

#include "drivers/lgr/table_desc.h"

namespace lgr {

// Applies `text` (as the caller pushed it; cut at a NUL and without its
// trailing blanks) and returns the answer: the old value or an empty text.
std::string LgrSend(LgrTableDesc& table, std::string_view text);

}  // namespace lgr
