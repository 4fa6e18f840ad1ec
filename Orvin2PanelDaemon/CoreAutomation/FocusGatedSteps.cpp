/*
 * Runs named steps one at a time, turning failures into warnings and skipping every step after the
 * first refused focus.
 */
#include "Orvin2PanelDaemon/CoreAutomation/FocusGatedSteps.h"

#include "Orvin2Shared/CoreUtils/Log.h"

namespace orvin2 {

void FocusGatedSteps::run(std::string_view name, const Step& step) {
  const std::string prefix = std::string(name) + std::string(kNotApplied);
  if (gateClosed_) {
    warnings_.push_back(prefix + std::string(kSkippedReason));
    return;
  }
  const Result result = step();
  switch (result.kind) {
    case Result::Kind::applied:
      return;
    case Result::Kind::failed:
      warnings_.push_back(prefix + result.reason);
      return;
    case Result::Kind::focusRefused:
      // Only a refused focus closes the gate. A step that failed for another reason leaves it
      // open, so the next step still runs.
      gateClosed_ = true;
      warnings_.push_back(prefix + std::string(kFocusRefusedReason));
      Log::automation().error(
          "{}: Pro Tools refused the focus — every keyboard-driven step after this one is skipped, not attempted", name);
      return;
  }
}

}  // namespace orvin2
