#pragma once
// Posting the record-access layer's own error: a filter text that does not
// compile.

namespace di {
struct FileBlock;
}

namespace records {

// Posts di::ErrInvalidFilterExpression on the calling thread with `file`
// (may be null) as the error file.
void PostInvalidFilter(di::FileBlock* file);

}  // namespace records
