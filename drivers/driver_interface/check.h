#pragma once
// A check for programming errors that stays in every build (unlike assert,
// which NDEBUG removes): a failed check prints the condition and aborts.

namespace di {

[[noreturn]] void CheckFailed(const char* condition, const char* file, int line);

}  // namespace di

#define DI_CHECK(condition)                              \
  do {                                                   \
    if (!(condition)) {                                  \
      ::di::CheckFailed(#condition, __FILE__, __LINE__); \
    }                                                    \
  } while (false)
