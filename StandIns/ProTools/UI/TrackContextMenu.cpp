/*
 * Simulates a track's context menu as a stack of levels, with the root menu at the bottom and an
 * opened submenu pushed on top. Keys act on the innermost level; Return on a highlighted item and
 * a press on an item lead to commit, which opens a submenu or closes the levels and then carries
 * out the entry. Moving tracks and disabling destinations both rest on helpers that follow parent
 * names upwards. Item actions and submenu windows keep the menu's instance number and look the
 * menu up again, since it may have closed meanwhile.
 */
#include "StandIns/ProTools/UI/TrackContextMenu.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>

#include "StandIns/ProTools/UI/TrackPresets.h"
#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {
namespace {

using platform::ax::AxError;
using platform::ax::Element;
using platform::ax::Value;
using Kind = TrackMenuEntry::Kind;

constexpr std::string_view kMoveTo = "Move to";
constexpr std::string_view kRecall = "Recall Track Preset";
// How many levels of folders a parent chain is followed (a damaged document could loop).
constexpr int kMaxFolderDepth = 64;

bool isFolder(const StandInTrack& track) {
  return track.type == "TT_BasicFolder" || track.type == "TT_RoutingFolder";
}

std::string lowered(std::string text) {
  // Works byte by byte; the cast to unsigned char is needed because tolower is undefined for
  // negative values, which the bytes of a non-ASCII title can be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether the track named `name` is `folder` or lies inside it, however deep.
bool within(const SessionDocument& session, const std::string& name, const std::string& folder) {
  std::string current = name;
  for (int depth = 0; depth < kMaxFolderDepth && !current.empty(); ++depth) {
    // Compared before the lookup, so a name without a track still matches itself. A chain that
    // ends, breaks off or passes the depth limit counts as outside.
    if (current == folder) return true;
    const StandInTrack* track = session.track(current);
    if (!track) return false;
    current = track->parent;
  }
  return false;
}

// The top-level track the track named `name` lies in (itself at the top level).
std::string topLevelOf(const SessionDocument& session, const std::string& name) {
  std::string current = name;
  for (int depth = 0; depth < kMaxFolderDepth; ++depth) {
    const StandInTrack* track = session.track(current);
    // A parent name that has no track ends the walk and is itself returned, so the result need not
    // name an existing track.
    if (!track || track->parent.empty()) return current;
    current = track->parent;
  }
  return current;
}

// The names of the selected tracks in session order.
std::vector<std::string> selectedNames(const SessionDocument& session) {
  std::vector<std::string> names;
  for (const auto& t : session.tracks) {
    if (t.selected) names.push_back(t.name);
  }
  return names;
}

std::string namesText(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

// ---- the model's side

std::vector<TrackMenuEntry> TrackContextMenu::rootEntries() {
  // The kind decides what a press does, not the title or the position. A plain item still closes
  // the menu and is journalled, with no effect on the session.
  return {{"Rename…", true, Kind::plain, {}},
          {"Hide", true, Kind::plain, {}},
          {"Make Inactive", true, Kind::plain, {}},
          {std::string(kMoveTo), true, Kind::moveToMenu, {}},
          {std::string(kRecall), true, Kind::recallMenu, {}},
          {"Save Track Preset…", true, Kind::plain, {}},
          {"Delete", true, Kind::plain, {}}};
}

std::vector<TrackMenuEntry> TrackContextMenu::moveToEntries(const SessionDocument& session,
                                                            const TrackMenuSwitches& switches) {
  const auto selected = selectedNames(session);
  std::vector<TrackMenuEntry> entries{{"Top", true, Kind::moveTo, {}}};
  for (const auto& t : session.tracks) {
    if (!isFolder(t) || (switches.topLevelFoldersOnly && !t.parent.empty())) continue;
    // A folder is disabled when it is selected or lies in a selected folder. With A selected and B
    // inside A, both are disabled, because moving A into either would put it inside itself.
    const bool movingInto = std::any_of(selected.begin(), selected.end(),
                                        [&](const std::string& name) { return within(session, t.name, name); });
    entries.push_back({t.name, !movingInto, Kind::moveTo, t.name});
  }
  // Only the title gets the prefix; the target keeps the bare folder name that the move needs.
  // Numbers count from 1 and include "Top", so a first folder Drums reads "2 Drums". The extra
  // entries are added afterwards and stay unprefixed.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (switches.entryPrefix == "number") entries[i].title = std::to_string(i + 1) + " " + entries[i].title;
    if (switches.entryPrefix == "bullet") entries[i].title = "\u2022 " + entries[i].title;
  }
  for (const auto& extra : switches.extraEntries) entries.push_back({extra, true, Kind::inert, {}});
  return entries;
}

// Works in three steps: pick the leaders and note their places, split the list into moving and
// staying tracks, then insert the moving ones behind the right block. All checks that can end in
// an empty result come before the session is touched.
std::vector<std::string> TrackContextMenu::moveSelected(SessionDocument& session, const std::string& folder) {
  auto& tracks = session.tracks;
  // The tracks that move: selected ones whose folder is not selected too (a folder takes its
  // members along), each with its members.
  std::vector<std::string> leaders;
  for (const auto& t : tracks) {
    if (!t.selected) continue;
    // With folder F and its member a both selected, only F leads; a comes along and keeps F as its
    // parent.
    const bool carried = !t.parent.empty() && std::any_of(tracks.begin(), tracks.end(), [&](const StandInTrack& o) {
      return o.selected && o.name != t.name && within(session, t.name, o.name);
    });
    if (carried) continue;
    // One selected track that holds the destination, or is the destination, refuses the move for
    // the whole selection. This also ensures that the destination is among the staying tracks
    // later.
    if (!folder.empty() && within(session, folder, t.name)) return {};  // into itself: refused
    if (folder.empty() && t.parent.empty()) continue;                     // at the top level already
    leaders.push_back(t.name);
  }
  if (leaders.empty()) return {};
  const auto leaderOf = [&](const StandInTrack& t) -> std::optional<std::string> {
    for (const auto& leader : leaders) {
      if (within(session, t.name, leader)) return leader;
    }
    return std::nullopt;
  };
  // The top-level folder each leader leaves, for a move to the top level.
  std::map<std::string, std::string> leaves;
  // Taken now because the parent names change below. For x in S in F this notes F, not S, so x
  // later lands below the whole of F.
  for (const auto& leader : leaders) leaves[leader] = topLevelOf(session, leader);

  // Membership is read before the list is taken apart.
  std::map<std::string, std::string> unitOf;
  for (const auto& t : tracks) {
    if (const auto leader = leaderOf(t)) unitOf[t.name] = *leader;
  }
  std::vector<StandInTrack> moving;
  std::vector<StandInTrack> staying;
  // From here until the list is assigned back, the session's tracks are moved-from, so nothing may
  // look up a track through the session. Both halves keep session order.
  for (auto& t : tracks) (unitOf.contains(t.name) ? moving : staying).push_back(std::move(t));
  for (auto& t : moving) {
    // Only leaders get the new parent. Members keep theirs, which preserves the nesting inside a
    // moved folder.
    if (std::find(leaders.begin(), leaders.end(), t.name) != leaders.end()) t.parent = folder;
  }
  // Returns the index just past `head` and the members that directly follow it, or the list's size
  // when `head` is not in it. In F, a, b, G with a and b inside F, the result for F is 3. Parents
  // are looked up in the given list, since the session's tracks are already moved-from.
  const auto endOfBlock = [&](std::vector<StandInTrack>& list, const std::string& head) {
    std::size_t end = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].name != head) continue;
      end = i + 1;
      while (end < list.size()) {
        // Members follow their folder; the block ends at the first track outside it.
        bool inside = false;
        std::string current = list[end].parent;
        for (int depth = 0; depth < kMaxFolderDepth && !current.empty(); ++depth) {
          if (current == head) {
            inside = true;
            break;
          }
          const auto it = std::find_if(list.begin(), list.end(), [&](const StandInTrack& o) { return o.name == current; });
          if (it == list.end()) break;
          current = it->parent;
        }
        if (!inside) break;
        ++end;
      }
      break;
    }
    return end;
  };
  if (!folder.empty()) {
    const std::size_t at = endOfBlock(staying, folder);
    staying.insert(staying.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(moving.begin()),
                   std::make_move_iterator(moving.end()));
  } else {
    // Grouped by the top-level folder they leave, each group below that folder, in session order.
    std::vector<std::string> heads;
    for (const auto& leader : leaders) {
      if (std::find(heads.begin(), heads.end(), leaves[leader]) == heads.end()) heads.push_back(leaves[leader]);
    }
    // With F holding a and b, followed by G, moving a out gives F, b, a, G: the block of F now
    // ends after b. Inserted leaders have no parent any more, so they do not lengthen the block of
    // a folder.
    for (const auto& head : heads) {
      std::vector<StandInTrack> group;
      for (auto& t : moving) {
        if (!t.name.empty() && leaves[unitOf[t.name]] == head) group.push_back(t);
      }
      const std::size_t at = endOfBlock(staying, head);
      staying.insert(staying.begin() + static_cast<std::ptrdiff_t>(at), group.begin(), group.end());
    }
  }
  tracks = std::move(staying);
  return leaders;
}

