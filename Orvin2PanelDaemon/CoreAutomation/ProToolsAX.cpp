// The dialog group of ProToolsAX; the readers are in ProToolsAXReaders.cpp.
#include "Orvin2PanelDaemon/CoreAutomation/AXNames.h"
#include "Orvin2PanelDaemon/CoreAutomation/ProToolsAX.h"

#include <chrono>
#include <cmath>
#include <set>
#include <utility>

#include "Orvin2PanelDaemon/CoreAutomation/AXQuery.h"
#include "Orvin2PanelDaemon/CoreAutomation/KeyboardEvents.h"
#include "Orvin2Shared/ProTools/ProToolsAppIdentity.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {

using platform::joined;

using namespace axname;

namespace {

// Gives the workstation time to close the window, because the callers decide from the window's
// role, read right after this pause, whether the Escape worked.
constexpr std::chrono::milliseconds kEscapeSettle{150};
// Bounds the wait for one stubborn window to two pauses, 300 ms in all.
constexpr int kOrphanEscapeAttempts = 2;

bool isButton(const AXUIElement& element) { return element.role() == kButton; }

// Prints whole values without a fraction: 12.0 gives "12", 12.5 gives "12.5". Infinity and NaN
// must leave first, and the 1e15 bound must hold, because converting a double that does not fit
// into a long long is undefined.
std::string number(double value) {
  if (!std::isfinite(value)) return "?";
  if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  return fmt::format("{}", value);
}

}  // namespace

// The order inside each button list is a priority: on a Session Notes window that has both
// buttons, "No" is pressed rather than "OK". The titles are parts to look for, so a longer window
// title still matches.
const std::vector<ProToolsAX::AcknowledgementDialog>& ProToolsAX::acknowledgementDialogs() {
  static const std::vector<AcknowledgementDialog> dialogs = {
      {"Missing AAX Plugins", {"OK"}},
      {"Session Notes", {"No", "OK"}},
  };
  return dialogs;
}

const std::vector<std::string>& ProToolsAX::genericDismissLabels() {
  static const std::vector<std::string> labels = {"Cancel", "No"};
  return labels;
}

ProToolsAX::ProToolsAX(const AXQuery& query, ProToolsAppIdentity& identity, KeyboardEvents& keyboard,
                       platform::Sleeper& sleeper)
    : query_(query), identity_(identity), keyboard_(keyboard), sleeper_(sleeper) {}

std::string ProToolsAX::bundleIdentifier() { return identity_.bundleIdentifier(); }

std::optional<AXUIElement> ProToolsAX::application() { return query_.application(bundleIdentifier()); }

std::string ProToolsAX::positionText(const AXUIElement& element) {
  const std::optional<platform::ax::Point> point = element.position();
  if (!point) return "?";
  return number(point->x) + "," + number(point->y);
}

std::string ProToolsAX::sizeText(const AXUIElement& element) {
  const std::optional<platform::ax::Size> size = element.size();
  if (!size) return "?";
  return number(size->width) + "×" + number(size->height);
}

bool ProToolsAX::isModalCandidateKind(const AXUIElement& window) {
  // An unreadable subrole compares unequal to both names, so the role still gets its chance to
  // identify a sheet.
  const std::optional<std::string> subrole = window.subrole();
  if (subrole == kDialog || subrole == kSystemDialog) return true;
  return window.role() == kSheet;
}

bool ProToolsAX::hasVisibleProgress(const AXUIElement& window, std::stop_token stop) {
  return window
      .firstDescendant(
          kProgressDepth, [](const AXUIElement& element) { return element.role() == kProgressIndicator; }, stop)
      .has_value();
}

bool ProToolsAX::isBusy(const AXUIElement& app, std::stop_token stop) {
  for (const AXUIElement& window : query_.windows(app)) {
    // A window whose title cannot be read gets an empty one, which has neither prefix, so it is
    // scanned like any other window.
    const std::string title = window.title().value_or("");
    if (title.starts_with(kEditWindowPrefix) || title.starts_with(kMixWindowPrefix)) continue;
    if (hasVisibleProgress(window, stop)) return true;
  }
  return false;
}

