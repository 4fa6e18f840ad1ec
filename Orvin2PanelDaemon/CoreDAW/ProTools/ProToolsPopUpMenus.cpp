/*
 * Finds, searches and dismisses pop-up menu windows by comparing fresh readings of the window list
 * with a baseline the caller took earlier. popUpWindows reads and filters the list, outside
 * subtracts the baseline, and both waits and the closer are built on that pair. A gesture
 * therefore records its baseline, asks for the menu, awaits the new window, looks up an item in
 * it, and finally confirms or forces the closing. No state is shared between these steps except
 * what the caller passes along.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsPopUpMenus.h"

#include <algorithm>
#include <chrono>

#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsAX.h"
#include "Orvin2Shared/ProTools/ProToolsAppIdentity.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Events/EventFlags.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {

namespace {

// Whether the grown frame of `window` contains `point` (left and top edges inside, right and
// bottom outside).
bool popUpCovers(const AXUIElement& window, platform::ax::Point point) {
  const std::optional<platform::ax::Point> position = window.position();
  const std::optional<platform::ax::Size> size = window.size();
  if (!position || !size) return false;
  // A window at (100, 50) sized 200 by 80 covers x from 96 up to but not including 304, and y from
  // 46 up to but not including 134.
  const double margin = ProToolsPopUpMenus::kCoveringMargin;
  const double left = position->x - margin;
  const double top = position->y - margin;
  const double right = position->x + size->width + margin;
  const double bottom = position->y + size->height + margin;
  return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
}

// An unknown frontmost application counts as not being Pro Tools, so closePopUpWindows withholds
// its key press in that case too.
bool popUpFrontIsProTools(AXUIAutomator& automator) {
  const std::optional<std::string> front = automator.identity().frontmostBundleIdentifier();
  return front && ProToolsAppIdentity::isProTools(*front);
}

}  // namespace

bool ProToolsPopUpMenus::isPopUpWindow(const AXUIElement& window) {
  if (window.subrole() != axname::kDialog) return false;
  const std::optional<std::string> title = window.title();
  return !title || title->empty();
}

std::string ProToolsPopUpMenus::label(const AXUIElement& element) {
  if (std::optional<std::string> title = element.title()) return *title;
  return element.stringValue().value_or("");
}

std::vector<AXUIElement> ProToolsPopUpMenus::popUpWindows(AXUIAutomator& automator, const AXUIElement& app) {
  std::vector<AXUIElement> popUps;
  for (AXUIElement& window : automator.query().windows(app)) {
    if (isPopUpWindow(window)) popUps.push_back(std::move(window));
  }
  return popUps;
}

std::vector<AXUIElement> ProToolsPopUpMenus::outside(const std::vector<AXUIElement>& windows,
                                                     const std::vector<AXUIElement>& baseline) {
  std::vector<AXUIElement> fresh;
  for (const AXUIElement& window : windows) {
    // Compares with the elements' own equality and keeps the input order; an empty baseline lets
    // all the windows through.
    if (std::find(baseline.begin(), baseline.end(), window) == baseline.end()) fresh.push_back(window);
  }
  return fresh;
}

void ProToolsPopUpMenus::pause(AXUIAutomator& automator, int milliseconds, std::stop_token stop) {
  try {
    automator.sleeper().sleepFor(std::chrono::milliseconds(milliseconds), stop);
  } catch (const platform::CancellationError&) {
    // A stopped job ends the pause; the poll goes on to its own count.
  }
}

std::optional<AXUIElement> ProToolsPopUpMenus::awaitPopUpWindow(AXUIAutomator& automator, const AXUIElement& app,
                                                                const std::vector<AXUIElement>& baseline,
                                                                std::optional<platform::ax::Point> covering,
                                                                std::stop_token stop) {
  // The count is tested after a look and before the pause, so the last scan is not followed by a
  // useless sleep: 61 pauses of 40 ms make about 2.4 seconds plus the reading time. With a stopped
  // token the remaining scans run back to back.
  for (int scan = 1;; ++scan) {
    for (const AXUIElement& window : outside(popUpWindows(automator, app), baseline)) {
      if (!covering) return window;
      // The window may have changed since the list was read: its kind is checked again.
      if (isPopUpWindow(window) && popUpCovers(window, *covering)) return window;
    }
    if (scan >= kAppearScans) return std::nullopt;
    pause(automator, kScanIntervalMs, stop);
  }
}

std::optional<AXUIElement> ProToolsPopUpMenus::item(const AXUIElement& root, std::string_view title,
                                                    std::stop_token stop) {
  const std::vector<AXUIElement> candidates = root.descendants(
      kItemDepth, true,
      [](const AXUIElement& element) {
        return !label(element).empty() && element.position().has_value() && element.size().has_value();
      },
      stop);
  // Labels are read once here so that the three passes below compare the same texts instead of
  // querying the live elements again for each pass.
  std::vector<std::string> labels;
  labels.reserve(candidates.size());
  for (const AXUIElement& candidate : candidates) labels.push_back(label(candidate));
  // Each pass covers all candidates before a looser one starts, so a better match further down
  // wins. For "Bus 1" among "Bus 10" and "Bus 1", this pass returns the second; were only "Bus 10"
  // there, the prefix pass would return it.
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (labels[i] == title) return candidates[i];
  }
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (labels[i].starts_with(title)) return candidates[i];
  }
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (platform::CaseInsensitive::contains(labels[i], title)) return candidates[i];
  }
  return std::nullopt;
}

bool ProToolsPopUpMenus::awaitPopUpWindowsClosed(AXUIAutomator& automator, const AXUIElement& app,
                                                 const std::vector<AXUIElement>& baseline, std::stop_token stop) {
  // The first look comes before any pause, so menus already gone cost no waiting; a false answer
  // comes after 25 pauses, about one second.
  for (int look = 1;; ++look) {
    if (outside(popUpWindows(automator, app), baseline).empty()) return true;
    if (look >= kCloseLooks) return false;
    pause(automator, kCloseIntervalMs, stop);
  }
}

void ProToolsPopUpMenus::closePopUpWindows(AXUIAutomator& automator, const AXUIElement& app,
                                           const std::vector<AXUIElement>& baseline, std::string_view logPrefix,
                                           std::stop_token stop) {
  if (outside(popUpWindows(automator, app), baseline).empty()) return;
  for (int escapes = 0; escapes < kMaxEscapes;) {
    if (!popUpFrontIsProTools(automator)) {
      Log::automation().error("{}{}", logPrefix, kLostFocusMessage);
      // Leaves the loop rather than the method, so windows still open are also reported below.
      break;
    }
    automator.keyboard().press(platform::Key::escape);
    ++escapes;
    pause(automator, kEscapeSettleMs, stop);
    // Looking again after each press stops the sequence as soon as the menus are gone; a spare
    // Escape would go to whatever lies behind them.
    if (outside(popUpWindows(automator, app), baseline).empty()) return;
  }
  // Read once more because the menus may have closed since the last look, for instance after the
  // loop ended on lost focus.
  const std::vector<AXUIElement> left = outside(popUpWindows(automator, app), baseline);
  if (left.empty()) return;
  std::vector<std::string> descriptions;
  descriptions.reserve(left.size());
  for (const AXUIElement& window : left) descriptions.push_back(ProToolsAX::describe(window));
  Log::automation().error("{}{} menu window(s) would not close — [{}]", logPrefix, left.size(),
                          platform::joined(descriptions, " | "));
}

}  // namespace orvin2