double TrackContextMenu::nameControlDrift(const UiModel& model) {
  if (!model.nameControlsMoveUntil || model.now() >= *model.nameControlsMoveUntil) return 0;
  // Gives 0 to 3 points, changing every 20 ms: at 1070 ms, 1070 / 20 is 53 and 53 % 4 is 1.
  return static_cast<double>((model.nowMs() / 20) % 4);
}

void TrackContextMenu::switchesSet(UiModel& model) {
  const auto ms = model.switches().trackMenu.nameControlMovesMs;
  if (ms > 0) {
    model.nameControlsMoveUntil = model.now() + UiModel::milliseconds(ms);
  } else {
    // Without a positive duration the deadline is dropped, so a movement still under way stops at
    // once.
    model.nameControlsMoveUntil.reset();
  }
  model.touch();
}

namespace {

// Opens the menu of the track `trackId` at `centre`, closing any track menu open; its instance.
int openMenu(UiModel& model, const std::string& trackId, platform::ax::Point centre) {
  while (auto* other = model.first<TrackContextMenu>()) other->closeAll(model, "another track menu opened");
  // The menuAway switch is read once here; changing it later does not shift a menu that is already
  // open.
  return model.open(std::make_unique<TrackContextMenu>(trackId, centre, model.switches().trackMenu.menuAway));
}

}  // namespace

