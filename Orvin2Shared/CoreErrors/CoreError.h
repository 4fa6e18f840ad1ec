// CoreError: the error the helper's job steps throw when a step cannot go on.
//
// Session handling, the accessibility layer, the import, organize and export runs, bounce, routing,
// ordering, templates and the classifier all throw it, with the case that fits and a detail text
// that names what failed and why. Two texts come out of it:
//   - localizedDescription(): the detail alone. This is what the panel shows (the router sends it
//     as a run's failure message), so it must read as a sentence for the user.
//   - description() and what(): the detail behind a prefix naming the case ("Invalid state: ...").
//     This is what logs print.
//
// A plain value, copyable; safe to read from any thread.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace orvin2 {

class CoreError : public std::runtime_error {
 public:
  enum class Kind {
    notImplemented,    // a path the helper does not support yet
    invalidState,      // what the step found is not what it needs to go on
    automationFailed,  // driving the workstation's user interface did not have the expected effect
  };

  static constexpr std::string_view kNotImplementedPrefix = "Not implemented yet: ";
  static constexpr std::string_view kInvalidStatePrefix = "Invalid state: ";
  static constexpr std::string_view kAutomationFailedPrefix = "Automation failed: ";

  CoreError(Kind kind, std::string detail);

  static CoreError notImplemented(std::string detail) { return {Kind::notImplemented, std::move(detail)}; }
  static CoreError invalidState(std::string detail) { return {Kind::invalidState, std::move(detail)}; }
  static CoreError automationFailed(std::string detail) { return {Kind::automationFailed, std::move(detail)}; }

  Kind kind() const { return kind_; }
  const std::string& detail() const { return detail_; }

  // The detail text alone, without the prefix (empty when the detail is).
  const std::string& localizedDescription() const { return detail_; }
  // The prefix of the case followed by the detail; the same text as what().
  std::string description() const { return what(); }

  // The prefix of `kind`, with its trailing blank.
  static std::string_view prefix(Kind kind);

  friend bool operator==(const CoreError& a, const CoreError& b) {
    return a.kind_ == b.kind_ && a.detail_ == b.detail_;
  }

 private:
  Kind kind_;
  std::string detail_;
};

}  // namespace orvin2
