// FocusGatedSteps: one import or organize run's gate on its keyboard-driven steps.
//
// Once the workstation refuses the focus for one step, every later keyboard-driven step of the run
// is skipped and reported as not applied, instead of being typed into whatever holds the front.
// The runs gate their session-tempo, session-meter and track-height steps through one gate each.
// The gate never reopens within a run.
//
// Owned by one run and used from the run's thread; not thread-safe.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvin2 {

class FocusGatedSteps {
 public:
  // What one step reports.
  struct Result {
    enum class Kind { applied, focusRefused, failed };
    Kind kind = Kind::applied;
    // failed only.
    std::string reason;

    static Result applied() { return {}; }
    static Result focusRefused() { return {Kind::focusRefused, {}}; }
    static Result failed(std::string reason) { return {Kind::failed, std::move(reason)}; }
  };
  using Step = std::function<Result()>;

  static constexpr std::string_view kNotApplied = " not applied — ";
  static constexpr std::string_view kSkippedReason = "skipped — Pro Tools did not take the focus earlier in this run";
  static constexpr std::string_view kFocusRefusedReason = "Pro Tools did not come to the front";

  // Runs `step` named `name` unless the gate is closed, and records its outcome in warnings():
  // nothing when applied, "<name> not applied — <reason>" when it failed, and the focus text (and
  // the gate closes) when it did not get the workstation to the front.
  void run(std::string_view name, const Step& step);

  bool gateClosed() const { return gateClosed_; }
  const std::vector<std::string>& warnings() const { return warnings_; }
  std::vector<std::string> takeWarnings() { return std::move(warnings_); }

 private:
  std::vector<std::string> warnings_;
  bool gateClosed_ = false;
};

}  // namespace orvin2
