// DAWWindowOps: the workstation's window and menu operations, as every subsystem that works in
// its windows reaches them.
//
// The helper holds exactly one implementation (ProToolsWindowOps), built by the composition root
// and handed to the automation of import and organize, routing, route discovery, pan, strip
// silence, the template matcher, preset recall, track order and track deletion; all of them reach
// the same instance and so share its caches.
//
// Operations that look through the workstation's windows take the job's stop token: a stopped
// token ends their tree searches early (they then find nothing); their waits run to their own
// limits. Only goToTrack throws (CoreError); everything else reports by its result and log lines.
// Any thread may call. The operations are steps of gesture sequences and never take the workstation
// gate: the driver whose sequence calls them holds it (the rule is in WorkstationGate.h), and a job
// step that calls one on its own takes it around that call.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Orvin2PanelDaemon/CoreAutomation/PaletteApplyTarget.h"
#include "Platform/Accessibility/Geometry.h"

namespace orvin2 {

class DAWWindowOps {
 public:
  virtual ~DAWWindowOps() = default;

  // "View" ▸ "Track Number" off, once per helper run.
  virtual void disableIndexView() = 0;
  // "View" ▸ "Edit Window Views" ▸ "I/O" on.
  virtual void setIOView() = 0;
  // The workstation's application element once its menu bar answers; nothing after `timeoutMs`
  // (or at once for a negative one). Probes every `pollMs`; a `pollMs` of 0 or less is refused
  // at once (nothing, logged).
  virtual std::optional<AXUIElement> waitUntilResponsive(int timeoutMs, int pollMs) = 0;
  // Returns once no window but the Edit and Mix windows shows a progress indicator (two quiet
  // scans in a row after a busy one), after `timeoutMs` (logged), or at once when the workstation
  // does not answer.
  virtual void awaitQuiescence(int timeoutMs, std::stop_token stop = {}) = 0;
  // The track's output pop-up in the Edit window's I/O section (cached while it answers).
  virtual std::optional<AXUIElement> routingPopUp(std::string_view track, std::stop_token stop = {}) = 0;
  // Finds the output pop-ups of the tracks not yet cached in one walk of the Edit window, so that
  // routingPopUp then answers each of them from the cache; nothing when it cannot.
  virtual void primeRoutingPopUps(const std::vector<std::string>& /*tracks*/, std::stop_token /*stop*/ = {}) {}
  // The track's candidate strip groups in the Edit window, best first; nothing when none fits.
  virtual std::optional<std::vector<AXUIElement>> trackGroupsByPriority(std::string_view track,
                                                                        std::stop_token stop = {}) = 0;
  // The main counter's text, or nothing.
  virtual std::optional<std::string> mainCounterText(std::stop_token stop = {}) = 0;
  // Brings `track` into view through "Track" ▸ "Scroll to Track…"; throws CoreError.
  virtual void goToTrack(std::string_view track, std::stop_token stop = {}) = 0;
  // Cancels a Scroll to Track dialog left open; true when a press on its Cancel or close button
  // succeeded.
  virtual bool dismissScrollToTrackDialog() = 0;
  // Whether a click in the Edit window may go ahead (its Edit window is in front, or which window
  // is in front cannot be told).
  virtual bool ensureEditWindowFrontmost() = 0;
  // Minimises every window but the Edit and Mix windows that covers `point`; those minimised.
  virtual std::vector<AXUIElement> minimiseWindowsCovering(platform::ax::Point point) = 0;
  virtual void restoreWindows(const std::vector<AXUIElement>& windows) = 0;
  // Control-; and Control-P (or the other way round) to scroll the selected track into view.
  virtual bool scrollSelectedTrackIntoView(bool selectedTrackIsFirst) = 0;
  // Deletes the selected track through "Track" ▸ "Delete"; true only when a track went.
  virtual bool deleteSelectedTrack() = 0;
  // True when no Color Palette window is open at the end.
  virtual bool closeColorPalette() = 0;
  // Colours the selection with the palette cell at `paletteRow`, `paletteColumn` (from 1).
  virtual bool colorSelection(int paletteRow, int paletteColumn, std::optional<PaletteApplyTarget> target,
                              std::stop_token stop = {}) = 0;
  // Removes the selection's colour with the palette's "None" control.
  virtual bool colorSelectionNone(std::optional<PaletteApplyTarget> target, std::stop_token stop = {}) = 0;

 protected:
  DAWWindowOps() = default;
  DAWWindowOps(const DAWWindowOps&) = default;
  DAWWindowOps& operator=(const DAWWindowOps&) = default;
};

}  // namespace orvin2
