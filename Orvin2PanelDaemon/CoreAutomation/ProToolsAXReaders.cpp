// The readers of ProToolsAX: I/O Setup, channel strips, the Color Palette selector, and the
// diagnostic writers.
#include <algorithm>
#include <functional>
#include <utility>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsAX.h"
#include "Orvin2PanelDaemon/CoreAutomation/TrackStripTitle.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/CharacterProperties.h"
#include "Platform/Text/Joined.h"
#include "Platform/Text/Utf8.h"

namespace orvin2 {

using platform::joined;

using namespace axname;

namespace {

constexpr std::string_view kActive = "Active.";
// Needs its own search: the comparison is case-sensitive, so "Active." is not found inside
// "Inactive.".
constexpr std::string_view kInactive = "Inactive.";
constexpr std::string_view kTrackNameMark = "track name";
constexpr std::string_view kApply = "Apply";
// Used only when a grid does not list its rows itself and they have to be searched for.
constexpr int kRowSearchDepth = 12;
constexpr int kRowCellDepth = 3;
constexpr int kTabDepth = 4;
constexpr int kTabGroupDepth = 3;
constexpr int kGridDepth = 20;
constexpr int kStripSectionDepth = 5;
constexpr int kPalettePopUpDepth = 4;

// An absent item is in no list, so an element with an unreadable role is never accepted as a tab
// or a grid.
bool contains(const std::vector<std::string>& list, const std::optional<std::string>& item) {
  return item && std::find(list.begin(), list.end(), *item) != list.end();
}

// Trims white space, but not line breaks, from both ends.
std::string trimmedExceptLineBreaks(std::string_view text) {
  // Works on code points, not bytes, because white space such as the no-break space takes several
  // bytes in UTF-8.
  std::vector<char32_t> points = platform::Utf8::codePoints(text);
  const auto isTrimmed = [](char32_t c) {
    return platform::CharacterProperties::isWhitespace(c) && !platform::CharacterProperties::isNewline(c);
  };
  std::size_t first = 0;
  while (first < points.size() && isTrimmed(points[first])) ++first;
  // The lower bound `first` keeps text made only of white space from running past its start; it
  // comes out empty.
  std::size_t last = points.size();
  while (last > first && isTrimmed(points[last - 1])) --last;
  std::string out;
  for (std::size_t i = first; i < last; ++i) platform::Utf8::append(out, points[i]);
  return out;
}

// Gives entries such as AXButton'OK'. A missing role shows as "?", a missing title as empty
// quotes, so an entry keeps its shape whatever could be read.
std::string inventoryEntry(const AXUIElement& element) {
  std::string entry = element.role().value_or("?") + "'" + element.title().value_or("") + "'";
  if (const std::optional<std::string> subrole = element.subrole()) entry += "(" + *subrole + ")";
  return entry;
}

std::string palettePopUpEntry(std::size_t index, const AXUIElement& popUp) {
  std::string entry = "#" + std::to_string(index) + " title='" + popUp.title().value_or("") + "' desc='" +
                      popUp.descriptionText().value_or("") + "' id='" + popUp.identifier().value_or("") +
                      "' value='" + popUp.stringValue().value_or("") + "' pos=";
  if (const std::optional<platform::ax::Point> point = popUp.position()) {
    entry += coordinateText(point->x) + "," + coordinateText(point->y);
  } else {
    entry += "?";
  }
  return entry;
}

}  // namespace

const std::vector<std::string>& ProToolsAX::ioSetupMenuPath() {
  // Ends in the single ellipsis character, while the ASCII path ends in three full stops. The two
  // look alike but are different strings, so a title compared as text matches only one of them.
  static const std::vector<std::string> path = {"Setup", "I/O\u2026"};
  return path;
}

const std::vector<std::string>& ProToolsAX::ioSetupMenuPathAscii() {
  static const std::vector<std::string> path = {"Setup", "I/O..."};
  return path;
}

const std::vector<std::string>& ProToolsAX::tabRoles() {
  // ioSetupTab tests membership only, so the order carries no meaning there. Plain buttons are
  // listed too, which is why a tab is also checked by title where one is available.
  static const std::vector<std::string> roles = {"AXRadioButton", "AXTab", "AXButton"};
  return roles;
}

const std::vector<std::string>& ProToolsAX::gridRoles() {
  static const std::vector<std::string> roles = {"AXTable", "AXOutline", "AXList"};
  return roles;
}

// The grid's own row list is preferred; the tree search runs only when that list is absent. A list
// that is present but empty is taken at its word and gives no rows.
std::vector<ProToolsAX::IORouteRow> ProToolsAX::routeRows(const AXUIElement& table, std::stop_token stop) {
  std::optional<std::vector<AXUIElement>> rows = table.rows();
  if (!rows) {
    rows = table.descendants(
        kRowSearchDepth, false, [](const AXUIElement& element) { return element.role() == kRow; }, stop);
  }
  std::vector<IORouteRow> read;
  for (const AXUIElement& row : *rows) {
    if (stop.stop_requested()) break;
    // Rows without a name cell are dropped, so a position in the result need not be the row's
    // position in the grid.
    if (std::optional<IORouteRow> parsed = routeRow(row, stop)) read.push_back(std::move(*parsed));
  }
  return read;
}

// Flattens the row into a list of cells and reads it by position: first the name cell, then the
// menu buttons after it. A change to the search depth or to the order of the elements can
// therefore change which button is taken as the mapping.
std::optional<ProToolsAX::IORouteRow> ProToolsAX::routeRow(const AXUIElement& row, std::stop_token stop) {
  const std::vector<AXUIElement> elements =
      row.descendants(kRowCellDepth, true, [](const AXUIElement&) { return true; }, stop);
  std::vector<AXUIElement::RoleAndTitle> cells;
  cells.reserve(elements.size());
  // Role and title are copied once per element, so the passes below work on one reading and make
  // no further calls to the live tree.
  for (const AXUIElement& element : elements) cells.push_back(element.roleAndTitle());
  // The name is recognised by the state word in its title, not by its role. The first cell with
  // either word wins; a row with none, such as a header, is no route.
  const auto nameCell = std::find_if(cells.begin(), cells.end(), [](const AXUIElement::RoleAndTitle& cell) {
    return cell.title && (cell.title->find(kActive) != std::string::npos ||
                          cell.title->find(kInactive) != std::string::npos);
  });
  if (nameCell == cells.end()) return std::nullopt;
  IORouteRow parsed{.name = *nameCell->title, .mapping = std::nullopt};
  // Points into `cells`, which must not grow or be reordered from here on.
  std::vector<const AXUIElement::RoleAndTitle*> menuButtons;
  // Starts behind the name cell so that a menu button in front of it cannot shift the count.
  for (auto it = std::next(nameCell); it != cells.end(); ++it) {
    if (it->role == kMenuButton) menuButtons.push_back(&*it);
  }
  // Index 1 is the second menu button. Buttons titled "A" and " B " give the mapping "B"; with one
  // button, or a blank second title, the mapping stays absent and the row is still returned.
  if (menuButtons.size() >= 2 && menuButtons[1]->title) {
    std::string mapping = trimmedExceptLineBreaks(*menuButtons[1]->title);
    if (!mapping.empty()) parsed.mapping = std::move(mapping);
  }
  return parsed;
}

// Goes from the strictest evidence to the weakest: title and role together, then the title alone
// inside a tab group, then the position among the window's direct children. Each later step runs
// only when the ones before it found nothing.
std::optional<AXUIElement> ProToolsAX::ioSetupTab(const AXUIElement& window, std::string_view title,
                                                  int fallbackIndex) {
  if (std::optional<AXUIElement> tab = window.firstDescendant(kTabDepth, [&](const AXUIElement& element) {
        return element.title() == title && contains(tabRoles(), element.role());
      })) {
    return tab;
  }
  if (const std::optional<AXUIElement> group = window.firstDescendant(
          kTabGroupDepth, [](const AXUIElement& element) { return element.role() == kTabGroup; })) {
    for (const AXUIElement& child : group->children()) {
      // No role is required here: being a child of the tab group already says what the element is,
      // so a tab with an unlisted role is still found.
      if (child.title() == title) return child;
    }
  }
  const std::vector<AXUIElement> children = window.children();
  // A negative index, such as -1, switches the fallback off. It is tested before the conversion to
  // an unsigned type, in which it would no longer be negative.
  if (fallbackIndex >= 0 && static_cast<std::size_t>(fallbackIndex) < children.size()) {
    const AXUIElement& child = children[static_cast<std::size_t>(fallbackIndex)];
    // The title is not compared at this point, so the role is the one guard against returning an
    // unrelated element that happens to sit at that index.
    if (contains(tabRoles(), child.role())) return child;
  }
  return std::nullopt;
}

std::optional<bool> ProToolsAX::isSelectedTab(const AXUIElement& tab) {
  // The value comes first; the selected attribute is read only when the value is absent as a
  // number. A value of 1 means selected and 0 not selected, with the line drawn at 0.5.
  if (const std::optional<double> value = tab.numberAttribute(kValue)) return *value >= 0.5;
  if (const std::optional<double> selected = tab.numberAttribute(kSelected)) return *selected != 0;
  return std::nullopt;
}

std::optional<AXUIElement> ProToolsAX::ioSetupTable(const AXUIElement& window) {
  return window.firstDescendant(kGridDepth,
                                [](const AXUIElement& element) { return contains(gridRoles(), element.role()); });
}

// Matches the title alone, whatever the role, and serves both the routing pop-ups and the pan
// slider, so a change here affects both.
std::optional<AXUIElement> ProToolsAX::audioIOGroup(const AXUIElement& strip) {
  return strip.firstDescendant(kStripSectionDepth,
                               [](const AXUIElement& element) { return element.title() == kStripSectionTitle; });
}

// Callers tell input from output by index, so the order is part of the result. It comes from the
// screen positions, because the order of the children need not follow the layout.
std::vector<AXUIElement> ProToolsAX::routingPopUps(const AXUIElement& strip) {
  const std::optional<AXUIElement> group = audioIOGroup(strip);
  if (!group) return {};
  std::vector<AXUIElement> popUps;
  for (const AXUIElement& child : group->children()) {
    if (child.role() == kPopUpButton) popUps.push_back(child);
  }
  // With fewer than two there is nothing to order, and no position is read.
  if (popUps.size() < 2) return popUps;
  std::vector<std::pair<AXUIElement, platform::ax::Point>> placed;
  for (const AXUIElement& popUp : popUps) {
    const std::optional<platform::ax::Point> point = popUp.position();
    // One missing position gives up the sorting altogether: a pop-up without a place cannot be
    // ranked against the others, so all of them keep their child order.
    if (!point) return popUps;
    placed.emplace_back(popUp, *point);
  }
  // Top to bottom, then left to right on the same height: (10, 40) comes before (5, 60), and (5,
  // 40) before (10, 40). Heights must be exactly equal to count as the same row.
  const auto before = [](const platform::ax::Point& a, const platform::ax::Point& b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
  };
  // Only finds out whether the sort will change anything, for the log. One neighbouring pair in
  // the wrong order is enough to know.
  for (std::size_t i = 1; i < placed.size(); ++i) {
    if (before(placed[i].second, placed[i - 1].second)) {
      Log::automation().notice(
          "Audio IO pop-ups reordered by screen position — child order would have swapped input and output");
      break;
    }
  }
  // Stable, so that pop-ups reporting the same position stay in child order.
  std::stable_sort(placed.begin(), placed.end(),
                   [&before](const auto& a, const auto& b) { return before(a.second, b.second); });
  std::vector<AXUIElement> ordered;
  for (auto& [popUp, point] : placed) ordered.push_back(std::move(popUp));
  return ordered;
}

std::optional<AXUIElement> ProToolsAX::outputPopUp(const AXUIElement& strip) {
  std::vector<AXUIElement> popUps = routingPopUps(strip);
  // The second pop-up is the output. A strip with a single one has that taken as its output; one
  // with none has no output.
  if (popUps.size() >= 2) return popUps[1];
  if (!popUps.empty()) return popUps.front();
  return std::nullopt;
}

// Looks at the strip's direct children only, so a pop-up nested in one of its groups is not taken
// for the name control. The words may stand anywhere in the title, in any case.
std::optional<AXUIElement> ProToolsAX::trackNameControl(const AXUIElement& strip) {
  for (const AXUIElement& child : strip.children()) {
    if (child.role() != kPopUpButton) continue;
    if (platform::CaseInsensitive::contains(child.title().value_or(""), kTrackNameMark)) return child;
  }
  return std::nullopt;
}

std::optional<AXUIElement> ProToolsAX::monoPanSlider(const AXUIElement& strip) {
  const std::optional<AXUIElement> group = audioIOGroup(strip);
  if (!group) return std::nullopt;
  // Identifiers are read once and kept beside their sliders, since two passes need them.
  std::vector<std::pair<AXUIElement, std::optional<std::string>>> sliders;
  for (const AXUIElement& child : group->children()) {
    if (child.role() == kSlider) sliders.emplace_back(child, child.identifier());
  }
  // This pass must finish before the left slider is looked for: in a stereo strip the left one may
  // come first, and returning it at once would pass the strip off as mono.
  for (const auto& [slider, identifier] : sliders) {
    if (identifier == kRightPanIdentifier) return std::nullopt;
  }
  for (const auto& [slider, identifier] : sliders) {
    if (identifier == kLeftPanIdentifier) return slider;
  }
  return std::nullopt;
}

bool ProToolsAX::isTrackGroup(const std::optional<std::string>& title) {
  return title && TrackStripTitle::isStripTitle(*title);
}

// Collects all pop-ups instead of stopping at the first match, so that the inventory line shows
// what was there even when no selector is recognised.
std::optional<AXUIElement> ProToolsAX::paletteApplyPopUp(const AXUIElement& window) {
  const std::vector<AXUIElement> popUps = window.descendants(
      kPalettePopUpDepth, true, [](const AXUIElement& element) { return element.role() == kPopUpButton; });
  // The flag is taken by the first call whatever it finds, so the line appears once for the life
  // of this object, even if the list was empty.
  if (!loggedPalettePopUpInventory_.exchange(true)) {
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < popUps.size(); ++i) entries.push_back(palettePopUpEntry(i, popUps[i]));
    Log::automation().notice("paletteApplyPopUp: {} pop-up(s) in the palette: [{}]", popUps.size(),
                             joined(entries, " | "));
  }
  for (const AXUIElement& popUp : popUps) {
    const std::optional<std::string> title = popUp.title();
    // Any one of the four signs is enough, and the first pop-up in the list that shows one is
    // returned. The search for "Apply" ignores case and also covers the description, for a
    // selector whose identifier and title are not the known ones.
    const bool selector = popUp.identifier() == kPaletteSelectorIdentifier || title == kPaletteSelectorTitle ||
                          platform::CaseInsensitive::contains(title.value_or(""), kApply) ||
                          platform::CaseInsensitive::contains(popUp.descriptionText().value_or(""), kApply);
    if (!selector) continue;
    if (!loggedPaletteSelectorSurface_.exchange(true)) {
      std::vector<std::string> attributes;
      for (const std::string& name : popUp.attributeNames()) {
        // An asterisk marks an attribute that can be set; where that cannot be determined, the
        // name stands without one.
        attributes.push_back(popUp.isSettable(name).value_or(false) ? name + "*" : name);
      }
      Log::automation().notice("paletteApplyPopUp: selector attributes(settable*)=[{}] actions=[{}]",
                               joined(attributes, " "), joined(popUp.actionNames(), " "));
    }
    return popUp;
  }
  return std::nullopt;
}

