// ProToolsWindowOps: the helper's one object of window and menu operations on the workstation,
// reached by every other subsystem through DAWWindowOps.
//
// It keeps what the operations share for the life of the helper: whether "Track Number" has been
// turned off this run, the main counter element, the track names whose missing output pop-up has
// been logged, and a cache of tracks' output pop-ups (an entry is dropped when its element stops
// answering, and all of them whenever the Edit window's layout may have changed). Its own
// operations are the ones the others build on: waiting until the workstation answers and settles,
// the Track Number and I/O views, and a track's strip groups and output pop-up. Scroll to Track,
// the Color Palette window and the Edit-window commands are small drivers of their own
// (ScrollToTrack, ColorPaletteDriver, EditWindowCommands) that it owns and forwards to.
//
// Every wait goes through the injected Sleeper and runs to its own limit (a stopped job only
// makes the tree searches find nothing). Thread-safe: the shared state is guarded by a mutex held
// only while it is read or written, never across a request or a wait.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAutomation/AXUIElement.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsAX.h"
#include "Orvin2Shared/ProTools/ProToolsPalette.h"

namespace orvin2 {

class AXUIAutomator;
class ColorPaletteDriver;
class EditWindowCommands;
class ScrollToTrack;

class ProToolsWindowOps final : public DAWWindowOps {
 public:
  // The responsiveness wait every caller uses.
  static constexpr int kResponsiveTimeoutMs = 15000;
  static constexpr int kResponsivePollMs = 500;
  static constexpr int kQuiescencePollMs = 500;
  static constexpr std::string_view kEditWindowPrefix = ProToolsAX::kEditWindowPrefix;
  static constexpr std::string_view kMixWindowPrefix = ProToolsAX::kMixWindowPrefix;
  static constexpr std::string_view kCheckMark = "\u2713";
  static constexpr int kTrackGroupDepth = 12;

  // What the operations read besides the user interface.
  struct Sources {
    // The palette configured in the helper's defaults (empty: the built-in one); read at each use.
    std::function<ProToolsPalette::Palette()> paletteCells;
    // The names of the session's tracks as the workstation reports them now; nothing when they
    // cannot be read. Deleting a track by its last-resort key is only trusted when this shows a
    // track gone.
    std::function<std::optional<std::vector<std::string>>()> trackNames;
  };

  static const std::vector<std::string>& indexViewMenuPath();  // "View" ▸ "Track Number"
  static const std::vector<std::string>& ioViewMenuPath();     // "View" ▸ "Edit Window Views" ▸ "I/O"

  // The automator must outlive this object.
  explicit ProToolsWindowOps(AXUIAutomator& automator, Sources sources = {});
  ~ProToolsWindowOps() override;

  ProToolsWindowOps(const ProToolsWindowOps&) = delete;
  ProToolsWindowOps& operator=(const ProToolsWindowOps&) = delete;

  AXUIAutomator& automator() const { return automator_; }
  const Sources& sources() const { return sources_; }

  // DAWWindowOps
  void disableIndexView() override;
  void setIOView() override;
  std::optional<AXUIElement> waitUntilResponsive(int timeoutMs, int pollMs) override;
  void awaitQuiescence(int timeoutMs, std::stop_token stop = {}) override;
  std::optional<AXUIElement> routingPopUp(std::string_view track, std::stop_token stop = {}) override;
  void primeRoutingPopUps(const std::vector<std::string>& tracks, std::stop_token stop = {}) override;
  std::optional<std::vector<AXUIElement>> trackGroupsByPriority(std::string_view track,
                                                                std::stop_token stop = {}) override;
  std::optional<std::string> mainCounterText(std::stop_token stop = {}) override;
  void goToTrack(std::string_view track, std::stop_token stop = {}) override;
  bool dismissScrollToTrackDialog() override;
  bool ensureEditWindowFrontmost() override;
  std::vector<AXUIElement> minimiseWindowsCovering(platform::ax::Point point) override;
  void restoreWindows(const std::vector<AXUIElement>& windows) override;
  bool scrollSelectedTrackIntoView(bool selectedTrackIsFirst) override;
  bool deleteSelectedTrack() override;
  bool closeColorPalette() override;
  bool colorSelection(int paletteRow, int paletteColumn, std::optional<PaletteApplyTarget> target,
                      std::stop_token stop = {}) override;
  bool colorSelectionNone(std::optional<PaletteApplyTarget> target, std::stop_token stop = {}) override;

  // Empties the output pop-up cache; called whenever the Edit window's layout may have changed.
  void invalidateRoutingPopUpCache();

  // The helper-run state, for tests and diagnostics.
  bool indexViewDisabledThisSession() const;
  std::size_t routingPopUpCacheSize() const;

  // A pause on the automator's clock that cancellation does not shorten.
  void pause(int milliseconds) const;

 private:
  // The groups of `candidates` that may be the strip of `track`, best first.
  static std::vector<AXUIElement> rankedTrackGroups(std::string_view track, const std::vector<AXUIElement>& candidates);
  // The output pop-up of the first of `groups` that has one, cached for `track`.
  std::optional<AXUIElement> cachePopUpOf(std::string_view track, const std::vector<AXUIElement>& groups);

  AXUIAutomator& automator_;
  Sources sources_;
  mutable std::mutex mutex_;
  bool indexViewDisabledThisSession_ = false;
  std::optional<AXUIElement> cachedMainCounter_;
  std::set<std::string, std::less<>> loggedMissingOutputPopUp_;
  std::map<std::string, AXUIElement, std::less<>> routingPopUpCache_;
  std::unique_ptr<ScrollToTrack> scrollToTrack_;
  std::unique_ptr<ColorPaletteDriver> colorPalette_;
  std::unique_ptr<EditWindowCommands> editWindow_;
};

}  // namespace orvin2
