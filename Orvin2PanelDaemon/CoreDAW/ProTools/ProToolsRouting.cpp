/*
 * Routes one or more tracks to an output or bus by working the Edit window with mouse and
 * keyboard, then reading the tracks' output pop-ups back. setRoute checks the name, takes the
 * workstation gate, brings the first track into view, selects the group and clears covering
 * windows before applyRouting starts. applyRouting repeats the whole gesture (click, menu, search
 * window, typed name, pick) up to kMaxRetries times. Success is judged by verifyRoute's read-back,
 * not by the gesture having run, so many waits may time out without ending an attempt.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsRouting.h"

#include <chrono>
#include <exception>
#include <utility>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2PanelDaemon/CoreAutomation/AXUIAutomator.h"
#include "Orvin2PanelDaemon/CoreAutomation/InterfaceWait.h"
#include "Orvin2PanelDaemon/CoreAutomation/VisiblePart.h"
#include "Orvin2PanelDaemon/CoreDAW/DAWWindowOps.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Events/EventFlags.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Joined.h"
#include "Platform/Text/Normalization.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

using platform::joined;
using namespace axname;

namespace {

// Each budget bounds a wait for the state the next step needs (InterfaceWait), and is the pause the
// step took before it waited for that state: a workstation slower than the stand-in meets the same
// pacing as before.
constexpr int kRoutingPreparationSettleMs = 150;  // the Escape has closed what was open
constexpr int kRoutingStepMs = 100;               // the highlight has moved
// This count and the next are multiplied by kRoutingStepMs into one wait: 10 × 100 ms gives the
// menu up to 1 s, 12 × 100 ms gives the search window up to 1.2 s.
constexpr int kRoutingMenuChecks = 10;            // the menu opens: 10 × kRoutingStepMs
constexpr int kRoutingSearchWindowLooks = 12;     // "Search Outputs" opens: 12 × kRoutingStepMs
constexpr int kRoutingBeforeTypingMs = 150;       // its search field has the keyboard
constexpr int kRoutingAfterTypingMs = 200;        // the field shows what was typed
constexpr int kRoutingAfterPickMs = 200;          // the window is gone and the strips show the route
// A failed attempt waits this long before the next one, whatever the interface shows: the
// workstation may still be finishing what made the attempt fail (a menu closing, a window opening
// late), which the next attempt's preparation would otherwise meet half done.
constexpr int kRoutingFailedAttemptMs = 400;
constexpr int kRoutingFieldDepth = 4;
constexpr int kRoutingUpPresses = 10;
constexpr int kRoutingMenuDepth = 3;
constexpr int kRoutingEntryDepth = 12;
// Tolerance around a menu window's frame when deciding whether it belongs to the click.
constexpr double kRoutingMenuSlop = 4;
constexpr std::size_t kRoutingInventoryWindows = 6;
// Entries read "Name (Kind)". This mark both finds them among the window's elements and separates
// the name from the kind.
constexpr std::string_view kRoutingEntryMark = " (";
// What the user reads when the Edit window cannot show the track's output pop-up.
constexpr std::string_view kOutOfSightText =
    "' stays out of sight in the Edit window even when scrolled to the track — make the Edit window taller, "
    "then route again";
// A click with Shift and Option held applies the choice to every selected track, which is how one
// gesture routes the whole group.
constexpr platform::EventFlags kApplyToSelection = platform::ModifierFlag::shift | platform::ModifierFlag::option;

const char* matchName(ProToolsRouting::RouteValueMatch match) {
  switch (match) {
    case ProToolsRouting::RouteValueMatch::exact:
      return "exact";
    case ProToolsRouting::RouteValueMatch::canonical:
      return "canonical";
    case ProToolsRouting::RouteValueMatch::none:
      break;
  }
  return "none";
}

// Covers the C0 controls, DEL with the C1 controls, and the Unicode line and paragraph separators.
bool isControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

// The name of a Search Outputs entry: its title without the trailing " (Kind)"; nothing for a
// title of another shape.
std::optional<std::string_view> routingEntryName(std::string_view title) {
  if (!title.ends_with(')')) return std::nullopt;
  // Searched from the end so that a name with parentheses of its own stays whole: "Bus (old)
  // (Mono)" gives "Bus (old)". The result is a view into the title, so the title must outlive it.
  const std::size_t mark = title.rfind(kRoutingEntryMark);
  if (mark == std::string_view::npos) return std::nullopt;
  return title.substr(0, mark);
}

std::string pointText(platform::ax::Point point) {
  return "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
}

// The middle of the element's whole frame, even if part of it is scrolled out of view; pointInView
// handles that case. Absent when position or size cannot be read.
std::optional<platform::ax::Point> centreOf(const AXUIElement& element) {
  const std::optional<platform::ax::Point> position = element.position();
  const std::optional<platform::ax::Size> size = element.size();
  if (!position || !size) return std::nullopt;
  return platform::ax::Point{position->x + 0.5 * size->width, position->y + 0.5 * size->height};
}

}  // namespace

ProToolsRouting::ProToolsRouting(Dependencies dependencies)
    : automator_(dependencies.automator),
      windowOps_(dependencies.windowOps),
      selectTracks_(std::move(dependencies.selectTracks)),
      workstationGate_(dependencies.workstationGate) {}

bool ProToolsRouting::interfaceAtRest(AXUIAutomator& automator) {
  const std::optional<AXUIElement> app = automator.ax().application();
  // With no workstation running there is no menu or window that could be in the way, so this
  // counts as rest.
  if (!app) return true;
  if (openMenu(*app)) return false;
  if (automator.query().window(*app, kSearchOutputsTitle)) return false;
  return !automator.ax().isBusy(*app, {});
}

std::optional<AXUIElement> ProToolsRouting::openMenu(const AXUIElement& app) {
  for (const AXUIElement& child : app.children()) {
    const std::optional<std::string> role = child.role();
    // The menu bar is skipped because its items own menu elements even while nothing is open,
    // which would make every look report an open menu.
    if (role == kMenuBar) continue;
    if (role == kMenuRole) return child;
    if (std::optional<AXUIElement> menu = child.firstDescendant(
            kRoutingMenuDepth, [](const AXUIElement& element) { return element.role() == kMenuRole; })) {
      return menu;
    }
  }
  return std::nullopt;
}

void ProToolsRouting::pause(int milliseconds) const {
  try {
    // Given an empty stop token, so a stopped job does not shorten the pause; a cancellation
    // raised by the sleeper is dropped, and the caller just goes on.
    automator_.sleeper().sleepFor(std::chrono::milliseconds(milliseconds), {});
  } catch (const platform::CancellationError&) {
  }
}

// --- The rules -----------------------------------------------------------------------------------

std::string ProToolsRouting::canonicalRouteValue(std::string_view value) {
  const platform::CharacterSet& blanks = platform::CharacterSet::whitespaces();
  // Trimmed first so that a trailing " <" or " >" really is at the end, and again afterwards for
  // blanks that stood before it: " Bus 1 <" gives "Bus 1". NFC makes composed and decomposed
  // accents compare equal.
  std::string text = blanks.trim(value);
  if (text.ends_with(" <") || text.ends_with(" >")) text.resize(text.size() - 2);
  return blanks.trim(platform::Normalization::toNFC(text));
}

ProToolsRouting::RouteValueMatch ProToolsRouting::routeValueMatches(const std::optional<std::string>& current,
                                                                  std::string_view requested) {
  if (!current) return RouteValueMatch::none;
  // Compared untouched first, because the caller logs a match that needed canonicalising.
  if (*current == requested) return RouteValueMatch::exact;
  const std::string shown = canonicalRouteValue(*current);
  // A pop-up that shows nothing must not match, even if the requested name also canonicalises to
  // nothing. Otherwise "bus 1 >" against "Bus 1" is a canonical match.
  if (shown.empty()) return RouteValueMatch::none;
  return platform::CaseInsensitive::equal(shown, canonicalRouteValue(requested)) ? RouteValueMatch::canonical
                                                                                 : RouteValueMatch::none;
}

std::string ProToolsRouting::sanitizeToASCII(std::string_view text) {
  std::string ascii;
  // Characters beyond ASCII are dropped, not replaced. setRoute uses the result only as the text
  // to type; picking the entry and reading back compare the full name.
  for (const char32_t c : platform::Utf8::codePoints(text)) {
    if (c <= 0x7F) ascii.push_back(static_cast<char>(c));
  }
  return ascii;
}

std::optional<std::size_t> ProToolsRouting::routeEntryIndex(const std::vector<std::string>& entryTitles,
                                                            std::string_view rawRoute) {
  // The exact pass runs over the whole list before letter case is ignored, so an earlier near
  // match cannot win: for "Bus 1" among "bus 1 (Mono)" and "Bus 1 (Mono)" the index is 1. Titles
  // of another shape yield no name and match in neither pass.
  for (std::size_t i = 0; i < entryTitles.size(); ++i) {
    if (routingEntryName(entryTitles[i]) == rawRoute) return i;
  }
  for (std::size_t i = 0; i < entryTitles.size(); ++i) {
    const std::optional<std::string_view> name = routingEntryName(entryTitles[i]);
    if (name && platform::CaseInsensitive::equal(*name, rawRoute)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> ProToolsRouting::routeNameProblem(std::string_view routeName) {
  const std::vector<char32_t> points = platform::Utf8::codePoints(routeName);
  // The length is counted in code points, not bytes, so accented names are not cut short by their
  // encoding.
  if (points.size() > kMaxRouteNameLength) {
    return "The route name is too long to be an output or bus (" + std::to_string(points.size()) +
           " characters; at most " + std::to_string(kMaxRouteNameLength) + ")";
  }
  for (const char32_t c : points) {
    if (isControlCharacter(c)) return "The route name contains control characters, which no output or bus can have";
  }
  if (platform::CharacterSet::whitespaces().trim(routeName).empty()) return std::string("The route name is empty");
  return std::nullopt;
}

ProToolsRouting::Verification ProToolsRouting::verifyRoute(std::string_view route,
                                                          const std::vector<std::string>& trackNames,
                                                          std::stop_token stop) {
  Verification verification;
  // Without this return an empty list would leave notRouted empty and be reported below as an
  // exact match.
  if (trackNames.empty()) return verification;
  bool anyCanonical = false;
  windowOps_.primeRoutingPopUps(trackNames, stop);
  for (const std::string& track : trackNames) {
    const std::optional<AXUIElement> popUp = windowOps_.routingPopUp(track, stop);
    // A track whose pop-up cannot be found, or whose value cannot be read, counts as not routed,
    // so a failed reading never passes for success.
    const RouteValueMatch match = routeValueMatches(popUp ? popUp->stringValue() : std::nullopt, route);
    if (match == RouteValueMatch::none) verification.notRouted.push_back(track);
    anyCanonical = anyCanonical || match == RouteValueMatch::canonical;
  }
  // One match stands for the whole group, and the weaker one wins: two exact tracks and one
  // canonical give canonical. If any track fails, match keeps its initial value.
  if (verification.notRouted.empty()) {
    verification.match = anyCanonical ? RouteValueMatch::canonical : RouteValueMatch::exact;
  }
  return verification;
}

// --- The gesture ---------------------------------------------------------------------------------

void ProToolsRouting::setRoute(const std::vector<std::string>& trackNames, std::string_view routeName,
                               std::stop_token stop) {
  if (trackNames.empty()) throw CoreError::invalidState("trackNames cannot be empty");
  // Both argument checks come before the gate and the first gesture, so a bad call neither waits
  // nor touches the workstation.
  if (const std::optional<std::string> problem = routeNameProblem(routeName)) throw CoreError::invalidState(*problem);
  // Held until the function returns or throws, so the retries, the clean-up after a failure and
  // the restoring of windows all belong to one gesture sequence.
  std::optional<WorkstationGate::Ticket> workstation;
  if (workstationGate_) workstation = workstationGate_->acquire(stop);
  const std::string rawRoute(routeName);
  // Two forms of the name travel on: the typed one only narrows the search list, the raw one picks
  // the entry and is what the pop-ups must show.
  const std::string typedRoute = platform::CharacterSet::whitespaces().trim(sanitizeToASCII(routeName));
  const std::string& firstTrack = trackNames.front();

  windowOps_.disableIndexView();
  windowOps_.goToTrack(firstTrack, stop);
  // Every track's pop-up in one walk of the Edit window: the read-backs then come from the cache.
  windowOps_.primeRoutingPopUps(trackNames, stop);
  std::optional<AXUIElement> popUp = windowOps_.routingPopUp(firstTrack, stop);
  std::optional<platform::ax::Point> centre = popUp ? centreOf(*popUp) : std::nullopt;
  // The I/O view is switched on only if the pop-up has no readable place without it, and then the
  // pop-up is looked up once more.
  if (!centre) {
    windowOps_.setIOView();
    popUp = windowOps_.routingPopUp(firstTrack, stop);
    centre = popUp ? centreOf(*popUp) : std::nullopt;
  }
  if (!centre) throw CoreError::invalidState("Could not locate routing button for track '" + firstTrack + "'");
  // Prefers a point that is really visible. The call scrolls again if needed and throws if the
  // pop-up stays hidden; the plain centre remains only for a pop-up whose frame has become
  // unreadable.
  centre = pointInView(firstTrack, *popUp, stop).value_or(*centre);
  selectGroup(trackNames);
  // A window lying over the point would receive the click in place of the pop-up. The list has to
  // reach restoreWindows on both ways out, hence the call in the handler as well as after it.
  const std::vector<AXUIElement> minimised = windowOps_.minimiseWindowsCovering(*centre);
  try {
    applyRouting(*centre, typedRoute, rawRoute, trackNames, stop);
  } catch (...) {
    (void)windowOps_.dismissScrollToTrackDialog();
    // Leftover menus and dialogs are dismissed before the windows return, so the next request does
    // not meet a half-finished gesture. The original exception is then passed on.
    if (const std::optional<AXUIElement> app = automator_.ax().application()) {
      (void)automator_.ax().dismissOrphanPopUpMenu(*app);
      (void)automator_.ax().dismissUnexpectedModal(*app, {});
    }
    windowOps_.restoreWindows(minimised);
    throw;
  }
  windowOps_.restoreWindows(minimised);
}

void ProToolsRouting::selectGroup(const std::vector<std::string>& trackNames) {
  // One track needs no group, as setRoute has already gone to it. Without a selector the gesture
  // runs on whatever is selected, and the read-back still checks every track.
  if (trackNames.size() < 2 || !selectTracks_) return;
  try {
    selectTracks_(trackNames);
  } catch (const platform::CancellationError&) {
    // Caught ahead of the general handler so that a cancelled job ends here and is not logged as a
    // failed selection.
    throw;
  } catch (const std::exception& error) {
    // Other failures are tolerated because verifyRoute still checks every track: those the gesture
    // missed show up as not routed.
    Log::automation().notice("ProToolsRouting.selectTracks: PTSL multi-select failed, routing focused track only: {}",
                             error.what());
  }
}

void ProToolsRouting::prepareAttempt() {
  (void)windowOps_.dismissScrollToTrackDialog();
  // Stays empty when the application is not found; otherwise the Escape is addressed to that
  // process.
  std::optional<pid_t> pid;
  if (const std::optional<AXUIElement> app = automator_.ax().application()) {
    (void)automator_.ax().dismissOrphanPopUpMenu(*app);
    (void)automator_.ax().dismissUnexpectedModal(*app, {std::string(kSearchOutputsTitle), std::string(kScrollToTrackTitle)});
    pid = app->pid();
  }
  // Closes a menu that survived the dismissals above. The wait ends as soon as no menu is open,
  // and its outcome is ignored, so the attempt starts in either case.
  automator_.keyboard().press(platform::Key::escape, platform::ModifierFlag::none, pid);
  (void)InterfaceWait::until(automator_.sleeper(), kRoutingPreparationSettleMs, [&] {
    const std::optional<AXUIElement> app = automator_.ax().application();
    return !app || !openMenu(*app);
  });
}

std::optional<std::size_t> ProToolsRouting::highlightedMenuItem() {
  const std::optional<AXUIElement> app = automator_.ax().application();
  const std::optional<AXUIElement> menu = app ? openMenu(*app) : std::nullopt;
  if (!menu) return std::nullopt;
  std::size_t index = 0;
  for (const AXUIElement& child : menu->children()) {
    // Only menu items are counted, from zero, so children of another role do not shift the index.
    // With no menu or no highlight the result is absent, which equals neither 0 nor 1 in the
    // caller's waits.
    if (child.role() != kMenuItem) continue;
    if (child.boolAttribute(kSelected).value_or(false)) return index;
    ++index;
  }
  return std::nullopt;
}

bool ProToolsRouting::searchFieldShows(std::optional<std::string_view> text) {
  const std::optional<AXUIElement> app = automator_.ax().application();
  const std::optional<AXUIElement> window = app ? automator_.query().window(*app, kSearchOutputsTitle) : std::nullopt;
  if (!window) return false;
  const std::optional<AXUIElement> field = window->firstDescendant(
      kRoutingFieldDepth, [](const AXUIElement& element) { return element.role() == kTextField; });
  if (!field) return false;
  // Answers two questions: without a text, whether the field has the keyboard; with one, whether
  // it shows exactly that text.
  if (!text) return field->boolAttribute(kFocused).value_or(false);
  return field->stringValue() == *text;
}

void ProToolsRouting::applyRouting(platform::ax::Point fallbackPoint, const std::string& typedRoute,
                                   const std::string& rawRoute, const std::vector<std::string>& trackNames,
                                   std::stop_token stop) {
  const std::string& firstTrack = trackNames.front();
  // Lives outside the loop because a missing entry is forgiven once across all attempts, not once
  // per attempt.
  int notFound = 0;
  std::vector<std::string> notRouted;
  for (int attempt = 1;; ++attempt) {
    prepareAttempt();
    // Logs the reason and waits before the next attempt. It returns nothing, so `return
    // failed(...)` ends the attempt's lambda in one statement.
    const auto failed = [&](const std::string& line) {
      Log::automation().notice("{}", line);
      pause(kRoutingFailedAttemptMs);
    };
    bool succeeded = false;
    // The attempt is a lambda called on the spot: a return ends this attempt only, while an
    // exception leaves the whole loop.
    [&] {
      // Checked before each click, so tracks already routed are left alone and a route that took
      // effect late, after an earlier attempt gave up, counts as success.
      const Verification before = verifyRoute(rawRoute, trackNames, stop);
      if (before.match != RouteValueMatch::none) {
        Log::automation().notice("applyRouting: all {} track(s) already routed to '{}' ({}) — skipping attempt {}",
                                 trackNames.size(), rawRoute, matchName(before.match), attempt);
        succeeded = true;
        return;
      }
      const std::optional<AXUIElement> popUp = windowOps_.routingPopUp(firstTrack, stop);
      // Located afresh each time because the Edit window may have moved or scrolled since setRoute
      // measured it; that older point is only the fallback. pointInView throws when the pop-up
      // stays hidden, which ends all attempts at once.
      const std::optional<platform::ax::Point> live = popUp ? pointInView(firstTrack, *popUp, stop) : std::nullopt;
      const platform::ax::Point point = live.value_or(fallbackPoint);
      Log::automation().notice(
          "applyRouting: attempt {}/{} track='{}' → '{}'; click={} source={} frontWindow='{}' popUpValue='{}'", attempt,
          kMaxRetries, firstTrack, rawRoute, pointText(point), live ? "live-AX" : "caller-fallback", frontWindowTitle(),
          popUp ? popUp->stringValue().value_or("nil") : "nil");
      // The mouse click lands on whatever is at the point, so nothing is clicked unless the Edit
      // window is in front.
      if (!windowOps_.ensureEditWindowFrontmost()) {
        return failed("applyRouting: Edit window is not in front (attempt " + std::to_string(attempt) + "/" +
                      std::to_string(kMaxRetries) + ") — not clicking into another window");
      }
      platform::Sleeper& sleeper = automator_.sleeper();
      automator_.mouse().click(point, kApplyToSelection);
      const bool menuOpen =
          InterfaceWait::until(sleeper, kRoutingMenuChecks * kRoutingStepMs, [&] { return routingMenuIsOpen(point); });
      // Going on without a menu would send the arrow keys and Enter to the window behind it.
      if (!menuOpen) {
        return failed("applyRouting: routing menu did not open after Shift+Option-click (attempt " +
                      std::to_string(attempt) + "/" + std::to_string(kMaxRetries) +
                      ") — retrying without keystrokes; frontmost=" +
                      automator_.identity().frontmostBundleIdentifier().value_or("?") + " windows=[" + windowInventory() +
                      "]");
      }
      // The highlight at the first item, then at the second ("Search Outputs"), as the menu's items
      // show it.
      for (int press = 0; press < kRoutingUpPresses; ++press) automator_.keyboard().press(platform::Key::upArrow);
      (void)InterfaceWait::until(sleeper, kRoutingStepMs, [&] { return highlightedMenuItem() == 0; });
      // The waits around these keys only pace them: if the highlight cannot be read, the keys
      // still follow after 100 ms each. Whether the right item was chosen shows in the next check,
      // when the search window opens or does not.
      automator_.keyboard().press(platform::Key::downArrow);
      (void)InterfaceWait::until(sleeper, kRoutingStepMs, [&] { return highlightedMenuItem() == 1; });
      automator_.keyboard().press(platform::Key::keypadEnter);
      const bool searchOpen = InterfaceWait::until(sleeper, kRoutingSearchWindowLooks * kRoutingStepMs, [&] {
        const std::optional<AXUIElement> app = automator_.ax().application();
        return app && automator_.query().window(*app, kSearchOutputsTitle);
      });
      if (!searchOpen) {
        return failed("applyRouting: Search Outputs window did not open (attempt " + std::to_string(attempt) + "/" +
                      std::to_string(kMaxRetries) + ")");
      }
      (void)InterfaceWait::until(sleeper, kRoutingBeforeTypingMs, [&] { return searchFieldShows(std::nullopt); });
      automator_.keyboard().type(typedRoute);
      // The entries are read once the field shows the text, so they are the filtered ones the
      // workstation will apply the click to.
      (void)InterfaceWait::until(sleeper, kRoutingAfterTypingMs, [&] { return searchFieldShows(typedRoute); });
      const bool selected = performRouteSelection(rawRoute, stop);
      (void)InterfaceWait::until(sleeper, kRoutingAfterPickMs, [&] {
        const std::optional<AXUIElement> app = automator_.ax().application();
        if (app && automator_.query().window(*app, kSearchOutputsTitle)) return false;
        return verifyRoute(rawRoute, trackNames, stop).match != RouteValueMatch::none;
      });
      if (!selected) {
        // The first miss may come from a list that was not ready, so it falls through to the
        // read-back and normally to another attempt. A second miss, in whichever later attempt, is
        // taken as proof that the session has no such route, and the remaining attempts are
        // dropped.
        if (notFound > 0) {
          if (const std::optional<AXUIElement> app = automator_.ax().application()) {
            (void)automator_.ax().dismissUnexpectedModal(*app, {});
          }
          throw CoreError::invalidState("'" + rawRoute + "' is not an output or bus in this session");
        }
        notFound = 1;
      }
      // Read again because the wait above discards its outcome; this reading alone decides, even
      // when no entry was picked.
      const Verification after = verifyRoute(rawRoute, trackNames, stop);
      if (after.match == RouteValueMatch::exact) {
        succeeded = true;
        return;
      }
      // Accepted as success, but logged with the pop-up's own text so that the difference in
      // spelling can be traced.
      if (after.match == RouteValueMatch::canonical) {
        const std::optional<AXUIElement> shown = windowOps_.routingPopUp(firstTrack, stop);
        Log::automation().notice("applyRouting: '{}' verified against '{}' only after canonicalisation (pop-up reads '{}')",
                                 firstTrack, rawRoute, shown ? shown->stringValue().value_or("nil") : "nil");
        succeeded = true;
        return;
      }
      // Kept beyond the lambda for the final message, which therefore describes the latest attempt
      // that got as far as a read-back.
      notRouted = after.notRouted;
      return failed("Routing verification failed (attempt " + std::to_string(attempt) + "/" +
                    std::to_string(kMaxRetries) + ") — not routed: [" + joined(notRouted, " | ") + "]");
    }();
    if (succeeded) return;
    // The loop has no condition of its own; this throw is its end when no attempt succeeds.
    if (attempt == kMaxRetries) {
      std::string message =
          "Failed to set routing to '" + rawRoute + "' after " + std::to_string(kMaxRetries) + " attempts";
      // Tracks are named only when part of the group failed: with one of four left over the
      // message names it, with all four the list would add nothing.
      if (!notRouted.empty() && notRouted.size() < trackNames.size()) {
        message += " (still not routed: " + joined(notRouted, ", ") + ")";
      }
      throw CoreError::invalidState(message);
    }
  }
}

std::optional<platform::ax::Point> ProToolsRouting::pointInView(const std::string& track, const AXUIElement& popUp,
                                                                 std::stop_token stop) {
  // Uses the middle of the visible part, not of the whole frame, since a strip cut off by the
  // window's edge can have its centre outside the view.
  if (const std::optional<VisiblePart> shown = VisiblePart::of(popUp)) return shown->centre();
  // An unreadable frame is not the same as a hidden pop-up: the result is absent and the caller
  // uses its own point, without scrolling.
  if (!centreOf(popUp)) return std::nullopt;
  Log::automation().notice("applyRouting: the output pop-up of '{}' is out of sight — scrolling to the track again",
                           track);
  // Scrolls once only. The pop-up is looked up again afterwards, because its former position no
  // longer holds.
  windowOps_.goToTrack(track, stop);
  const std::optional<AXUIElement> again = windowOps_.routingPopUp(track, stop);
  if (const std::optional<VisiblePart> shown = again ? VisiblePart::of(*again) : std::nullopt) return shown->centre();
  throw CoreError::invalidState("The output pop-up of '" + track + std::string(kOutOfSightText));
}

bool ProToolsRouting::routingMenuIsOpen(platform::ax::Point near) {
  const std::optional<AXUIElement> app = automator_.ax().application();
  if (!app) return false;
  // The menu can appear as a menu element or as an untitled dialog window. The second form is
  // accepted only around the click, so that an unrelated dialog is not mistaken for it.
  if (openMenu(*app)) return true;
  for (const AXUIElement& window : automator_.query().windows(*app)) {
    if (window.subrole() != kDialog || !window.title().value_or("").empty()) continue;
    const std::optional<platform::ax::Point> position = window.position();
    const std::optional<platform::ax::Size> size = window.size();
    if (!position || !size) continue;
    // With a window at (200, 300), 150 wide and 400 high, the 4-point slop accepts x from 196 to
    // below 354 and y from 296 to below 704.
    if (near.x >= position->x - kRoutingMenuSlop && near.x < position->x + size->width + kRoutingMenuSlop &&
        near.y >= position->y - kRoutingMenuSlop && near.y < position->y + size->height + kRoutingMenuSlop) {
      return true;
    }
  }
  return false;
}

bool ProToolsRouting::performRouteSelection(const std::string& rawRoute, std::stop_token stop) {
  const std::optional<AXUIElement> app = automator_.ax().application();
  const std::optional<AXUIElement> window = app ? automator_.query().window(*app, kSearchOutputsTitle) : std::nullopt;
  if (!window) {
    Log::automation().error("performRouteSelection: no Search Outputs window for '{}'", rawRoute);
    return false;
  }
  std::vector<AXUIElement> entries;
  for (const AXUIElement& child : window->children()) {
    // One level less than kRoutingEntryDepth, because the walk starts at the window's children and
    // not at the window.
    std::vector<AXUIElement> found = child.descendants(
        kRoutingEntryDepth - 1, false,
        [](const AXUIElement& element) { return element.title().value_or("").find(kRoutingEntryMark) != std::string::npos; },
        stop);
    entries.insert(entries.end(), found.begin(), found.end());
  }
  // Built in step with `entries`, so an index into the titles is also the index of the element to
  // click.
  std::vector<std::string> titles;
  for (const AXUIElement& entry : entries) titles.push_back(entry.title().value_or(""));
  const std::optional<std::size_t> index = routeEntryIndex(titles, rawRoute);
  // An entry that was found but has no readable position is handled like a missing one, since
  // there is nowhere to click.
  const std::optional<platform::ax::Point> corner = index ? entries[*index].position() : std::nullopt;
  if (!corner) {
    Log::automation().error("performRouteSelection: route entry '{}' not found", rawRoute);
    return false;
  }
  // The position is the entry's top left corner. The click marks the entry and Return confirms it;
  // true means only that this was done, and the caller still verifies the route.
  automator_.mouse().click(*corner);
  automator_.keyboard().press(platform::Key::returnKey);
  return true;
}

std::string ProToolsRouting::frontWindowTitle() {
  const std::optional<AXUIElement> app = automator_.ax().application();
  // The result goes into the log line only, so each failure becomes a text and never stops the
  // attempt.
  if (!app) return "Pro Tools not running";
  const std::optional<AXUIElement> front = automator_.ax().frontWindow(*app);
  const std::optional<std::string> title = front ? front->title() : std::nullopt;
  return title.value_or("unreadable");
}

std::string ProToolsRouting::windowInventory() {
  const std::optional<AXUIElement> app = automator_.ax().application();
  if (!app) return "";
  std::vector<std::string> entries;
  for (const AXUIElement& window : automator_.query().windows(*app)) {
    // Limits the log line to the first six windows. Each is written as its title followed by its
    // subrole in angle brackets, or its role, or "?" when neither can be read.
    if (entries.size() == kRoutingInventoryWindows) break;
    const std::string kind = window.subrole().value_or(window.role().value_or("?"));
    entries.push_back(window.title().value_or("") + "<" + kind + ">");
  }
  return joined(entries, " | ");
}

}  // namespace orvin2
