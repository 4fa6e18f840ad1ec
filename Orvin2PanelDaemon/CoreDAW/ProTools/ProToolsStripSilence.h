// ProToolsStripSilence: strips silence from tracks through the workstation's Strip Silence window.
//
// The scripting interface has no command that strips silence, so the import and organize runs
// strip it here: one strip() call is one pass with one parameter set. It opens "Edit" ▸ "Strip
// Silence", sets the window's four sliders, selects each named track and its clips through the
// scripting client and presses the window's "Strip" button, closes the window, and compares the
// session's clips before and after to tell whether anything was cut. The caller groups its tracks by
// parameter set and runs one pass per distinct set, one after another; the routing pass calls
// closeIfOpen() first so that a window left open cannot cover the output pop-ups.
//
// It never cuts by a wrong rule: when any of the four sliders cannot be set to its value (a slider
// that does not move, reports no range, or a parameter that is not a finite number), no track is
// stripped in that pass.
//
// The verdict. The scripting clip list decides: more clips after, or more than 1 ms less clip
// source time, is a change. Hosts before 2025.6 answer that list empty (the client sends nothing),
// and so does a session whose tracks hold no clips; when the list is empty before and after, the
// tracks' clips as the Edit window shows them (the "AXLayoutItem"s of each stripped track's strip:
// title, left edge and width) decide instead, and the pass warns only when they did not change.
// When neither source shows any clip of the tracks before stripping, or a read fails, the pass gives
// no verdict.
//
// Failure behaviour: nothing throws to the caller, not even on cancellation (a scripting call that
// fails because the job was stopped counts as that step's failure); only a caller that already
// holds the workstation gate gets WorkstationGateReentry, a programming error. A pass returns at most one
// user-facing warning; a slider or a track that fails is logged and reported by its result.
//
// Threads: a plain value (copyable) over collaborators that must outlive it; one pass at a time.
// Each pass is one gesture sequence and takes the helper's workstation gate (when given) for it,
// from bringing the workstation to the front to closing the window; the scripting reads before
// and after run outside it (the rule is in WorkstationGate.h). closeIfOpen is a step: it runs
// under its caller's hold and takes nothing. A pass stopped while it waits for the gate strips
// nothing and returns no warning. Its own pauses go through the
// automator's Sleeper; a stopped job ends them at once and the step goes on, and every loop is
// bounded, so a stopped pass still ends.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "Orvin2PanelDaemon/CoreAutomation/WorkstationGate.h"
#include "Orvin2Shared/Models/Import/StripSilenceParams.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsStripSilence {
 public:
  static constexpr std::string_view kWindowTitle = "Strip Silence";
  static constexpr std::string_view kStripButton = "Strip";
  static constexpr std::string_view kInventoryLabel = "Strip Silence window";
  static constexpr int kSliderDepth = 6;
  static constexpr std::size_t kSliderCount = 4;
  static constexpr int kInventoryDepth = 4;
  static constexpr std::size_t kInventoryEntries = 60;
  static constexpr int kOpenLooks = 25;
  static constexpr int kCloseLooks = 12;
  static constexpr int kLookIntervalMs = 60;
  static constexpr int kSettleMs = 60;
  static constexpr int kAfterStripMs = 250;
  static constexpr int kMaxBurstActions = 4000;
  static constexpr int kClipItemDepth = 4;
  // Clip source time that must go before a pass counts as having cut something, in seconds.
  static constexpr double kRemovedSecondsThreshold = 0.001;

  // The warnings of a pass.
  static constexpr std::string_view kTrackListWarning = "Silence not stripped — Pro Tools didn't report its tracks";
  static constexpr std::string_view kNotInSessionWarning =
      "Silence not stripped — none of the tracks are in the session";
  static constexpr std::string_view kNotInFrontWarning = "Silence not stripped — Pro Tools wasn't in front";
  static constexpr std::string_view kWindowWarning =
      "Silence not stripped — Pro Tools' Strip Silence window didn't open";
  static constexpr std::string_view kSettingsWarning =
      "Silence not stripped — Pro Tools wouldn't take the strip settings (nothing was cut)";
  static constexpr std::string_view kUnchangedWarning = "Silence not stripped — Pro Tools' clips are unchanged";

  // One row of the window's sliders, top to bottom.
  struct SliderRow {
    std::string_view label;
    double lo;
    double hi;
  };
  static const std::vector<SliderRow>& sliderRows();

  // "Edit" ▸ "Strip Silence": opens the window, and closes it when pressed while it is open.
  static const std::vector<std::string>& menuPath();

  // The session's clip list in short: how many clips, and their total source length in seconds.
  struct ClipExtent {
    std::int64_t count = 0;
    double seconds = 0;
    friend bool operator==(const ClipExtent&, const ClipExtent&) = default;
  };

  // One clip as a track's strip in the Edit window shows it.
  struct ShownClip {
    std::string track;
    std::optional<std::string> title;
    std::optional<double> left;
    std::optional<double> width;
    friend bool operator==(const ShownClip&, const ShownClip&) = default;
  };

  // One track to strip and its parameter set.
  struct TrackParams {
    std::string track;
    StripSilenceParams params;
  };

  // The collaborators must outlive the value and its copies. Without a workstation gate (tests
  // that drive nothing else) a pass takes none.
  ProToolsStripSilence(std::shared_ptr<varda::protools::PTSLClient> ptsl, DAWWindowOps& windowOps,
                       AXUIAutomator& automator, WorkstationGate* workstationGate = nullptr);

  // One pass: strips every named track that is in the session with `params`. Returns the pass's
  // warning (at most one); empty when it went well or could not be judged. An empty list of names
  // touches nothing.
  std::vector<std::string> strip(const std::vector<std::string>& tracks, const StripSilenceParams& params,
                                 std::stop_token stop = {}) const;

  // The tracks grouped by equal parameter sets (in the order each set first appears), one pass per
  // set, one after another; the passes' warnings in order.
  std::vector<std::string> stripGrouped(const std::vector<TrackParams>& tracks, std::stop_token stop = {}) const;

  // Closes the Strip Silence window when one is open (the menu item toggles it), watching it go for
  // 12 looks 60 ms apart. Does nothing without such a window, and sends nothing when the
  // workstation does not come to the front.
  static void closeIfOpen(AXUIAutomator& automator, std::stop_token stop = {});

  // --- The pass's steps (public for tests) ----------------------------------------------------------

  // The clip list's extent; nothing when the session info or the clip list cannot be read.
  std::optional<ClipExtent> clipExtent(std::stop_token stop = {}) const;
  // The clips the Edit window shows on the strips of `tracks`, in track order, then in the strip's
  // order. A track without a strip shows none.
  std::vector<ShownClip> shownClips(const std::vector<std::string>& tracks, std::stop_token stop = {}) const;
  // The window, opened through the menu when it is not open yet; nothing when it does not appear.
  std::optional<AXUIElement> openWindow(std::stop_token stop = {}) const;
  // The open Strip Silence window, or nothing.
  std::optional<AXUIElement> stripSilenceWindow() const;
  // True when all four sliders were set (every slider is attempted even after one failed).
  bool applyParameters(const StripSilenceParams& params, const AXUIElement& window, std::stop_token stop = {}) const;
  // True when the slider ends within half a step of `fraction` (0 its minimum, 1 its maximum) of
  // its own range.
  bool setSlider(const AXUIElement& slider, double fraction, std::string_view label, std::stop_token stop = {}) const;
  // True once the window's "Strip" button was pressed for `track` (selected alone, all its clips
  // selected).
  bool stripTrack(const std::string& track, const AXUIElement& window, std::stop_token stop = {}) const;

 private:
  // Sleeps on the automator's clock; a stopped job ends the pause at once without throwing.
  static void pause(AXUIAutomator& automator, int milliseconds, std::stop_token stop);
  std::optional<std::string> judge(const std::optional<ClipExtent>& before, const std::optional<ClipExtent>& after,
                                   const std::optional<std::vector<ShownClip>>& shownBefore,
                                   const std::vector<std::string>& tracks, int stripped,
                                   std::stop_token stop) const;

  std::shared_ptr<varda::protools::PTSLClient> ptsl_;
  DAWWindowOps* windowOps_;
  AXUIAutomator* automator_;
  WorkstationGate* workstationGate_;
};

}  // namespace orvin2