bool ProToolsAX::isBlockingCandidate(const AXUIElement& window) {
  // The kind is tested first because it needs only two attributes; the other two tests search the
  // window's tree, and the sharing test may also write its log line.
  return isModalCandidateKind(window) && !isWindowSharingControl(window) && !hasVisibleProgress(window);
}

bool ProToolsAX::isWindowSharingControl(const AXUIElement& window) {
  // A readable size beyond either limit settles the matter before any button is searched: 160 × 60
  // goes on, 161 × 60 does not. An unreadable size rules nothing out and leaves the decision to
  // the buttons.
  if (const std::optional<platform::ax::Size> size = window.size()) {
    if (size->width > kWindowSharingMaxWidth || size->height > kWindowSharingMaxHeight) return false;
  }
  std::vector<AXUIElement> buttons = window.descendants(kShallowButtonDepth, false, isButton);
  // Caps the attribute reads below at eight buttons; a ninth is not looked at.
  if (buttons.size() > kMaxShallowButtons) buttons.erase(buttons.begin() + kMaxShallowButtons, buttons.end());
  // Without this the loop below would have nothing to reject, and a small dialog with no buttons
  // would pass as the sharing control and be ignored.
  if (buttons.empty()) return false;
  for (const AXUIElement& button : buttons) {
    // The mark may stand in any one of the three attributes. A single button without it makes the
    // window an ordinary dialog.
    const bool marked = button.identifier() == kWindowSharingMark || button.title() == kWindowSharingMark ||
                        button.stringValue() == kWindowSharingMark;
    if (!marked) return false;
  }
  // exchange returns the previous value, so of several threads arriving together just one logs.
  // hasBlockingModal clears the flag once the control is gone.
  if (!loggedWindowSharingControl_.exchange(true)) {
    Log::automation().notice(
        "Modal check: ignoring the macOS window-sharing control (screen sharing or recording is on) — frame={}/{}, "
        "not a Pro Tools dialog",
        positionText(window), sizeText(window));
  }
  return true;
}

// Applies the tests of isBlockingCandidate one by one, because it must know which of them excluded
// a window. The loop does not stop at the first blocking window: a sharing control further on
// still has to be seen, or the log line would be re-armed while the control is up.
bool ProToolsAX::hasBlockingModal(const AXUIElement& app) {
  const std::vector<AXUIElement> windows = query_.windows(app);
  bool blocking = false;
  bool sawSharingControl = false;
  for (const AXUIElement& window : windows) {
    if (!isModalCandidateKind(window)) continue;
    if (isWindowSharingControl(window)) {
      sawSharingControl = true;
      continue;
    }
    if (!hasVisibleProgress(window)) blocking = true;
  }
  if (!sawSharingControl) loggedWindowSharingControl_ = false;
  return blocking;
}

std::optional<AXUIElement> ProToolsAX::blockingModal(const AXUIElement& app) {
  for (const AXUIElement& window : query_.windows(app)) {
    if (isBlockingCandidate(window)) return window;
  }
  return std::nullopt;
}

std::optional<std::string> ProToolsAX::blockingModalDescription(const AXUIElement& app) {
  for (const AXUIElement& window : query_.windows(app)) {
    if (!isBlockingCandidate(window)) continue;
    // An untitled candidate is passed over so that a later one with a title can still name the
    // problem. Absent therefore does not mean that nothing blocks; hasBlockingModal answers that.
    if (std::optional<std::string> title = window.title(); title && !title->empty()) return title;
  }
  return std::nullopt;
}

