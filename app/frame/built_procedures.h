#pragma once
// The procedures this build has, entered in the table by which they call
// each other. Kept in app/frame, above every procedure it names.

#include "app/standard/procedure_table.h"

namespace sitlog {

ProcedureTable BuiltProcedures();

}  // namespace sitlog
