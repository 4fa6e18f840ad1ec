// ScreenshotOnboarding: the walkthrough's screenshots need moments no scripted click reaches in a
// sensible time or at all: the hub's intro some seconds in, and what the end of a block leaves (the
// settings window's prompt to go on, the finale). When the screenshot harness sets kVariable, the
// screenshot bundle's panel (ScreenshotPanelExports.cpp) sets that up from outside the product:
//   "hub:<seconds>"   the graph runs on the ScreenshotClock; once the hub's intro plays, the clock
//                     runs ahead until the intro is that far in (or over: "hub:39" is its end) and
//                     the demo cursor, if it shows, has finished its demonstration, then the hub's
//                     view shows the text kHubAhead ("wait-for-text:" waits on it);
//   "finish:<block>"  once the panel shows Home, the block is walked to its end and finished, as the
//                     user's last step would: with the blocks the stored state already holds as
//                     done, that leaves the next block's prompt or the finale;
//   "finish-in-settings:<block>+<next>"  a settings block finished the same way once the settings
//                     window shows, walked as the first of a chain with <next> after it: that leaves
//                     the settings window's prompt to go on to <next> (it shows only there);
//   "step:<block>:<step id>@<view>"  once the view of that object name shows, the block is
//                     started at that step, which brings its screen, and the step holds there
//                     (it does not move on with its narration); where its demo cursor shows, the
//                     clock runs ahead until the cursor's demonstration is over, then the cursor
//                     shows the text kDemonstrationOver.
// Nothing happens without the variable.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvin2 {

class AppContainer;

class ScreenshotOnboarding final {
 public:
  static constexpr const char* kVariable = "ORVIN2_PANEL_SCREENSHOT_ONBOARDING";
  // What the hub's view shows as its text once its intro has been run ahead.
  static constexpr const char* kHubAhead = "intro run ahead";
  // What a step's demo cursor shows as its text once its demonstration has been run to its end.
  static constexpr const char* kDemonstrationOver = "demonstration over";

  struct Request {
    enum class Kind { hubTime, finishBlock, startAtStep };
    Kind kind;
    double seconds = 0;
    std::string blockID;
    // The view whose coming on screen finishes the block, and the blocks offered after it.
    std::string finishWhenShown;
    std::vector<std::string> chain;
    // The step a block starts at.
    std::string stepID;
  };

  // The variable's request; none when it is unset or reads as neither form.
  static std::optional<Request> requested();
  static std::optional<Request> parse(const std::string& text);

  // Sets `request` up on a new graph, before its views appear.
  static void prepare(AppContainer& container, const Request& request);
};

}  // namespace orvin2