// The handlers take copies of the id and the centre because they run after this call has returned.
// AXShowMenu opens the menu at the control's centre as it was when wired, a right click at the
// clicked point.
void TrackContextMenu::wire(UiElement& control, const std::string& trackId) {
  const platform::ax::Point centre = control.frame ? control.frame->centre() : platform::ax::Point{};
  control.action("AXShowMenu", [trackId, centre](UiModel& m) {
    // AXShowMenu opens the menu only for "both", yet it reports success either way. The right
    // click is stopped only by "never", so another value leaves the right click as the one way in.
    if (m.switches().trackMenu.opensBy != "both") return AxError::success;
    m.holdReplyUntilClosed(openMenu(m, trackId, centre));
    return AxError::success;
  });
  control.rightClick = [trackId](UiModel& m, const UiClick& click) {
    if (m.switches().trackMenu.opensBy == "never") return ClickOutcome{"the track menu did not open (switch)"};
    openMenu(m, trackId, click.point);
    return ClickOutcome{"opened the track menu"};
  };
}

// ---- the menu

TrackContextMenu::TrackContextMenu(std::string trackId, platform::ax::Point centre, bool away)
    : trackId_(std::move(trackId)), centre_(centre), away_(away) {
  // Level 0 exists from here on and stays until the menu is gone; levelFrame and closeAll rely on
  // it. Its serial is 0, while submenus count from 1.
  levels_.push_back(Level{rootEntries(), std::nullopt, 0, 0, 0});
}

