// LoadFailure: one file that could not be added to the editor, and why.
//
// The engine publishes the failures of each addition (and the last one alone as `loadError`) so
// the editor can tell the user which files did not arrive. A cancelled addition is not a failure.
// A plain value.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvin::editor {

struct LoadFailure {
  std::filesystem::path file;
  // A sentence naming the file and the cause, for the user and the log.
  std::string reason;

  friend bool operator==(const LoadFailure&, const LoadFailure&) = default;
};

// What an addition reports when it has finished: the files that failed, in the order their
// decodes finished. Empty when everything landed (or the addition was cancelled).
struct AdditionOutcome {
  std::vector<LoadFailure> failures;
};

}  // namespace orvin::editor
