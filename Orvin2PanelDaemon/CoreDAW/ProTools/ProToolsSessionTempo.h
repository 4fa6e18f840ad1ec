// ProToolsSessionTempo: sets a constant session tempo through the workstation's own dialog, for the
// import and organize runs.
//
// The scripting interface has no tempo command, so the step opens "Event" ▸ "Tempo Operations" ▸
// "Constant..." by accessibility, finds the dialog's tempo field by what it shows (a decimal number
// such as "120.0000"; isTempoFieldValue), clicks it, selects all, types the tempo as a whole number
// and presses Return, reads the field back, and presses Apply, then Escape. The tempo is used as a
// whole number only (roundedTempo: halves away from zero); that number is what is typed, logged
// and named in every reason.
//
// Nothing is applied unverified: when the field does not read the typed tempo after Return (or
// cannot be read), the dialog is closed without Apply and the step fails with the reading
// (mismatchReason).
//
// Keys and clicks go to whatever application is in front, so the workstation must be frontmost
// before every burst of input (the field's click and keys, and Apply with its Escape), not only at
// the start, and it is looked at again between the field's gestures (click, select all, typing,
// Return). When another application has taken the front, nothing more is sent, the dialog is closed
// by accessibility where it offers a way, and the step reports focus refused.
//
// The runs call it through their focus gate (FocusGatedSteps) under stepName(bpm). Results:
// applied; failed with a reason (the texts below); focus refused. Never throws on its own.
// Cancellation: a job stopped before the step starts (or while it waits for the workstation gate)
// ends it with platform::CancellationError and nothing is sent; once it has begun, its pauses are
// not cut and it runs to one of its ends.
//
// Threads: a plain value over the job's collaborators, made per job; one call at a time. The whole
// step, from bringing the workstation to the front to the closing Escape, is one gesture sequence
// and holds the workstation gate when the context has one. Pauses go through the automator's
// Sleeper.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Orvin2PanelDaemon/CoreAutomation/FocusGatedSteps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Platform/Accessibility/Geometry.h"

namespace orvin2 {

class ProToolsSessionTempo {
 public:
  static constexpr int kDialogLooks = 12;
  static constexpr int kLookIntervalMs = 50;
  static constexpr int kAfterClickMs = 50;
  static constexpr int kBeforeApplyMs = 60;
  static constexpr int kResponsiveTimeoutMs = 2000;
  static constexpr int kResponsivePollMs = 100;
  static constexpr int kFieldDepth = 6;
  static constexpr int kButtonDepth = 4;
  static constexpr std::string_view kApplyTitle = "Apply";
  // The largest tempo magnitude taken as a whole number; beyond it (or not a finite number) the
  // tempo is refused like a tempo of 0.
  static constexpr double kLargestTempo = 1e15;

  // The failure reasons.
  static constexpr std::string_view kNotTempoSuffix = " BPM is not a tempo";
  static constexpr std::string_view kNotReachableReason = "Pro Tools was not reachable";
  static constexpr std::string_view kMenuReason = "Event ▸ Tempo Operations ▸ Constant… could not be opened";
  static constexpr std::string_view kNoDialogReason = "the Tempo Operations dialog did not open";
  static constexpr std::string_view kNoFieldReason = "the tempo field was not found in the dialog";
  static constexpr std::string_view kNoApplyReason = "typed, but the dialog's Apply button was not found";

  // "Event" ▸ "Tempo Operations" ▸ "Constant..." (three full stops).
  static const std::vector<std::string>& menuPath();
  // The tempo as the whole number the step uses (119.5 → 120, 120.49 → 120, −0.5 → −1); nothing
  // when it is not a finite number or larger in magnitude than kLargestTempo.
  static std::optional<std::int64_t> roundedTempo(double bpm);
  // The tempo as the step shows it: the whole number, else the value as given ("nan").
  static std::string tempoText(double bpm);
  // The name the runs give the step: "Tempo 120 BPM".
  static std::string stepName(double bpm);
  // The failure reason of a tempo that is no tempo ("0 BPM is not a tempo"); nothing for a whole
  // number above 0.
  static std::optional<std::string> refusal(double bpm);
  // Whether a window title names the dialog: it contains "tempo", ignoring case. An untitled window
  // never does.
  static bool isTempoDialogTitle(const std::optional<std::string>& title);
  // Whether a text field's value is the tempo: trimmed, it holds a ".", no "|", and reads in full
  // as a number ("120.0000" is; "1|1|000" and "120" are not).
  static bool isTempoFieldValue(std::string_view value);
  // Whether a field's value reads as `tempo` once Return has committed it ("129.0000", "129").
  static bool readsAs(const std::optional<std::string>& value, std::int64_t tempo);
  // The reason of a field that does not read the typed tempo: "the Tempo Operations dialog's tempo
  // field reads 120.0000 after typing, not 129" ("?" when it cannot be read).
  static std::string mismatchReason(std::int64_t tempo, const std::optional<std::string>& value);

  explicit ProToolsSessionTempo(const ProToolsJobContext& context);

  // Sets the tempo `bpm`; see the top of this file.
  FocusGatedSteps::Result applySessionTempo(double bpm, std::stop_token stop = {}) const;

 private:
  FocusGatedSteps::Result drive(const AXUIElement& dialog, std::int64_t tempo) const;
  std::optional<AXUIElement> tempoDialog(const AXUIElement& app) const;
  std::optional<AXUIElement> tempoField(const AXUIElement& dialog) const;
  FocusGatedSteps::Result lostFront(const AXUIElement& dialog, std::int64_t tempo, std::string_view before) const;
  void pressEscapeInFront() const;
  void pause(int milliseconds) const;

  ProToolsJobContext context_;
};

}  // namespace orvin2
