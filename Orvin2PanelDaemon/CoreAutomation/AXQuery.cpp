/*
 * Finds applications, windows and menu items by reading the accessibility tree afresh on each
 * call. A bundle identifier leads to a process id and from there to the application element, which
 * the window and menu lookups take as their starting point. Window titles match by normalised
 * substring, menu titles by exact equality, so a menu path must be spelled exactly as shown on
 * screen.
 */
#include "Orvin2PanelDaemon/CoreAutomation/AXQuery.h"

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include <algorithm>
#include <utility>

#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {

using namespace axname;

namespace {


// An untitled child never matches, not even an empty title, because an absent optional is unequal
// to any text. Among children with the same title the first wins.
std::optional<AXUIElement> childTitled(const AXUIElement& parent, std::string_view title) {
  for (const AXUIElement& child : parent.children()) {
    if (child.title() == title) return child;
  }
  return std::nullopt;
}

}  // namespace

AXQuery::AXQuery(platform::ax::Backend& backend, platform::Workspace workspace)
    : backend_(backend), workspace_(std::move(workspace)) {}

std::optional<AXUIElement> AXQuery::application(std::string_view bundleIdentifier) const {
  const std::vector<platform::RunningApplication> running = workspace_.runningApplications(bundleIdentifier);
  if (running.empty()) return std::nullopt;
  return wrap(backend_.appElement(running.front().pid));
}

std::vector<AXUIElement> AXQuery::windows(const AXUIElement& application) const {
  std::vector<AXUIElement> windows;
  const platform::ax::Result<platform::ax::Value> value = backend_.copy(application.element(), kWindows);
  if (!value) return windows;
  if (std::optional<std::vector<platform::ax::Element>> elements = value->asElements()) {
    for (platform::ax::Element& element : *elements) windows.push_back(wrap(std::move(element)));
  }
  return windows;
}

std::optional<AXUIElement> AXQuery::window(const AXUIElement& application, std::string_view text) const {
  // Nothing could match an empty text, so this saves the requests for the window list and titles.
  if (text.empty()) return std::nullopt;
  for (const AXUIElement& window : windows(application)) {
    if (titleContains(window.title().value_or(""), text)) return window;
  }
  return std::nullopt;
}

std::optional<AXUIElement> AXQuery::menuBar(const AXUIElement& application) const {
  return application.elementAttribute(kMenuBar);
}

std::optional<AXUIElement> AXQuery::menuItem(const std::vector<std::string>& path,
                                             const AXUIElement& application) const {
  if (path.empty()) return std::nullopt;
  const std::optional<AXUIElement> bar = menuBar(application);
  if (!bar) return std::nullopt;
  std::optional<AXUIElement> current = childTitled(*bar, path.front());
  // For {"Window", "Color Palette"} the bar child "Window" is found above, and i = 1 then looks
  // for "Color Palette" in its menu. A title that is not found empties current, which ends the
  // loop and is returned as absent.
  for (std::size_t i = 1; current && i < path.size(); ++i) {
    std::optional<AXUIElement> submenu;
    for (const AXUIElement& child : current->children()) {
      if (child.role() == kMenuRole) {
        submenu = child;
        break;
      }
    }
    if (!submenu) return std::nullopt;
    current = childTitled(*submenu, path[i]);
  }
  return current;
}

bool AXQuery::titleContains(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return false;
  const std::string text = platform::Normalization::toNFC(haystack);
  const std::string part = platform::Normalization::toNFC(needle);
  if (part.size() > text.size()) return false;
  const std::vector<std::size_t> boundaries = platform::Graphemes::boundaries(text);
  // Moving on by one byte lets a later or overlapping hit count after one that cuts a character.
  // With "x" plus a combining accent, the needle "x" is found at 0..1, but 1 lies inside the
  // character, so the hit is refused.
  for (std::size_t start = text.find(part); start != std::string::npos; start = text.find(part, start + 1)) {
    const std::size_t end = start + part.size();
    if (std::binary_search(boundaries.begin(), boundaries.end(), start) &&
        std::binary_search(boundaries.begin(), boundaries.end(), end)) {
      return true;
    }
  }
  return false;
}

}  // namespace orvin2
