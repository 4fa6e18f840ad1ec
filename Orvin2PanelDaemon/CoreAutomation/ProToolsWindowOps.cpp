/*
 * Finds windows, menu items and controls in the workstation's accessibility tree, acts on them,
 * and remembers some of the elements so that later calls need fewer tree walks. A lookup goes from
 * the application to its Edit window to the element wanted, and gives up with an empty result as
 * soon as one of these is missing. The pop-up lookups share one chain: collect groups, rank them
 * for a track, pick a pop-up and cache it, and the batch call fills the same cache that the single
 * lookup reads. Shared state is copied out under the lock and the elements are questioned after it
 * is released.
 */
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsWindowOps.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/ColorPaletteDriver.h"
#include "Orvin2PanelDaemon/CoreAutomation/EditWindowCommands.h"
#include "Orvin2PanelDaemon/CoreAutomation/ScrollToTrack.h"
#include "Orvin2Shared/CoreUtils/Log.h"

namespace orvin2 {

using namespace axname;

namespace {

// The trailing space is part of the title, because rankedTrackGroups compares the whole string.
// For track "Bass", a title "Bass - Audio Track" without that space would drop from the first rank
// to the third, which it reaches through kGroupSuffix.
constexpr std::string_view kAudioTrackSuffix = " - Audio Track ";
constexpr std::string_view kGroupSuffix = " - ";
constexpr std::string_view kMainCounterDescription = "Main Counter";
constexpr int kMainCounterDepth = 6;

}  // namespace

const std::vector<std::string>& ProToolsWindowOps::indexViewMenuPath() {
  static const std::vector<std::string> path = {"View", "Track Number"};
  return path;
}

const std::vector<std::string>& ProToolsWindowOps::ioViewMenuPath() {
  static const std::vector<std::string> path = {"View", "Edit Window Views", "I/O"};
  return path;
}

// The drivers receive *this while it is still being built. They are the last members declared, so
// the automator, the sources and the shared state already exist when their constructors run.
ProToolsWindowOps::ProToolsWindowOps(AXUIAutomator& automator, Sources sources)
    : automator_(automator),
      sources_(std::move(sources)),
      scrollToTrack_(std::make_unique<ScrollToTrack>(*this)),
      colorPalette_(std::make_unique<ColorPaletteDriver>(*this)),
      editWindow_(std::make_unique<EditWindowCommands>(*this)) {}

// Defined here because the header only forward-declares the three driver types, and unique_ptr
// needs them complete to destroy them.
ProToolsWindowOps::~ProToolsWindowOps() = default;

void ProToolsWindowOps::pause(int milliseconds) const {
  automator_.sleeper().sleepFor(std::chrono::milliseconds(milliseconds), {});
}

bool ProToolsWindowOps::indexViewDisabledThisSession() const {
  std::lock_guard lock(mutex_);
  return indexViewDisabledThisSession_;
}

std::size_t ProToolsWindowOps::routingPopUpCacheSize() const {
  std::lock_guard lock(mutex_);
  return routingPopUpCache_.size();
}

// Running is not enough: the application counts as responsive once it hands over its menu bar. At
// least one probe is made unless an argument is refused, so a time-out of 0 still finds a
// workstation that answers at once.
std::optional<AXUIElement> ProToolsWindowOps::waitUntilResponsive(int timeoutMs, int pollMs) {
  if (timeoutMs < 0) return std::nullopt;
  if (pollMs <= 0) {
    // Time would never add up to the time-out: against a workstation that does not answer the
    // wait would never end.
    Log::automation().error("waitUntilResponsive: refused a poll interval of {}ms", pollMs);
    return std::nullopt;
  }
  AXQuery& query = automator_.query();
  int elapsed = 0;
  for (;;) {
    // The list is read anew in each round, so an application that starts or restarts during the
    // wait is picked up under its current process id.
    const std::vector<platform::RunningApplication> running =
        query.workspace().runningApplications(automator_.identity().bundleIdentifier());
    if (!running.empty()) {
      const AXUIElement app = query.wrap(query.backend().appElement(running.front().pid));
      if (app.elementAttribute(kMenuBar)) return app;
    }
    pause(pollMs);
    elapsed += pollMs;
    // Only the pauses are counted, not the time the requests take. With 15000 and 500 the sum
    // reaches 15000 after the 30th pause, which is not above the limit, so a 31st probe follows
    // and the wait gives up at 15500.
    if (elapsed > timeoutMs) return std::nullopt;
  }
}

// The time-out covers only the busy polling; the wait for a responsive application comes first and
// has its own limit. Running out of time is logged but not reported to the caller, who carries on
// either way.
void ProToolsWindowOps::awaitQuiescence(int timeoutMs, std::stop_token stop) {
  const std::optional<AXUIElement> app = waitUntilResponsive(kResponsiveTimeoutMs, kResponsivePollMs);
  if (!app) return;
  int waited = 0;
  bool quiet = false;
  while (waited < timeoutMs) {
    const bool busy = automator_.ax().isBusy(*app, stop);
    if (!busy) {
      // An application that is idle at the first reading costs no pause. Once it has been seen
      // busy, two idle readings in a row are needed: busy at 0, idle at 500 and idle at 1000
      // returns at 1000, while a busy reading in between starts the count again.
      if (waited == 0) return;
      if (quiet) {
        Log::automation().debug("awaitQuiescence: settled after {}ms", waited);
        return;
      }
      quiet = true;
    } else {
      quiet = false;
    }
    pause(kQuiescencePollMs);
    waited += kQuiescencePollMs;
  }
  Log::automation().notice("awaitQuiescence: still busy after {}ms — proceeding", timeoutMs);
}

void ProToolsWindowOps::disableIndexView() {
  if (indexViewDisabledThisSession()) return;
  automator_.focus().activate();
  const std::optional<AXUIElement> app = waitUntilResponsive(kResponsiveTimeoutMs, kResponsivePollMs);
  if (!app) return;
  const std::optional<AXUIElement> item = automator_.query().menuItem(indexViewMenuPath(), *app);
  if (!item) {
    Log::automation().error("disableIndexView: 'Track Number' menu item not found");
    return;
  }
  // The mark tells whether the view is on, and a press flips it, so pressing without the mark
  // would turn the numbers on.
  if (item->menuItemMarkChar() == kCheckMark) {
    (void)item->press();
    invalidateRoutingPopUpCache();
  }
  std::lock_guard lock(mutex_);
  // Set also when the view was already off. The early returns above leave the flag unset, so a
  // call that found no application or no menu item is tried again next time.
  indexViewDisabledThisSession_ = true;
}

void ProToolsWindowOps::setIOView() {
  const std::optional<AXUIElement> app = waitUntilResponsive(kResponsiveTimeoutMs, kResponsivePollMs);
  if (!app) return;
  const std::optional<AXUIElement> item = automator_.query().menuItem(ioViewMenuPath(), *app);
  if (!item) {
    Log::automation().error("setIOView: 'I/O' menu item not found");
    return;
  }
  // Leaves before the front is touched: when the view is already on, the user's current
  // application keeps the front.
  if (item->menuItemMarkChar() == kCheckMark) return;
  const bool wasFrontmost = automator_.identity().isProToolsFrontmost();
  if (!wasFrontmost) automator_.focus().activate();
  const bool pressed = item->press();
  // Emptied whatever the press returned, since a stale pop-up costs more than another search.
  invalidateRoutingPopUpCache();
  Log::automation().notice("setIOView: I/O view was off — pressed={} (Pro Tools was {})", pressed ? 1 : 0,
                           wasFrontmost ? "already frontmost" : "activated for this");
}

void ProToolsWindowOps::invalidateRoutingPopUpCache() {
  std::lock_guard lock(mutex_);
  routingPopUpCache_.clear();
}

// The result is either empty or a list with at least one group, best match first. Nothing is
// cached here, so each call walks the Edit window again.
std::optional<std::vector<AXUIElement>> ProToolsWindowOps::trackGroupsByPriority(std::string_view track,
                                                                               std::stop_token stop) {
  const std::optional<AXUIElement> app = automator_.ax().application();
  if (!app) return std::nullopt;
  const std::optional<AXUIElement> editWindow = automator_.query().window(*app, kEditWindowPrefix);
  if (!editWindow) return std::nullopt;
  const std::vector<AXUIElement> candidates = editWindow->descendants(
      kTrackGroupDepth, false,
      [track](const AXUIElement& element) {
        // A coarse filter that accepts the name anywhere in the title: "Bass" also lets "Bass 2 -
        // Audio Track " through. rankedTrackGroups then drops what does not belong to the track.
        const AXUIElement::RoleAndTitle pair = element.roleAndTitle();
        return pair.role == kGroup && pair.title.value_or("").find(track) != std::string::npos;
      },
      stop);
  std::vector<AXUIElement> groups = rankedTrackGroups(track, candidates);
  if (groups.empty()) return std::nullopt;
  return groups;
}

// For track "Bass", "Bass - Audio Track " ranks 0, "Bass" ranks 1 and "Bass - Aux" ranks 2, while
// "Bass 2 - Audio Track " fits none of the three and is left out. Each candidate's title is read
// again here, and one that no longer has a title is skipped.
std::vector<AXUIElement> ProToolsWindowOps::rankedTrackGroups(std::string_view track,
                                                              const std::vector<AXUIElement>& candidates) {
  const std::string name(track);
  std::vector<std::pair<int, AXUIElement>> ranked;
  for (const AXUIElement& candidate : candidates) {
    const std::optional<std::string> title = candidate.title();
    if (!title) continue;
    if (*title == name + std::string(kAudioTrackSuffix)) {
      ranked.emplace_back(0, candidate);
    } else if (*title == name) {
      ranked.emplace_back(1, candidate);
    } else if (title->starts_with(name + std::string(kGroupSuffix))) {
      ranked.emplace_back(2, candidate);
    }
  }
  // The sort must be stable: groups of equal rank keep the order in which the tree search returned
  // them.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<AXUIElement> groups;
  for (auto& [rank, group] : ranked) groups.push_back(std::move(group));
  return groups;
}

// Groups are tried in the order given, so a lower-ranked group is used only when those before it
// have no routing pop-ups. An empty list of groups leaves the cache as it was.
std::optional<AXUIElement> ProToolsWindowOps::cachePopUpOf(std::string_view track,
                                                           const std::vector<AXUIElement>& groups) {
  for (const AXUIElement& group : groups) {
    const std::vector<AXUIElement> popUps = automator_.ax().routingPopUps(group);
    if (popUps.empty()) continue;
    // With two or more pop-ups the second one is the output; a single one is taken as it is.
    const AXUIElement chosen = popUps.size() >= 2 ? popUps[1] : popUps.front();
    // Locked only now, after routingPopUps has questioned the workstation.
    std::lock_guard lock(mutex_);
    routingPopUpCache_.insert_or_assign(std::string(track), chosen);
    return chosen;
  }
  return std::nullopt;
}

// Replaces one tree walk per track with a single walk for all of them. Tracks already cached and
// repeated names are left out first, so {"A", "A", "B"} with "B" cached leaves one name and no
// walk here.
void ProToolsWindowOps::primeRoutingPopUps(const std::vector<std::string>& tracks, std::stop_token stop) {
  std::vector<std::string> missing;
  {
    std::lock_guard lock(mutex_);
    for (const std::string& track : tracks) {
      if (!routingPopUpCache_.contains(track) &&
          std::find(missing.begin(), missing.end(), track) == missing.end()) {
        missing.push_back(track);
      }
    }
  }
  // For one track the search of its own is the same walk.
  if (missing.size() < 2) return;
  const std::optional<AXUIElement> app = automator_.ax().application();
  if (!app) return;
  const std::optional<AXUIElement> editWindow = automator_.query().window(*app, kEditWindowPrefix);
  if (!editWindow) return;
  const std::vector<AXUIElement> candidates = editWindow->descendants(
      kTrackGroupDepth, false,
      [&missing](const AXUIElement& element) {
        const AXUIElement::RoleAndTitle pair = element.roleAndTitle();
        if (pair.role != kGroup || !pair.title) return false;
        // One matching name is enough to keep a group, so the candidates are a mixture of all the
        // tracks; the ranking below sorts out the groups of each track.
        return std::any_of(missing.begin(), missing.end(),
                           [&](const std::string& track) { return pair.title->find(track) != std::string::npos; });
      },
      stop);
  // A track whose pop-up is not found here is left to routingPopUp, which searches and logs it.
  for (const std::string& track : missing) (void)cachePopUpOf(track, rankedTrackGroups(track, candidates));
}

std::optional<AXUIElement> ProToolsWindowOps::routingPopUp(std::string_view track, std::stop_token stop) {
  std::optional<AXUIElement> cached;
  {
    std::lock_guard lock(mutex_);
    if (const auto found = routingPopUpCache_.find(track); found != routingPopUpCache_.end()) cached = found->second;
  }
  if (cached) {
    // Reading the role is the test of life: an element that still answers is returned without a
    // search, and one that does not is dropped and looked up again.
    if (cached->role()) return cached;
    std::lock_guard lock(mutex_);
    // The lock was released while the element was questioned, so another thread may have stored a
    // fresh pop-up meanwhile. Comparing with the copy keeps that newer entry from being erased.
    if (const auto found = routingPopUpCache_.find(track); found != routingPopUpCache_.end() && found->second == *cached) {
      routingPopUpCache_.erase(found);
    }
  }
  const std::optional<std::vector<AXUIElement>> groups = trackGroupsByPriority(track, stop);
  if (!groups || groups->empty()) return std::nullopt;
  if (std::optional<AXUIElement> chosen = cachePopUpOf(track, *groups)) return chosen;
  bool firstTime = false;
  {
    std::lock_guard lock(mutex_);
    // insert reports true only for a name not yet in the set, which limits the error and the strip
    // dump to once per track in the life of this object.
    firstTime = loggedMissingOutputPopUp_.insert(std::string(track)).second;
  }
  if (firstTime) {
    Log::automation().error(
        "routingPopUp('{}'): the track group has no Audio IO output pop-up — skipping rather than clicking a control "
        "we did not identify",
        track);
    automator_.ax().logChannelStrip(groups->front(), track);
  }
  return std::nullopt;
}

// A cached counter that still gives its text is used without a walk, even for a stopped job, since
// the token only reaches the search.
std::optional<std::string> ProToolsWindowOps::mainCounterText(std::stop_token stop) {
  std::optional<AXUIElement> counter;
  {
    std::lock_guard lock(mutex_);
    counter = cachedMainCounter_;
  }
  if (counter) {
    if (std::optional<std::string> text = counter->stringValue()) return text;
  }
  const std::optional<AXUIElement> app = automator_.ax().application();
  if (!app) return std::nullopt;
  const std::optional<AXUIElement> editWindow = automator_.query().window(*app, kEditWindowPrefix);
  if (!editWindow) return std::nullopt;
  counter = editWindow->firstDescendant(
      kMainCounterDepth,
      [](const AXUIElement& element) {
        return element.role() == kStaticText && element.descriptionText() == kMainCounterDescription;
      },
      stop);
  {
    std::lock_guard lock(mutex_);
    // Stored even when the search found nothing, which removes the element that had stopped
    // answering; the next call searches again.
    cachedMainCounter_ = counter;
  }
  if (!counter) return std::nullopt;
  return counter->stringValue();
}

// This and the methods below pass straight through to the drivers, with results and exceptions
// unchanged. They must not hold mutex_ while doing so: ScrollToTrack calls back into
// invalidateRoutingPopUpCache, which takes the same non-recursive mutex.
void ProToolsWindowOps::goToTrack(std::string_view track, std::stop_token stop) { scrollToTrack_->goToTrack(track, stop); }

bool ProToolsWindowOps::dismissScrollToTrackDialog() {
  return scrollToTrack_->dismissScrollToTrackDialog();
}

bool ProToolsWindowOps::ensureEditWindowFrontmost() { return editWindow_->ensureEditWindowFrontmost(); }

std::vector<AXUIElement> ProToolsWindowOps::minimiseWindowsCovering(platform::ax::Point point) {
  return editWindow_->minimiseWindowsCovering(point);
}

void ProToolsWindowOps::restoreWindows(const std::vector<AXUIElement>& windows) { editWindow_->restoreWindows(windows); }

bool ProToolsWindowOps::scrollSelectedTrackIntoView(bool selectedTrackIsFirst) {
  return editWindow_->scrollSelectedTrackIntoView(selectedTrackIsFirst);
}

bool ProToolsWindowOps::deleteSelectedTrack() { return editWindow_->deleteSelectedTrack(); }

bool ProToolsWindowOps::closeColorPalette() { return colorPalette_->closeColorPalette(); }

bool ProToolsWindowOps::colorSelection(int paletteRow, int paletteColumn, std::optional<PaletteApplyTarget> target,
                                       std::stop_token stop) {
  return colorPalette_->colorSelection(paletteRow, paletteColumn, target, stop);
}

bool ProToolsWindowOps::colorSelectionNone(std::optional<PaletteApplyTarget> target, std::stop_token stop) {
  return colorPalette_->colorSelectionNone(target, stop);
}

}  // namespace orvin2
