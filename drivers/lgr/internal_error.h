#pragma once
// The engine's internal-error report, kept for states that only a defect in our
// own code can reach (damaged files give error `ErrInvalidDataFile` (36)
// instead). The default handler writes "Internal error : lgrbt line N" to
// stderr and ends the program; a test installs a handler that throws. A handler
// that returns still ends the program: the engine cannot go on from such a
// state.

#include <functional>

namespace lgr {

class LgrInternalErrors {
 public:
  using Handler = std::function<void(int number)>;

  // Replaces the handler; an empty one restores the default.
  void set_handler(Handler handler) { handler_ = std::move(handler); }
  [[noreturn]] void Report(int number) const;

 private:
  Handler handler_;
};

// The default: prints the report and aborts.
[[noreturn]] void LgrDefaultInternalError(int number);

}  // namespace lgr