// Starts at the root's frame and steps right once per level, aligning each submenu's top with the
// item that opened it. For a centre of (100, 200) the root starts at (98, 198); the submenu of
// item 3 starts at x 98 + 220 = 318 and y 198 + 3 * 20 = 258.
Frame TrackContextMenu::levelFrame(std::size_t level) const {
  const double offset = away_ ? 10 : -2;
  Frame f{centre_.x + offset, centre_.y + offset, kWidth, kItemHeight * static_cast<double>(levels_[0].entries.size())};
  for (std::size_t l = 1; l <= level && l < levels_.size(); ++l) {
    f = Frame{f.x + kWidth, f.y + kItemHeight * static_cast<double>(levels_[l].parentItem), kWidth,
              kItemHeight * static_cast<double>(levels_[l].entries.size())};
  }
  return f;
}

std::string TrackContextMenu::itemKey(std::size_t level, std::size_t index) const {
  return elementKey("m" + std::to_string(levels_[level].serial) + "/i" + std::to_string(index));
}

void TrackContextMenu::describeLevel(UiElement& window, ElementTree::Builder& builder, std::size_t level) const {
  std::vector<Element> selected;
  if (level < levels_.size() && levels_[level].highlight) {
    // The id is derived from the item's key, because the items themselves are added only after
    // their window has been described.
    selected.emplace_back("", builder.idOf(itemKey(level, *levels_[level].highlight)));
  }
  window.with("AXSelectedChildren", Value::fromElements(std::move(selected)));
}

void TrackContextMenu::buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) {
  if (UiElement* window = builder.element(windowId)) describeLevel(*window, builder, 0);
  buildLevel(builder, windowId, 0, model);
}

// Calls itself for a submenu drawn inside its item. A submenu with a window of its own is left out
// here; TrackContextSubmenu calls this method for that level instead.
void TrackContextMenu::buildLevel(ElementTree::Builder& builder, const std::string& parentId, std::size_t level,
                                  UiModel& model) {
  const int instance = this->instance();
  const Level& shown = levels_[level];
  const Frame f = levelFrame(level);
  for (std::size_t i = 0; i < shown.entries.size(); ++i) {
    const auto& entry = shown.entries[i];
    UiElement item;
    item.role = "AXMenuItem";
    item.title = entry.title;
    item.frame = f.offset(0, kItemHeight * static_cast<double>(i), kWidth, kItemHeight);
    item.with("AXEnabled", Value::fromBool(entry.enabled))
        .with("AXSelected", Value::fromBool(shown.highlight == i));
    // Captures the instance number instead of this: the action can be run after the menu has
    // closed, and the lookup then yields invalidElement.
    item.action("AXPress", [instance, level, i](UiModel& m) {
      auto* menu = dynamic_cast<TrackContextMenu*>(m.window(instance));
      if (!menu || level >= menu->levels_.size()) return AxError::invalidElement;
      // A press acts in its own menu: the menus below it close first.
      while (menu->levels_.size() > level + 1) menu->closeInnermost(m, "an item above was pressed");
      // This level is now the innermost one, as openSubmenu requires: it takes the item from the
      // last level, not from a level passed in.
      menu->commit(m, level, i);
      return AxError::success;
    });
    const std::string itemId = builder.add(parentId, itemKey(level, i), std::move(item));
    const bool submenuHere = level + 1 < levels_.size() && levels_[level + 1].parentItem == i;
    if (submenuHere && levels_[level + 1].window == 0) {
      UiElement child;
      child.role = "AXWindow";
      child.subrole = "AXDialog";
      child.title = "";
      child.frame = levelFrame(level + 1);
      describeLevel(child, builder, level + 1);
      const std::string childId =
          builder.add(itemId, elementKey("m" + std::to_string(levels_[level + 1].serial)), std::move(child));
      buildLevel(builder, childId, level + 1, model);
    }
  }
}