std::string ProToolsAX::describe(const AXUIElement& element) {
  return inventoryEntry(element) + " actions=[" + joined(element.actionNames(), ",") + "]";
}

// Goes two levels deep, with each grandchild marked "> " behind its parent. Children and
// grandchildren share the one limit of 60 entries; the inner break leaves only the inner loop, and
// the outer check then ends the walk.
void ProToolsAX::logChannelStrip(const AXUIElement& strip, std::string_view track) {
  std::vector<std::string> entries;
  for (const AXUIElement& child : strip.children()) {
    if (entries.size() >= kMaxStripEntries) break;
    entries.push_back(describe(child));
    for (const AXUIElement& grandchild : child.children()) {
      if (entries.size() >= kMaxStripEntries) break;
      entries.push_back("> " + describe(grandchild));
    }
  }
  Log::automation().notice("channel strip '{}' ({} entries): [{}]", track, entries.size(), joined(entries, " | "));
}

void ProToolsAX::logChildInventory(const AXUIElement& element, std::string_view label, int depth,
                                   std::size_t maxEntries) {
  std::vector<std::string> entries;
  // Held in a std::function because the walk calls itself, which a plain lambda cannot do by its
  // own name.
  const std::function<void(const AXUIElement&, int)> walk = [&](const AXUIElement& parent, int level) {
    for (const AXUIElement& child : parent.children()) {
      // Returns from one level only; each level above meets the same full list before it adds
      // anything, so the limit holds for the whole walk.
      if (entries.size() >= maxEntries) return;
      // One ">" per level below the first: a child is AXGroup'A', its own child "> AXButton'B'",
      // the next level down starts with ">> ".
      std::string entry(static_cast<std::size_t>(level), '>');
      if (level >= 1) entry += ' ';
      entries.push_back(entry + inventoryEntry(child));
      // `level` counts from 0, so depth 1 lists the direct children alone and depth 2 adds theirs.
      if (level + 1 < depth) walk(child, level + 1);
    }
  };
  walk(element, 0);
  Log::automation().notice("{} inventory ({} entries, depth {}): [{}]", label, entries.size(), depth,
                           joined(entries, " | "));
}

}  // namespace orvin2
