/*
 * Picks a 'Move to' destination in the workstation's track menu with the keyboard alone, once the
 * caller has had that menu opened. The resolution half turns a wanted name into an index among the
 * submenu's usable entries and a distance into arrow presses; it sends no keys. The driving half
 * waits for the menu window, opens the submenu, walks the highlight to that index, reads it back
 * where it can, and presses Return. The entry list is read once and shared by all rounds of a
 * walk, so target and highlight are counted in the same numbering. A frontmost check precedes each
 * burst of keys.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsMoveToMenu.h"

#include <string>
#include <utility>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsPopUpMenus.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Events/EventFlags.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

namespace {

constexpr std::string_view kMoveToSelectedChildren = "AXSelectedChildren";
constexpr std::string_view kMoveToEnabled = "AXEnabled";
constexpr std::string_view kMoveToWindowRole = "AXWindow";
// The driving half works for the track order's gesture alone.
constexpr std::string_view kMoveToDrivePrefix = ProToolsPopUpMenus::kReorderLogPrefix;

// UTF-8 continuation bytes have the form 10xxxxxx, so masking the top two bits leaves 0x80 for
// them alone; a lead byte such as 0xC3 leaves 0xC0.
bool moveToIsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Whether `entry` ends with `name` (ignoring case) right after a character that is neither a
// letter nor a number, the match not starting at the entry's first character.
bool moveToEndsWithNameAfterSeparator(const std::string& entry, const std::string& name) {
  // Starting at 1 keeps at least one character before the split, so before.back() below has
  // something to read. With the name 'drums', 'Mix/Drums' matches at split 4 because '/' precedes
  // it, while 'Kickdrums' fails because 'k' does.
  for (std::size_t split = 1; split < entry.size(); ++split) {
    // A split inside a multi-byte character would cut it in two and leave both halves invalid
    // UTF-8.
    if (moveToIsContinuationByte(entry[split])) continue;
    const std::string_view tail = std::string_view(entry).substr(split);
    if (!platform::CaseInsensitive::equal(tail, name)) continue;
    const std::vector<char32_t> before = platform::Utf8::codePoints(std::string_view(entry).substr(0, split));
    const char32_t previous = before.back();
    // A letter or number here means the name is only the end of a longer word, so the search goes
    // on.
    if (!platform::CharacterProperties::isLetter(previous) && !platform::CharacterProperties::isNumber(previous)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Only the addresses are kept, so both collaborators must outlive this object.
ProToolsMoveToMenu::ProToolsMoveToMenu(DAWWindowOps& windowOps, AXUIAutomator& automator)
    : windowOps_(&windowOps), automator_(&automator) {}

// --- Resolution ------------------------------------------------------------------------------------

std::optional<std::size_t> ProToolsMoveToMenu::menuEntryIndex(std::string_view wanted,
                                                              const std::vector<std::string>& entries) {
  // Three passes run from strict to loose, each over the whole list before the next begins, so an
  // exact match further down beats an earlier one that differs in case: 'Drums' in {'drums',
  // 'Drums'} gives 1.
  const platform::CharacterSet& blanks = platform::CharacterSet::whitespaces();
  const std::string name = blanks.trim(wanted);
  std::vector<std::string> trimmed;
  trimmed.reserve(entries.size());
  // One trimmed text per entry, blank ones included, keeps the returned index valid for the
  // caller's own list.
  for (const std::string& entry : entries) trimmed.push_back(blanks.trim(entry));

  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    if (trimmed[i] == name) return i;
  }
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    if (platform::CaseInsensitive::equal(trimmed[i], name)) return i;
  }
  if (name.empty()) return std::nullopt;
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    if (!moveToEndsWithNameAfterSeparator(trimmed[i], name)) continue;
    // With 'A: Drums' and 'B: Drums' the name 'Drums' fits both, and no answer is better than
    // moving tracks to the wrong place.
    if (found) return std::nullopt;  // ambiguous
    found = i;
  }
  return found;
}

// The walk turns differences between these indices into arrow presses, so the list must hold just
// the items the arrows stop at; disabled items and items without a label would throw the count
// off.
std::vector<std::string> ProToolsMoveToMenu::usableEntries(const AXUIElement& submenu) {
  std::vector<std::string> entries;
  for (const AXUIElement& child : submenu.children()) {
    if (child.role() != axname::kMenuItem) continue;
    // An item that does not report the attribute counts as enabled; only an explicit 0 drops it.
    const std::optional<double> enabled = child.numberAttribute(kMoveToEnabled);
    if (enabled && *enabled == 0) continue;
    std::string label = ProToolsPopUpMenus::label(child);
    if (!label.empty()) entries.push_back(std::move(label));
  }
  return entries;
}

std::optional<ProToolsMoveToMenu::Destination> ProToolsMoveToMenu::destination(std::string_view wanted,
                                                                               const AXUIElement& submenu) {
  std::vector<std::string> entries = usableEntries(submenu);
  const std::optional<std::size_t> index = menuEntryIndex(wanted, entries);
  if (!index) return std::nullopt;
  // The index is worked out before the entries are moved away, and it stays valid because the
  // moved list keeps its order.
  return Destination{*index, std::move(entries)};
}

// The result is empty when the attribute cannot be read, nothing is selected, or the selected
// label is not in the list; walk() treats these alike, as an unreadable highlight.
std::optional<std::size_t> ProToolsMoveToMenu::highlightedIndex(const AXUIElement& submenu,
                                                                const std::vector<std::string>& entries) {
  const platform::ax::Result<platform::ax::Value> value =
      submenu.backend().copy(submenu.element(), kMoveToSelectedChildren);
  if (!value) return std::nullopt;
  std::optional<std::vector<platform::ax::Element>> selected = value->asElements();
  if (!selected || selected->empty()) return std::nullopt;
  const std::string label = ProToolsPopUpMenus::label(submenu.sibling(std::move(selected->front())));
  if (label.empty()) return std::nullopt;
  // The exact comparison goes first so that two entries differing only in case are told apart.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == label) return i;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (platform::CaseInsensitive::equal(entries[i], label)) return i;
  }
  return std::nullopt;
}

// Positive steps go down, negative ones up. The shortest way relies on the menu wrapping at its
// ends: from 1 to 9 among 10 entries the plain distance is 8, and since 16 exceeds 10 it becomes
// -2, two presses up. An exact half, 5 of 10, stays downwards.
long ProToolsMoveToMenu::walkSteps(std::size_t destination, std::size_t current, std::size_t count,
                                   bool shortestWay) {
  long steps = static_cast<long>(destination) - static_cast<long>(current);
  if (!shortestWay || count == 0) return steps;
  const long n = static_cast<long>(count);
  // The remainder in C++ keeps the sign of the dividend, so -8 % 10 is -8; adding n and reducing
  // again gives 2.
  steps = ((steps % n) + n) % n;
  if (2 * steps > n) steps -= n;
  return steps;
}

// --- Keys ------------------------------------------------------------------------------------------

bool ProToolsMoveToMenu::frontFor(std::string_view burst, std::string_view entry, std::string_view logPrefix) const {
  // The answer holds only for this moment, which is why callers ask again before each new burst
  // instead of once per menu.
  if (automator_->identity().isProToolsFrontmost()) return true;
  Log::automation().error("{}Pro Tools is not frontmost — not sending {} for '{}'", logPrefix, burst, entry);
  return false;
}

// Leaves the highlight where it ends up and never presses Return or Escape; the outcome tells the
// caller which of them, if either, to send.
ProToolsMoveToMenu::WalkOutcome ProToolsMoveToMenu::walk(const Destination& destination, const AXUIElement& submenu,
                                                         std::string_view entry, std::string_view logPrefix,
                                                         std::stop_token stop) const {
  const std::optional<std::size_t> start = highlightedIndex(submenu, destination.entries);
  // With no readable highlight the count starts from the first entry, so entry 3 takes three
  // presses down.
  std::size_t current = start.value_or(0);
  Log::automation().debug("{}'{}' is entry {} of {}; highlight {}", logPrefix, entry, destination.index,
                          destination.entries.size(), start ? std::to_string(*start) : std::string("unreadable"));
  for (int round = 0; round < kWalkRounds; ++round) {
    // Only the first round may wrap, and only from a highlight that was really read; corrections
    // go straight, so they still work if wrapping is what missed.
    const long steps = walkSteps(destination.index, current, destination.entries.size(), round == 0 && start);
    if (steps != 0 && !frontFor("the arrow keys", entry, logPrefix)) return WalkOutcome::lostFront;
    const platform::KeyCode arrow = steps > 0 ? platform::Key::downArrow : platform::Key::upArrow;
    for (long press = 0; press < (steps > 0 ? steps : -steps); ++press) {
      automator_->keyboard().press(arrow);
      ProToolsPopUpMenus::pause(*automator_, kKeyPauseMs, stop);
    }
    // Without a starting highlight there is nothing to compare with, so one counted walk has to be
    // enough.
    if (!start) return WalkOutcome::onEntry;
    const std::optional<std::size_t> now = highlightedIndex(submenu, destination.entries);
    if (!now) {
      Log::automation().notice("{}the submenu stopped reporting its highlight — committing '{}' on the count",
                               logPrefix, entry);
      return WalkOutcome::onEntry;
    }
    if (*now == destination.index) return WalkOutcome::onEntry;
    Log::automation().notice("{}the highlight is on '{}', not '{}' — correcting (round {})", logPrefix,
                             destination.entries[*now], entry, round + 1);
    // The next round counts from where the highlight really is, so missed or doubled presses do
    // not add up.
    current = *now;
  }
  Log::automation().error("{}couldn't put the highlight on '{}' — not committing", logPrefix, entry);
  return WalkOutcome::missed;
}

// --- Driving ---------------------------------------------------------------------------------------

std::optional<AXUIElement> ProToolsMoveToMenu::settledTrackMenuControl(std::string_view track,
                                                                       std::stop_token stop) const {
  // Works in two stages: find the track's name control, retrying while the track's group or the
  // control is missing, then wait until its position stops changing, since a position read during
  // a scroll would soon be out of date.
  std::optional<AXUIElement> control;
  for (int lookup = 1; !control; ++lookup) {
    const std::optional<std::vector<AXUIElement>> groups = windowOps_->trackGroupsByPriority(track, stop);
    if (groups && !groups->empty()) {
      control = automator_->ax().trackNameControl(groups->front());
      if (!control) automator_->ax().logChannelStrip(groups->front(), track);
    }
    if (control) break;
    // Tested before the pause, so the last failed lookup returns at once.
    if (lookup >= kControlLookups) return std::nullopt;
    ProToolsPopUpMenus::pause(*automator_, kControlLookupPauseMs, stop);
  }
  std::optional<platform::ax::Point> last;
  int stable = 0;
  for (int reading = 0; reading < kSettleReadings; ++reading) {
    ProToolsPopUpMenus::pause(*automator_, kSettlePauseMs, stop);
    const std::optional<platform::ax::Point> position = control->position();
    // An unreadable position is skipped: it uses up a reading but neither adds to the stable count
    // nor resets it.
    if (!position) continue;
    if (!last || *position != *last) {
      last = position;
      // The first sight of a position counts as one, so any movement starts the run again from
      // there.
      stable = 1;
    } else if (++stable >= kStableReadings) {
      return control;
    }
  }
  // A control that never held still is returned all the same; only one that was never found gives
  // an empty result.
  return control;
}

// Looks for the submenu as a window directly beneath the menu item. An empty result is not final,
// as the caller then searches the app's pop-up windows.
std::optional<AXUIElement> ProToolsMoveToMenu::awaitChildWindow(const AXUIElement& item, std::stop_token stop) const {
  for (int look = 1;; ++look) {
    for (const AXUIElement& child : item.children()) {
      if (child.role() == kMoveToWindowRole) return child;
    }
    if (look >= kChildWindowLooks) return std::nullopt;
    ProToolsPopUpMenus::pause(*automator_, kChildWindowPauseMs, stop);
  }
}

// True means Return was sent, not that the move was seen to happen; a menu that stays open is only
// logged.
bool ProToolsMoveToMenu::commit(const AXUIElement& app, const std::vector<AXUIElement>& baseline,
                                std::string_view entry, std::stop_token stop) const {
  if (!frontFor("Return", entry, kMoveToDrivePrefix)) return false;
  automator_->keyboard().press(platform::Key::returnKey);
  if (!ProToolsPopUpMenus::awaitPopUpWindowsClosed(*automator_, app, baseline, stop)) {
    Log::automation().notice("reorder: the menu did not close on its own after committing '{}'", entry);
  }
  return true;
}

// When another app is in front, Escape is withheld and the menu stays as it is.
void ProToolsMoveToMenu::cancel(const AXUIElement& app, const std::vector<AXUIElement>& baseline,
                                std::string_view entry, std::stop_token stop) const {
  if (!frontFor("Escape", entry, kMoveToDrivePrefix)) return;
  automator_->keyboard().press(platform::Key::escape);
  ProToolsPopUpMenus::awaitPopUpWindowsClosed(*automator_, app, baseline, stop);
}

// Picks the entry by type-ahead without reading the highlight back, so the pause must give the
// menu time to take the text before Return.
bool ProToolsMoveToMenu::typeTop(const AXUIElement& app, const std::vector<AXUIElement>& baseline,
                                 std::string_view entry, std::stop_token stop) const {
  if (!frontFor("the typed entry", entry, kMoveToDrivePrefix)) return false;
  automator_->keyboard().typeUsingLayout(entry);
  ProToolsPopUpMenus::pause(*automator_, kKeyPauseMs, stop);
  return commit(app, baseline, entry, stop);
}

// The baseline must list the windows open before the menu was asked for, as the menu is recognised
// by not being among them. No workstation gate is taken here. True means a choice was committed
// with Return.
bool ProToolsMoveToMenu::driveMenuUnguarded(const AXUIElement& app, platform::ax::Point near, std::string_view entry,
                                            const std::vector<AXUIElement>& baseline, std::string_view leader,
                                            std::stop_token stop) const {
  const std::optional<AXUIElement> menu = ProToolsPopUpMenus::awaitPopUpWindow(*automator_, app, baseline, near, stop);
  if (!menu) {
    Log::automation().error("reorder: the menu window never appeared for '{}'", leader);
    return false;
  }
  // The item is looked up although the keyboard does the choosing: it proves that the entry exists
  // before anything is typed, and it is where the submenu window is looked for.
  const std::optional<AXUIElement> moveTo = ProToolsPopUpMenus::item(*menu, kMoveToTitle, stop);
  if (!moveTo) {
    Log::automation().error("reorder: no 'Move to' in the track menu — inventory follows");
    automator_->ax().logChildInventory(*menu, "track menu window", kMenuInventoryDepth, kMenuInventoryEntries);
    return false;
  }

  if (!frontFor("'move'", entry, kMoveToDrivePrefix)) return false;
  // Typing moves the highlight to 'Move to' and Right then opens its submenu; the pause between
  // them keeps Right from acting on the entry highlighted before.
  automator_->keyboard().typeUsingLayout(kTypeAhead);
  ProToolsPopUpMenus::pause(*automator_, kKeyPauseMs, stop);
  if (!frontFor("Right", entry, kMoveToDrivePrefix)) return false;
  automator_->keyboard().press(platform::Key::rightArrow);
  ProToolsPopUpMenus::pause(*automator_, kKeyPauseMs, stop);

  std::optional<AXUIElement> submenu = awaitChildWindow(*moveTo, stop);
  if (!submenu) {
    std::vector<AXUIElement> ignored = baseline;
    // The track menu is still open and is not in the baseline, so without this the search could
    // return it as its own submenu.
    ignored.push_back(*menu);
    submenu = ProToolsPopUpMenus::awaitPopUpWindow(*automator_, app, ignored, std::nullopt, stop);
  }

  if (submenu) {
    if (const std::optional<Destination> target = destination(entry, *submenu)) {
      // Each outcome returns, so the typing fallback below is reached only when the submenu or the
      // entry could not be read, never after a failed walk.
      switch (walk(*target, *submenu, entry, kMoveToDrivePrefix, stop)) {
        case WalkOutcome::onEntry:
          return commit(app, baseline, entry, stop);
        case WalkOutcome::missed:
          cancel(app, baseline, entry, stop);
          return false;
        // No Escape is tried here, since the workstation is no longer the app in front.
        case WalkOutcome::lostFront:
          return false;
      }
    }
  }

  // Only the top entry may be typed blind; for any other name type-ahead could settle on a
  // different entry and move the group there.
  if (entry == kTopEntry) {
    if (submenu) {
      Log::automation().notice("reorder: '{}' isn't among the 'Move to' entries that could be read — typing it instead",
                               entry);
    } else {
      Log::automation().notice("reorder: couldn't see the 'Move to' submenu — typing '{}' anyway", entry);
    }
    return typeTop(app, baseline, entry, stop);
  }
  Log::automation().error(
      "reorder: '{}' isn't a recognisable 'Move to' entry — not typing it, leaving the group where it is", entry);
  if (submenu) {
    automator_->ax().logChildInventory(*submenu, "'Move to' submenu", kSubmenuInventoryDepth,
                                       kSubmenuInventoryEntries);
  }
  // Closes the menu without choosing, after the inventory above has been read from the submenu
  // while it was still open.
  cancel(app, baseline, entry, stop);
  return false;
}

}  // namespace orvin2