void TrackContextMenu::closeAll(UiModel& model, const std::string& how) {
  // Runs from the innermost level down to 1; with three levels open it visits 2, then 1. The root
  // is left out because its own window is closed last. A window number of 0 means the submenu is
  // drawn inside its item and has no window to close.
  for (std::size_t level = levels_.size(); level-- > 1;) {
    if (levels_[level].window != 0) model.close(levels_[level].window, how);
  }
  levels_.resize(1);
  const int instance = this->instance();
  // The name controls take a while to settle after a menu, when the switch says so.
  const auto ms = model.switches().trackMenu.nameControlMovesMs;
  if (ms > 0) model.nameControlsMoveUntil = model.now() + UiModel::milliseconds(ms);
  model.close(instance, how);
}

void TrackContextMenu::closeInnermost(UiModel& model, const std::string& how) {
  // With no submenu open the root is the innermost menu, so the whole menu closes.
  if (levels_.size() <= 1) {
    closeAll(model, how);
    return;
  }
  if (levels_.back().window != 0) model.close(levels_.back().window, how);
  levels_.pop_back();
  // Letters typed in the submenu must not continue as a search in its parent.
  typed_.clear();
  model.touch();
}

std::string TrackContextMenu::openSubmenu(UiModel& model, std::size_t index) {
  const std::size_t level = levels_.size() - 1;
  // A copy, because pushing the new level can reallocate levels_ while the title is still needed
  // for the result.
  const TrackMenuEntry entry = levels_[level].entries[index];
  Level next;
  next.parentItem = index;
  next.serial = nextSerial_++;
  const auto* session = model.session();
  if (entry.kind == Kind::moveToMenu) {
    // Without a session the submenu still opens, but empty and with nothing highlighted.
    if (session) next.entries = moveToEntries(*session, model.switches().trackMenu);
  } else if (entry.kind == Kind::recallMenu) {
    next.entries = TrackPresets::entries(model.trackPresetsFolder);
  } else if (entry.kind == Kind::presetFolder) {
    next.entries = TrackPresets::entries(entry.target);
  } else {
    return "'" + entry.title + "' has no submenu";
  }
  for (std::size_t i = 0; i < next.entries.size(); ++i) {
    if (next.entries[i].enabled) {
      next.highlight = i;
      break;
    }
  }
  // Pushed before the window is made, since levelFrame and the window's level number both refer to
  // the new level.
  levels_.push_back(std::move(next));
  typed_.clear();
  if (model.switches().trackMenu.submenuAsWindow) {
    auto window = std::make_unique<TrackContextSubmenu>(instance(), levels_.size() - 1);
    window->setFrame(levelFrame(levels_.size() - 1));
    // TrackContextSubmenu compares this number with its own instance before it shows anything, so
    // the window stays empty unless it is stored here.
    levels_.back().window = model.open(std::move(window));
  }
  model.touch();
  return "opened the submenu '" + entry.title + "'";
}

