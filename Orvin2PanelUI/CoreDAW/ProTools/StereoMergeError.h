// StereoMergeError: why a left and a right mono file could not be merged into one stereo file.
//
// StereoPairMerger throws it for halves it refuses (not both mono, different sample rates, empty),
// and ProToolsStereoCombine turns every other failure of a merge (a file that cannot be read or
// written) into one, so a failed merge always reads the same way in the log. It carries the same
// two texts as the helper's job-step error:
//   - localizedDescription(): the detail alone, a sentence for the user;
//   - description() and what(): the detail behind a prefix naming the case ("Invalid state: ...").
//
// A plain value, copyable; safe to read from any thread.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace orvin2 {

class StereoMergeError : public std::runtime_error {
 public:
  enum class Kind {
    invalidState,      // the halves are not what a merge needs
    automationFailed,  // reading or writing the audio failed
  };

  static constexpr std::string_view kInvalidStatePrefix = "Invalid state: ";
  static constexpr std::string_view kAutomationFailedPrefix = "Automation failed: ";

  StereoMergeError(Kind kind, std::string detail)
      : std::runtime_error(std::string(kind == Kind::invalidState ? kInvalidStatePrefix : kAutomationFailedPrefix) +
                           detail),
        kind_(kind),
        detail_(std::move(detail)) {}

  static StereoMergeError invalidState(std::string detail) { return {Kind::invalidState, std::move(detail)}; }
  static StereoMergeError automationFailed(std::string detail) { return {Kind::automationFailed, std::move(detail)}; }

  Kind kind() const { return kind_; }
  const std::string& localizedDescription() const { return detail_; }
  std::string description() const { return what(); }

 private:
  Kind kind_;
  std::string detail_;
};

}  // namespace orvin2
