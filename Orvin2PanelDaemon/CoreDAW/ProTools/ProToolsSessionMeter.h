// ProToolsSessionMeter: sets the session's meter (time signature) at bar 1 through the
// workstation's own dialog, for the import and organize runs.
//
// The scripting interface has no meter command, so the step opens "Event" ▸ "Time Operations" ▸
// "Change Meter..." by accessibility, finds the dialog's fields by their identifiers, types the
// start bar, the denominator and the numerator into them with synthetic clicks and keys (each field:
// click, select all, type, Return), reads the two meter fields back, and presses Apply, then Escape.
//
// Nothing is applied unverified: when the fields do not read the meter after typing, they are typed
// once more and read again; when they still differ (or one cannot be read) the dialog is closed
// without Apply and the step fails with the reading (mismatchReason).
//
// Keys and clicks go to whatever application is in front, so the workstation must be frontmost
// before every burst of input (each field's click and keys, and Apply with its Escape), not only at
// the start, and it is looked at again between a field's gestures (click, select all, typing,
// Return). When another application has taken the front, nothing more is sent, the dialog is closed
// by accessibility where it offers a way, and the step reports focus refused.
//
// The runs call it through their focus gate (FocusGatedSteps) under stepName(meter). Results:
// applied; failed with a reason (the texts below); focus refused. Never throws on its own.
// Cancellation: a job stopped before the step starts (or while it waits for the workstation gate)
// ends it with platform::CancellationError and nothing is sent; once it has begun, its pauses are
// not cut and it runs to one of its ends.
//
// Threads: a plain value over the job's collaborators, made per job; one call at a time. The whole
// step, from bringing the workstation to the front to the closing Escape, is one gesture sequence
// and holds the workstation gate when the context has one. The dialog's control inventory is logged
// once per process (a process-wide atomic flag). Pauses go through the automator's Sleeper.
#pragma once

#include <atomic>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Orvin2PanelDaemon/CoreAutomation/FocusGatedSteps.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2Shared/Models/Import/SessionMeter.h"
#include "Platform/Accessibility/Geometry.h"

namespace orvin2 {

class ProToolsSessionMeter {
 public:
  // The dialog's fields, by "AXIdentifier".
  static constexpr std::string_view kStartBarField = "stbr";
  static constexpr std::string_view kNumeratorField = "nmnu";
  static constexpr std::string_view kDenominatorField = "nmde";
  static constexpr std::string_view kExtentField = "actp";
  static constexpr std::string_view kStartBar = "1";

  static constexpr int kDialogLooks = 12;
  static constexpr int kLookIntervalMs = 50;
  static constexpr int kAfterDialogMs = 500;
  static constexpr int kAfterClickMs = 250;
  static constexpr int kAfterSelectAllMs = 100;
  static constexpr int kAfterTypingMs = 150;
  static constexpr int kAfterReturnMs = 600;
  static constexpr int kBeforeApplyMs = 60;
  static constexpr int kResponsiveTimeoutMs = 2000;
  static constexpr int kResponsivePollMs = 100;
  static constexpr int kFieldDepth = 6;
  static constexpr int kButtonDepth = 4;
  static constexpr int kInventoryDepth = 6;
  static constexpr double kLeftEdgeInset = 5;

  // The failure reasons.
  static constexpr std::string_view kNotTimeSignatureSuffix = " is not a time signature";
  static constexpr std::string_view kNotReachableReason = "Pro Tools was not reachable";
  static constexpr std::string_view kMenuReason = "Event ▸ Time Operations ▸ Change Meter… could not be opened";
  static constexpr std::string_view kNoDialogReason = "the Change Meter dialog did not open";
  static constexpr std::string_view kNoApplyReason = "typed, but the dialog's Apply button was not found";

  // "Event" ▸ "Time Operations" ▸ "Change Meter..." (three full stops).
  static const std::vector<std::string>& menuPath();
  // The name the runs give the step: "Meter 6/8".
  static std::string stepName(const SessionMeter& meter);
  // The failure reason of a meter that is no time signature ("0/4 is not a time signature");
  // nothing for a meter whose both numbers are positive.
  static std::optional<std::string> refusal(const SessionMeter& meter);
  // Whether a window title names the dialog: it contains "meter" or "time operations", ignoring
  // case. An untitled window never does.
  static bool isMeterDialogTitle(const std::optional<std::string>& title);
  // Whether an element is the dialog's confirming button: an "AXButton" titled exactly "Apply" or
  // "OK".
  static bool isApplyButton(const std::optional<std::string>& role, const std::optional<std::string>& title);
  // Where a field is clicked: its vertical middle, and across either a third of its width but at
  // most 5 points from its left edge (nearLeftEdge) or its middle.
  static platform::ax::Point clickPoint(platform::ax::Point position, platform::ax::Size size, bool nearLeftEdge);
  // What a meter field reads for the check: its value trimmed of white space.
  static std::string trimmedReading(std::string_view value);
  // The reason of fields that still do not read the meter: "the Change Meter dialog's fields read
  // 4/4 after typing, not 6/8" (a field that cannot be read shows "?").
  static std::string mismatchReason(const SessionMeter& meter, const std::optional<std::string>& numerator,
                                    const std::optional<std::string>& denominator);

  // One control of the inventory line, as read from the dialog.
  struct ControlReading {
    std::optional<std::string> role;
    std::optional<std::string> title;
    std::optional<std::string> description;
    std::optional<std::string> identifier;
    std::optional<std::string> value;
    std::optional<platform::ax::Point> position;
    std::optional<platform::ax::Size> size;
  };
  // "#0 role='AXTextField' title='' desc='' id='nmnu' value='4' pos=10,20 size=40x16": missing texts
  // empty, a missing (or not finite) position or size "?", numbers cut toward zero.
  static std::string describeControl(std::size_t index, const ControlReading& control);

  explicit ProToolsSessionMeter(const ProToolsJobContext& context);

  // Sets `meter`; see the top of this file.
  FocusGatedSteps::Result applySessionMeter(const SessionMeter& meter, std::stop_token stop = {}) const;

 private:
  struct Drive;
  enum class Entry { typed, fieldMissing, lostFront };

  FocusGatedSteps::Result drive(Drive& drive) const;
  std::optional<AXUIElement> meterDialog(const AXUIElement& app) const;
  Entry enter(Drive& drive, std::string_view text, std::string_view identifier, bool nearLeftEdge) const;
  // Whether both meter fields read the meter; their readings.
  bool fieldsMatch(const Drive& drive, std::optional<std::string>& numerator,
                   std::optional<std::string>& denominator) const;
  std::optional<AXUIElement> field(const AXUIElement& dialog, std::string_view identifier) const;
  std::string reading(const AXUIElement& dialog, std::string_view identifier) const;
  void logMeterDialogInventory(const AXUIElement& dialog) const;
  FocusGatedSteps::Result lostFront(const Drive& drive, std::string_view before) const;
  void pause(int milliseconds) const;

  ProToolsJobContext context_;
  static std::atomic<bool> loggedMeterDialogInventory_;
};

}  // namespace orvin2