std::string TrackContextMenu::commit(UiModel& model, std::size_t level, std::size_t index) {
  const TrackMenuEntry entry = levels_[level].entries[index];
  // A disabled item leaves the menus as they are.
  if (!entry.enabled) return "'" + entry.title + "' is disabled";
  if (entry.opensSubmenu()) return openSubmenu(model, index);
  // The siblings, the entry and the selection are copied before closeAll, which discards the
  // submenu levels. The selection is also what the journal reports, as it was before the entry
  // took effect.
  const std::vector<TrackMenuEntry> siblings = levels_[level].entries;
  const auto* session = model.session();
  const std::vector<std::string> selected = session ? selectedNames(*session) : std::vector<std::string>{};
  std::string menu;
  if (entry.kind == Kind::moveTo || entry.kind == Kind::inert) menu = std::string(kMoveTo);
  if (entry.kind == Kind::preset) menu = std::string(kRecall);
  // Closing comes before the effect. After this line only local copies and the model are used, not
  // the menu's own members.
  closeAll(model, "committed '" + entry.title + "'");
  std::string effect = "nothing (the stand-in does not act on it)";
  if (entry.kind == Kind::moveTo) {
    effect = moveTo(model, entry, siblings, selected);
  } else if (entry.kind == Kind::inert) {
    effect = "moved nothing";
  } else if (entry.kind == Kind::preset) {
    effect = TrackPresets::recall(model, entry.target, selected);
  }
  model.journal().add(ContextMenuRecord{model.nowMs(), menu, entry.title, selected, effect});
  // Entries of a submenu are noted with their menu, as in "Move to > Top", root items by title
  // alone.
  model.noteEvent("menuPress", menu.empty() ? entry.title : menu + " > " + entry.title);
  return "committed '" + entry.title + "': " + effect;
}

std::string TrackContextMenu::moveTo(UiModel& model, const TrackMenuEntry& chosen,
                                     const std::vector<TrackMenuEntry>& entries,
                                     const std::vector<std::string>& selected) {
  auto& switches = model.switches().trackMenu;
  auto* session = model.session();
  if (!session) return "no session";
  if (switches.commitDoesNothing) return "moved nothing (switch)";
  TrackMenuEntry destination = chosen;
  if (switches.landsElsewhere) {
    // Takes the next enabled move entry after the chosen one, wrapping at the end. With Top, A and
    // a disabled B, choosing A skips B and lands on Top. If no other entry qualifies, the chosen
    // one stands.
    const auto at = std::find(entries.begin(), entries.end(), chosen);
    for (std::size_t step = 1; at != entries.end() && step < entries.size(); ++step) {
      const auto& next = entries[(static_cast<std::size_t>(at - entries.begin()) + step) % entries.size()];
      if (next.enabled && next.kind == Kind::moveTo) {
        destination = next;
        break;
      }
    }
  }
  // Checked against the final destination. Tracks at the top level and tracks already in the
  // destination folder do not count as leaving.
  const bool leavesAFolder = std::any_of(selected.begin(), selected.end(), [&](const std::string& name) {
    const StandInTrack* t = session->track(name);
    return t && !t->parent.empty() && t->parent != destination.target;
  });
  if (leavesAFolder && switches.moveOutsStuck > 0) {
    // Uses up one blocked move per attempt: with a count of 2, two moves out of a folder fail and
    // the third goes through.
    --switches.moveOutsStuck;
    return "the move out of the folder did not happen (switch)";
  }
  const auto moved = moveSelected(*session, destination.target);
  // An empty result means the move was refused or had nothing to do, and the session is unchanged.
  if (!moved.empty()) model.sessionChanged();
  const std::string where = destination.target.empty() ? "the top level" : "'" + destination.target + "'";
  return "moved " + std::to_string(moved.size()) + " track(s) to " + where + (moved.empty() ? "" : " [" + namesText(moved) + "]");
}

// In the root menu "m" highlights "Make Inactive", the first match, and an "o" typed within the
// second makes it "mo" and highlights "Move to". Text without a match stays in the buffer, so
// later letters extend it until a pause or a reset. A title prefix set by switch has to be typed
// too.
std::string TrackContextMenu::typeAhead(UiModel& model, const std::string& text) {
  const std::int64_t now = model.nowMs();
  if (now - lastTypedMs_ >= kTypeAheadRestartMs) typed_.clear();
  lastTypedMs_ = now;
  typed_ += text;
  Level& level = levels_.back();
  const std::string wanted = lowered(typed_);
  for (std::size_t i = 0; i < level.entries.size(); ++i) {
    if (level.entries[i].enabled && lowered(level.entries[i].title).starts_with(wanted)) {
      level.highlight = i;
      return "type-ahead '" + typed_ + "' in track menu: highlighted '" + level.entries[i].title + "'";
    }
  }
  return "type-ahead '" + typed_ + "' in track menu: no match";
}