// One search collects the buttons for all labels, then the order of labelPriority decides between
// them, not their order in the window. With {"No", "OK"} and a window listing OK before No, the
// result is No. Titles must equal a label exactly, case included.
std::optional<AXUIElement> ProToolsAX::dismissButton(const AXUIElement& window,
                                                     const std::vector<std::string>& labelPriority) {
  const std::set<std::string, std::less<>> labels(labelPriority.begin(), labelPriority.end());
  const std::vector<AXUIElement> matches =
      window.descendants(kDismissButtonDepth, false, [&labels](const AXUIElement& element) {
        if (element.role() != kButton) return false;
        const std::optional<std::string> title = element.title();
        return title && labels.contains(*title);
      });
  if (matches.empty()) return std::nullopt;
  if (matches.size() == 1) return matches.front();
  // Titles are read once into a list parallel to `matches`, so that comparing them with label
  // after label costs no further reads of the live window.
  std::vector<std::optional<std::string>> titles;
  titles.reserve(matches.size());
  for (const AXUIElement& match : matches) titles.push_back(match.title());
  for (const std::string& label : labelPriority) {
    for (std::size_t i = 0; i < matches.size(); ++i) {
      if (titles[i] == label) return matches[i];
    }
  }
  // Reached when the titles changed or became unreadable after the search; the first match did
  // carry one of the labels when it was found.
  return matches.front();
}

// The result of the press is not used: callers judge by whether the window is still there. With a
// pid the key goes straight to that process; without one it goes to the input stream, where the
// front check may withhold it. The pause follows either way.
void ProToolsAX::pressEscape(std::optional<pid_t> pid) {
  keyboard_.press(platform::Key::escape, platform::ModifierFlag::none, pid);
  sleeper_.sleepFor(kEscapeSettle, {});
}

// Each candidate goes through the steps below until one reports success, and that ends the call,
// so a stack of dialogs takes several calls. A window that resists every step is logged and the
// next one is tried.
bool ProToolsAX::dismissUnexpectedModal(const AXUIElement& app, const std::vector<std::string>& allowedTitleSubstrings) {
  for (const AXUIElement& window : query_.windows(app)) {
    if (!isBlockingCandidate(window)) continue;
    // Read before any button is pressed, since the log line on success needs it when the window
    // may already be gone.
    const std::string title = window.title().value_or("");
    bool allowed = false;
    for (const std::string& part : allowedTitleSubstrings) {
      // An untitled dialog contains no non-empty part, so an allow list of titles cannot protect
      // it.
      if (platform::CaseInsensitive::contains(title, part)) {
        allowed = true;
        break;
      }
    }
    if (allowed) continue;

    // For buttons this records that the press was accepted, not that the window has closed; only
    // the Escape step looks at the window again.
    bool dismissed = false;
    // 1. A known notice's own button.
    for (const AcknowledgementDialog& notice : acknowledgementDialogs()) {
      if (!platform::CaseInsensitive::contains(title, notice.title)) continue;
      // A known notice without its button, or one whose press fails, leaves `dismissed` false and
      // falls through to the general steps.
      if (const std::optional<AXUIElement> button = dismissButton(window, notice.buttons)) dismissed = button->press();
      break;
    }
    // 2. "Cancel" or "No".
    if (!dismissed) {
      if (const std::optional<AXUIElement> button = dismissButton(window, genericDismissLabels())) {
        dismissed = button->press();
      }
    }
    // 3. and 4. The window's cancel and close buttons.
    for (const std::string_view attribute : {kCancelButton, kCloseButton}) {
      if (dismissed) break;
      if (const std::optional<AXUIElement> button = window.elementAttribute(attribute)) dismissed = button->press();
    }
    // 5. Escape to the workstation's own process (to the system-wide stream only when its pid
    //    cannot be read), never to whatever application is in front; done when the window is gone.
    if (!dismissed) {
      pressEscape(app.pid());
      // An element whose window has closed no longer answers for its role, which makes the role a
      // cheap test of existence.
      dismissed = !window.role().has_value();
    }

    if (dismissed) {
      Log::automation().notice("dismissUnexpectedModal: dismissed '{}'", title);
      return true;
    }
    const std::vector<std::string> buttons = shallowButtonTitles(window);
    // This is the shape dismissOrphanPopUpMenu deals with, so it is logged at debug level and not
    // reported as a dialog that could not be dismissed.
    if (window.subrole() == kDialog && title.empty() && buttons.empty()) {
      Log::automation().debug("dismissUnexpectedModal: ignoring an untitled, button-less pop-up window at {}",
                              positionText(window));
    } else {
      Log::automation().error(
          "dismissUnexpectedModal: found modal '{}' but could not dismiss it — role={} subrole={} id={} frame={}/{} "
          "buttons=[{}]",
          title, window.role().value_or("?"), window.subrole().value_or("?"), window.identifier().value_or("?"),
          positionText(window), sizeText(window), joined(buttons, " | "));
    }
  }
  return false;
}

