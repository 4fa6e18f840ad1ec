// ProToolsAX: the workstation's dialogs, and the readers of its channel strips, I/O Setup window
// and Color Palette selector.
//
// Dialog group. Every step that drives the workstation's menus or dialogs can be blocked by a
// dialog the workstation raised on its own (a missing-plug-in notice, the Session Notes prompt, a
// leftover confirmation). Callers clean up before and after their own steps, as a rule:
// dismissOrphanPopUpMenu, then dismissUnexpectedModal with the titles of the windows they drive
// themselves ("Bounce", "Strip Silence", "Scroll To Track", "I/O Setup"). The session opening
// names a dialog that keeps the workstation stuck with blockingModalDescription.
//
// A modal candidate is a window whose subrole is "AXDialog" or "AXSystemDialog", or whose role is
// "AXSheet" — except the system's window-sharing control (at most 160 × 60 points, every button
// marked "WindowSharingSessionButton") and a window that shows a progress indicator within 3
// levels (a loading or progress window is busy, not stuck: it closes by itself and must neither
// be named as a stuck dialog nor be cancelled).
//
// Readers. They locate and read only; pressing, choosing menu items and waiting belong to their
// callers (route discovery, routing, pan, presets, track order, the bounce and strip-silence
// drivers, the window operations). Two diagnostic writers put a strip or any subtree into one log
// line.
//
// The dismissals are steps of their caller's gesture sequence: they run under the caller's hold of
// the workstation gate and take nothing themselves.
//
// Every call reads the live tree; nothing is cached except three process-wide log-once flags.
// Unreadable attributes count as absent; nothing throws. Waits (150 ms after each Escape) go
// through the injected Sleeper and are not cancellable. Thread-safe: the flags are atomic.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Platform/Concurrency/Sleeper.h"

namespace orvin2 {

class AXQuery;
class KeyboardEvents;
class ProToolsAppIdentity;

class ProToolsAX {
 public:
  // A notice the workstation shows on its own, and the buttons that close it, best first. The
  // title is matched as a case-insensitive part of a window's title.
  struct AcknowledgementDialog {
    std::string title;
    std::vector<std::string> buttons;
  };

  // One row of an I/O Setup grid.
  struct IORouteRow {
    // The whole title of the row's name cell, its "Active." or "Inactive." included.
    std::string name;
    // The trimmed title of the row's second menu button (the channel mapping); absent when there
    // is none or it is blank.
    std::optional<std::string> mapping;
    friend bool operator==(const IORouteRow&, const IORouteRow&) = default;
  };

  static constexpr std::string_view kWindowSharingMark = "WindowSharingSessionButton";
  static constexpr double kWindowSharingMaxWidth = 160;
  static constexpr double kWindowSharingMaxHeight = 60;
  static constexpr std::size_t kMaxShallowButtons = 8;
  static constexpr int kShallowButtonDepth = 4;
  static constexpr int kDismissButtonDepth = 3;
  static constexpr int kProgressDepth = 3;
  static constexpr std::string_view kStripSectionTitle = "Audio IO";
  // The title prefixes of the windows the busy check passes over.
  static constexpr std::string_view kEditWindowPrefix = "Edit: ";
  static constexpr std::string_view kMixWindowPrefix = "Mix: ";
  static constexpr std::string_view kLeftPanIdentifier = "panl";
  static constexpr std::string_view kRightPanIdentifier = "panr";
  static constexpr std::string_view kPaletteSelectorIdentifier = "CPSl";
  static constexpr std::string_view kPaletteSelectorTitle = "ColorPaletteSelectorView";
  static constexpr std::size_t kMaxStripEntries = 60;

  static const std::vector<AcknowledgementDialog>& acknowledgementDialogs();
  // The labels that cancel an unknown dialog, best first: "Cancel", "No".
  static const std::vector<std::string>& genericDismissLabels();
  static const std::vector<std::string>& ioSetupMenuPath();       // "Setup" ▸ "I/O…"
  static const std::vector<std::string>& ioSetupMenuPathAscii();  // "Setup" ▸ "I/O..."
  static const std::vector<std::string>& tabRoles();
  static const std::vector<std::string>& gridRoles();

  // The collaborators must outlive this object.
  ProToolsAX(const AXQuery& query, ProToolsAppIdentity& identity, KeyboardEvents& keyboard,
             platform::Sleeper& sleeper);

  ProToolsAX(const ProToolsAX&) = delete;
  ProToolsAX& operator=(const ProToolsAX&) = delete;

  // The running workstation's bundle identifier (ProToolsAppIdentity::bundleIdentifier).
  std::string bundleIdentifier();
  // The running workstation's application element; absent when it does not run.
  std::optional<AXUIElement> application();

  // --- Dialogs ------------------------------------------------------------------------------------