std::string TrackContextMenu::arrow(bool down) {
  typed_.clear();
  Level& level = levels_.back();
  const std::size_t n = level.entries.size();
  if (n == 0) return "nothing to highlight";
  // Without a highlight the start is chosen so that the first step lands on the first item for
  // Down and on the last for Up.
  std::size_t at = level.highlight ? *level.highlight : (down ? n - 1 : 0);
  // Takes up to n steps, so the search can come back to its starting item: a single enabled item
  // stays highlighted.
  for (std::size_t step = 0; step < n; ++step) {
    at = down ? (at + 1) % n : (at + n - 1) % n;
    if (level.entries[at].enabled) {
      level.highlight = at;
      return "highlighted '" + level.entries[at].title + "' in track menu";
    }
  }
  return "no enabled item in track menu";
}

std::optional<std::string> TrackContextMenu::key(UiModel& model, const KeyPress& press) {
  namespace Key = platform::Key;
  if (press.isEscape()) {
    // Noted before closing, because afterwards the number of levels no longer tells which kind of
    // menu was closed.
    const bool submenu = levels_.size() > 1;
    closeInnermost(model, "Escape");
    return submenu ? "closed a track submenu" : "closed the track menu";
  }
  if (press.code == Key::downArrow || press.code == Key::upArrow) return arrow(press.code == Key::downArrow);
  if (press.code == Key::rightArrow) {
    const auto highlight = levels_.back().highlight;
    if (!highlight || !levels_.back().entries[*highlight].opensSubmenu()) return "no submenu to open in track menu";
    return openSubmenu(model, *highlight);
  }
  if (press.code == Key::leftArrow) {
    if (levels_.size() <= 1) return "no submenu to close in track menu";
    closeInnermost(model, "Left");
    return "closed a track submenu";
  }
  if (press.isReturn()) {
    const auto highlight = levels_.back().highlight;
    if (!highlight) {
      closeAll(model, press.describe());
      return "closed the track menu: nothing highlighted";
    }
    return commit(model, levels_.size() - 1, *highlight);
  }
  // Text typed with a modifier other than Shift is not a search and falls through to the ignored
  // reply.
  if (!press.text.empty() && (press.onlyModifiers(0) || press.onlyModifiers(platform::ModifierFlag::shift))) {
    return typeAhead(model, press.text);
  }
  return "ignored by the track menu";
}

// ---- a submenu as a window of its own

TrackContextMenu* TrackContextSubmenu::rootMenu(UiModel& model) const {
  return dynamic_cast<TrackContextMenu*>(model.window(root_));
}

void TrackContextSubmenu::buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) {
  TrackContextMenu* root = rootMenu(model);
  // Shows nothing when the root menu is gone, when this level has closed, or when the level now
  // belongs to another window.
  if (!root || level_ >= root->depth() || root->levelWindow(level_) != instance()) return;
  if (UiElement* window = builder.element(windowId)) root->describeLevel(*window, builder, level_);
  root->buildLevel(builder, windowId, level_, model);
}

std::optional<std::string> TrackContextSubmenu::key(UiModel& model, const KeyPress& press) {
  TrackContextMenu* root = rootMenu(model);
  // Without its root menu the window can still be closed by Escape; other keys have nothing to act
  // on.
  if (!root) {
    if (press.isEscape()) {
      model.close(instance(), "Escape");
      return "closed a track submenu left behind";
    }
    return "ignored by a track submenu left behind";
  }
  return root->key(model, press);
}

}  // namespace standin::ui
