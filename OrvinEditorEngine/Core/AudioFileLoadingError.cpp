/*
 * Composes the what() text once, at construction, from the failed step, status, file and reason;
 * kind, status and file are also kept as fields, the reason only inside the text.
 */
#include "OrvinEditorEngine/Core/AudioFileLoadingError.h"

#include <utility>

namespace orvin::editor {

namespace {

const char* failedStepText(AudioFileLoadingError::Kind kind) {
  switch (kind) {
    case AudioFileLoadingError::Kind::couldNotOpen:
      return "cannot be opened";
    case AudioFileLoadingError::Kind::couldNotReadFormat:
      return "has no readable audio format";
    case AudioFileLoadingError::Kind::couldNotSetClientFormat:
      return "cannot be read as floating-point samples";
    case AudioFileLoadingError::Kind::couldNotReadLength:
      return "has no believable length";
    case AudioFileLoadingError::Kind::readFailed:
      return "could not be read to its end";
  }
  // Reached only by a value outside the enumerators, since every case above returns.
  return "cannot be read";
}

std::string loadingFailureText(AudioFileLoadingError::Kind kind, std::int32_t status, const std::filesystem::path& file,
                               const std::string& reason) {
  std::string text = "\"" + file.string() + "\" " + failedStepText(kind) + " (status " + std::to_string(status) + ")";
  if (!reason.empty()) text += ": " + reason;
  return text;
}

}  // namespace

// The base is initialised first, so the text is built from `file` before std::move hands the path
// to file_.
AudioFileLoadingError::AudioFileLoadingError(Kind kind, std::int32_t status, std::filesystem::path file,
                                             const std::string& reason)
    : std::runtime_error(loadingFailureText(kind, status, file, reason)),
      kind_(kind),
      status_(status),
      file_(std::move(file)) {}

}  // namespace orvin::editor