  // Whether a modal candidate is up. Re-arms the window-sharing log line when no window-sharing
  // control is among the windows.
  bool hasBlockingModal(const AXUIElement& app);
  // The first modal candidate.
  std::optional<AXUIElement> blockingModal(const AXUIElement& app);
  // The title of the first modal candidate with a non-empty title.
  std::optional<std::string> blockingModalDescription(const AXUIElement& app);
  // Dismisses the first modal candidate it can (allowed titles, matched case-insensitively, are
  // left alone): the notice's own button, "Cancel"/"No", AXCancelButton, AXCloseButton, then
  // Escape to the workstation's process (as dismissOrphanPopUpMenu sends it) and 150 ms. True when
  // one window was dismissed.
  bool dismissUnexpectedModal(const AXUIElement& app, const std::vector<std::string>& allowedTitleSubstrings);
  // Closes every known notice (acknowledgementDialogs) with its button; the titles closed.
  std::vector<std::string> dismissAcknowledgementDialogs(const AXUIElement& app);
  // Closes the first untitled, button-less "AXDialog" window with at most two Escapes (to the
  // workstation's process when its pid reads), 150 ms apart. True when one closed.
  bool dismissOrphanPopUpMenu(const AXUIElement& app);
  // The button of `window` within 3 levels whose title is one of `labelPriority`, the best label
  // first.
  std::optional<AXUIElement> dismissButton(const AXUIElement& window, const std::vector<std::string>& labelPriority);
  // Whether `window` is the system's window-sharing control.
  bool isWindowSharingControl(const AXUIElement& window);
  // The focused window, else the first window.
  std::optional<AXUIElement> frontWindow(const AXUIElement& app);
  // Up to 8 button labels within 4 levels (title, else text value, else "?").
  std::vector<std::string> shallowButtonTitles(const AXUIElement& window);
  // Whether `window` itself or an element within 3 levels is an "AXProgressIndicator".
  static bool hasVisibleProgress(const AXUIElement& window, std::stop_token stop = {});
  // Whether the workstation is busy with an operation of its own (loading, importing, painting):
  // a window other than the Edit and Mix windows shows a progress indicator (hasVisibleProgress).
  // The Edit and Mix windows are never scanned: they are the large, always-open windows whose
  // controls tell nothing of an operation in progress. The helper's one busy check: the quiescence
  // wait and the session opening's "still loading" both ask it.
  bool isBusy(const AXUIElement& app, std::stop_token stop = {});

  // --- Readers -------------------------------------------------------------------------------------

  // The rows of an I/O Setup grid, in order; stops early (with the rows read so far) on `stop`.
  std::vector<IORouteRow> routeRows(const AXUIElement& table, std::stop_token stop = {});
  std::optional<AXUIElement> ioSetupTab(const AXUIElement& window, std::string_view title, int fallbackIndex);
  // Whether a tab shows as selected; absent when it shows no state.
  static std::optional<bool> isSelectedTab(const AXUIElement& tab);
  std::optional<AXUIElement> ioSetupTable(const AXUIElement& window);
  // The strip's "Audio IO" pop-ups, input first (by screen position when both are placed).
  std::vector<AXUIElement> routingPopUps(const AXUIElement& strip);
  std::optional<AXUIElement> outputPopUp(const AXUIElement& strip);
  std::optional<AXUIElement> trackNameControl(const AXUIElement& strip);
  // The pan slider of a mono strip; absent for a stereo strip ("panr" present).
  std::optional<AXUIElement> monoPanSlider(const AXUIElement& strip);
  // Whether a group title is a track strip's (TrackStripTitle, the one table of strip kinds).
  static bool isTrackGroup(const std::optional<std::string>& title);
  // The Color Palette window's "Apply to" selector.
  std::optional<AXUIElement> paletteApplyPopUp(const AXUIElement& window);

  // role'title'(subrole) actions=[...]
  static std::string describe(const AXUIElement& element);
  void logChannelStrip(const AXUIElement& strip, std::string_view track);
  void logChildInventory(const AXUIElement& element, std::string_view label, int depth, std::size_t maxEntries);

  // Whether `window` is a modal candidate by its subrole and role alone.
  static bool isModalCandidateKind(const AXUIElement& window);
  // "x,y" and "w×h" of a window for log lines ("?" when unreadable).
  static std::string positionText(const AXUIElement& element);
  static std::string sizeText(const AXUIElement& element);

 private:
  bool isBlockingCandidate(const AXUIElement& window);
  std::optional<AXUIElement> audioIOGroup(const AXUIElement& strip);
  std::optional<IORouteRow> routeRow(const AXUIElement& row, std::stop_token stop);
  void pressEscape(std::optional<pid_t> pid);

  const AXQuery& query_;
  ProToolsAppIdentity& identity_;
  KeyboardEvents& keyboard_;
  platform::Sleeper& sleeper_;
  std::atomic<bool> loggedWindowSharingControl_{false};
  std::atomic<bool> loggedPalettePopUpInventory_{false};
  std::atomic<bool> loggedPaletteSelectorSurface_{false};
};

}  // namespace orvin2
