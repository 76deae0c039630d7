/*
 * Test double for the help port that appends each call, in order, to a list that tests compare
 * against the calls they expect.
 */
#pragma once
// A help port for tests that records every call.

#include <vector>

#include "launcher/platform/help.h"

namespace pegrl32::testkit {

class RecordingHelp : public HelpPort {
 public:
  struct Call {
    enum Kind { Contents, Context, Close } kind;
    // Only Context calls carry a number; the others store 0, so the defaulted equality compares
    // whole calls.
    int context = 0;
    friend bool operator==(const Call&, const Call&) = default;
  };

  void showContents() override { calls_.push_back({Call::Contents, 0}); }
  void showContext(int context) override { calls_.push_back({Call::Context, context}); }
  void close() override { calls_.push_back({Call::Close, 0}); }

  const std::vector<Call>& calls() const { return calls_; }

 private:
  std::vector<Call> calls_;
};

}  // namespace pegrl32::testkit