// Windows are chosen by title alone, without the modal test, so a notice shown as a plain window
// is closed too. There is no fallback to other buttons or to Escape, and a title is returned only
// if its button accepted the press.
std::vector<std::string> ProToolsAX::dismissAcknowledgementDialogs(const AXUIElement& app) {
  std::vector<std::string> closed;
  for (const AXUIElement& window : query_.windows(app)) {
    const std::string title = window.title().value_or("");
    for (const AcknowledgementDialog& notice : acknowledgementDialogs()) {
      if (!platform::CaseInsensitive::contains(title, notice.title)) continue;
      const std::optional<AXUIElement> button = dismissButton(window, notice.buttons);
      if (!button) {
        Log::automation().error("dismissAcknowledgementDialogs: '{}' is up but none of {} is on it", title,
                                joined(notice.buttons, "/"));
      } else if (button->press()) {
        closed.push_back(title);
        Log::automation().notice("dismissAcknowledgementDialogs: closed '{}' with {}", title, notice.buttons.front());
      }
      break;
    }
  }
  return closed;
}

bool ProToolsAX::dismissOrphanPopUpMenu(const AXUIElement& app) {
  const std::optional<pid_t> pid = app.pid();
  const bool pidTargeted = pid.has_value();
  for (const AXUIElement& window : query_.windows(app)) {
    if (window.subrole() != kDialog) continue;
    const std::optional<std::string> title = window.title();
    if (title && !title->empty()) continue;
    if (!shallowButtonTitles(window).empty()) continue;
    // Taken before the first Escape, because a closed window can no longer report its frame to the
    // log line.
    const std::string frame = positionText(window) + "/" + sizeText(window);
    for (int attempt = 1; attempt <= kOrphanEscapeAttempts; ++attempt) {
      pressEscape(pid);
      // The role is checked after each Escape so that no second one is sent once the window has
      // closed; it could cancel something else in the workstation.
      if (!window.role()) {
        Log::automation().notice(
            "dismissOrphanPopUpMenu: dismissed an orphan pop-up window at {} (attempt {}, pid-targeted={})", frame,
            attempt, pidTargeted ? 1 : 0);
        return true;
      }
    }
    Log::automation().error(
        "dismissOrphanPopUpMenu: an orphan pop-up window would not close — frame={} role={} id={} pid-targeted={}",
        frame, window.role().value_or("?"), window.identifier().value_or("?"), pidTargeted ? 1 : 0);
  }
  return false;
}

// A button with no readable label still yields an entry, "?", because callers take an empty list
// to mean that the window has no buttons. A title that is present but empty is kept as it is; the
// text value is asked for only when the title is absent.
std::vector<std::string> ProToolsAX::shallowButtonTitles(const AXUIElement& window) {
  std::vector<AXUIElement> buttons = window.descendants(kShallowButtonDepth, false, isButton);
  if (buttons.size() > kMaxShallowButtons) buttons.erase(buttons.begin() + kMaxShallowButtons, buttons.end());
  std::vector<std::string> titles;
  titles.reserve(buttons.size());
  for (const AXUIElement& button : buttons) {
    if (std::optional<std::string> title = button.title()) {
      titles.push_back(std::move(*title));
    } else if (std::optional<std::string> value = button.stringValue()) {
      titles.push_back(std::move(*value));
    } else {
      titles.emplace_back("?");
    }
  }
  return titles;
}

std::optional<AXUIElement> ProToolsAX::frontWindow(const AXUIElement& app) {
  // An application may report no focused window; the first of its window list then stands in.
  if (std::optional<AXUIElement> focused = app.elementAttribute(kFocusedWindow)) return focused;
  std::vector<AXUIElement> windows = query_.windows(app);
  if (windows.empty()) return std::nullopt;
  return windows.front();
}

}  // namespace orvin2
