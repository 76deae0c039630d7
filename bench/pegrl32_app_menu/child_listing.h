#pragma once
// An application listing run in a child process of its own, so that each
// side starts without any cache or registration left by an earlier run.
// No Qt or GLib header here: either side's listing runs through it.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Listing {
  // (desktop-file id, name) of every entry shown.
  std::vector<std::pair<std::string, std::string>> apps;
  double seconds = 0;  // the listing alone, as measured inside the child
};

// Forks; the child runs `list` (which times itself) and hands its answer
// back through a pipe. nullopt when the fork, the pipe or the child fails.
std::optional<Listing> listInChild(const std::function<Listing()>& list);

}  // namespace bench
