/*
 * Runs automation code against an in-memory accessibility tree on virtual time, with the test
 * playing the workstation. Keys and clicks that the code posts are recorded and passed to the
 * test's reactions, while presses on menu items and buttons run the handlers given when those were
 * built. Either can schedule a later change to the interface, and the run loop makes it at its
 * virtual time, before the sleeping code wakes. Input records, the window list and the scheduled
 * changes have a mutex each, because the operation runs on a thread of its own. Reactions and
 * changes are called with those mutexes released.
 */
#include "tests/Orvin2PanelDaemon/CoreAutomation/AutomationHarness.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "tests/Support/VirtualTimeRun.h"

namespace orvin2::testsupport {

namespace ax = platform::ax;

platform::LogCapture automationLog() {
  return platform::LogCapture({.subsystem = std::string(Log::kSubsystem), .category = "automation"});
}

// --- ReactiveInputPoster ---------------------------------------------------------------------------

ReactiveInputPoster::ReactiveInputPoster(const platform::Clock& clock, const FakeDesktop& desktop)
    : clock_(clock), desktop_(desktop) {}

// A HID event goes to whichever application is in front, or to nobody (the empty string) when none
// is. An event aimed at a process counts as reaching the workstation even while another
// application is in front.
std::string ReactiveInputPoster::deliveryOf(bool hid) const {
  if (!hid) return FakeDesktop::kProTools;
  return desktop_.frontmost().value_or("");
}

bool ReactiveInputPoster::post(const platform::KeyEvent& event) {
  const std::string deliveredTo = deliveryOf(event.target.isHid());
  KeyReaction reaction;
  {
    std::lock_guard lock(mutex_);
    records_.push_back({clock_.now(), event, deliveredTo});
    // The reaction is copied under the lock and called after it is released. A reaction may
    // therefore call records(), clear() or onKey() on this poster; with the non-recursive mutex
    // still held, that would deadlock.
    reaction = keyReaction_;
  }
  if (reaction) reaction(event, deliveredTo);
  // An event that reached nobody is still recorded and still given to the reaction; only the
  // result tells the caller that it was lost.
  return !deliveredTo.empty();
}

bool ReactiveInputPoster::post(const platform::MouseEvent& event) {
  // Mouse events have no process route here, so the application in front gets them.
  const std::string deliveredTo = deliveryOf(true);
  MouseReaction reaction;
  {
    std::lock_guard lock(mutex_);
    records_.push_back({clock_.now(), event, deliveredTo});
    reaction = mouseReaction_;
  }
  if (reaction) reaction(event, deliveredTo);
  return !deliveredTo.empty();
}

void ReactiveInputPoster::onKey(KeyReaction reaction) {
  std::lock_guard lock(mutex_);
  keyReaction_ = std::move(reaction);
}

void ReactiveInputPoster::onMouse(MouseReaction reaction) {
  std::lock_guard lock(mutex_);
  mouseReaction_ = std::move(reaction);
}

std::vector<ReactiveInputPoster::Record> ReactiveInputPoster::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

std::vector<platform::KeyEvent> ReactiveInputPoster::keys() const {
  std::vector<platform::KeyEvent> keys;
  // records() hands back a copy, so the filtering runs without the lock and sees one consistent
  // moment.
  for (const Record& record : records()) {
    if (const auto* key = std::get_if<platform::KeyEvent>(&record.event)) keys.push_back(*key);
  }
  return keys;
}

std::vector<platform::MouseEvent> ReactiveInputPoster::clicks() const {
  std::vector<platform::MouseEvent> clicks;
  for (const Record& record : records()) {
    const auto* mouse = std::get_if<platform::MouseEvent>(&record.event);
    // Counting only the button going down makes a down and up pair one click.
    if (mouse && mouse->kind == platform::MouseEventKind::leftDown) clicks.push_back(*mouse);
  }
  return clicks;
}

// Forgets the events but keeps the reactions installed.
void ReactiveInputPoster::clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

// --- FakeWorkstationUi ---------------------------------------------------------------------------------

FakeWorkstationUi::FakeWorkstationUi(ax::TreeBackend& tree) : tree_(tree), app_(tree.application()) {
  tree_.setAttribute(app_, "AXTitle", ax::Value::fromString("Pro Tools"));
  menuBar_ = tree_.addElement(app_, "AXMenuBar");
  tree_.setAttribute(app_, "AXMenuBar", ax::Value::fromElement(menuBar_));
  // Publishes an empty list, so that "AXWindows" can be read before the first window is added.
  publishWindows();
}

void FakeWorkstationUi::setMenuBarTitles(const std::vector<std::string>& titles) {
  // This drops the menus built so far too, so call it before addMenuItem, not after.
  tree_.removeChildren(menuBar_);
  for (const std::string& title : titles) tree_.addElement(menuBar_, "AXMenuBarItem", title);
}

// Walks the path from the menu bar, reusing what exists and making the rest. For {"Window", "Color
// Palette"} the first step finds or adds the bar item "Window"; the second finds or adds the
// AXMenu below it, then the item inside that menu. Adding the same path again returns the same
// item with its press handler replaced.
FakeWorkstationUi::Element FakeWorkstationUi::addMenuItem(const std::vector<std::string>& path, Handler onPress) {
  Element parent = menuBar_;
  for (std::size_t i = 0; i < path.size(); ++i) {
    Element container = parent;
    if (i > 0) {
      // The menu under the current item.
      std::optional<Element> menu;
      for (const Element& child : tree_.copy(parent, "AXChildren")->asElements().value_or(std::vector<Element>{})) {
        if (tree_.copy(child, "AXRole")->asString() == "AXMenu") menu = child;
      }
      container = menu ? *menu : tree_.addElement(parent, "AXMenu");
    }
    std::optional<Element> item;
    for (const Element& child : tree_.copy(container, "AXChildren")->asElements().value_or(std::vector<Element>{})) {
      const ax::Result<ax::Value> title = tree_.copy(child, "AXTitle");
      // An element without a title gives a failed result, which has to be ruled out before its
      // string is read.
      if (title && title->asString() == path[i]) item = child;
    }
    if (!item) {
      item = tree_.addElement(container, i == 0 ? "AXMenuBarItem" : "AXMenuItem", path[i]);
      tree_.setAttribute(*item, "AXEnabled", ax::Value::fromBool(true));
    }
    parent = *item;
  }
  tree_.setAction(parent, "AXPress", onPress ? onPress : [] { return ax::AxError::success; });
  return parent;
}

void FakeWorkstationUi::setMark(const Element& item, bool ticked) {
  if (ticked) {
    tree_.setAttribute(item, "AXMenuItemMarkChar", ax::Value::fromString("\u2713"));
  } else {
    tree_.setNoValue(item, "AXMenuItemMarkChar");
  }
}

FakeWorkstationUi::Element FakeWorkstationUi::addWindow(std::optional<std::string> title, std::string subrole, Frame frame,
                                                std::string role) {
  const Element window = tree_.addElement(app_, std::move(role), std::move(title));
  tree_.setAttribute(window, "AXSubrole", ax::Value::fromString(std::move(subrole)));
  setFrame(window, frame);
  {
    std::lock_guard lock(mutex_);
    // Front first: the newest window takes index 0.
    windows_.insert(windows_.begin(), window);
  }
  // Called after the block above has released the mutex, because publishWindows locks it again.
  publishWindows();
  return window;
}

void FakeWorkstationUi::closeWindow(const Element& window) {
  {
    std::lock_guard lock(mutex_);
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
  }
  // A window already gone from the tree is skipped, so closing it twice just publishes the same
  // list again.
  if (tree_.contains(window)) tree_.remove(window);
  publishWindows();
}

std::vector<FakeWorkstationUi::Element> FakeWorkstationUi::windows() const {
  std::lock_guard lock(mutex_);
  return windows_;
}

// Focus is separate from the window order: addWindow and closeWindow leave "AXFocusedWindow" as it
// is, so a test that depends on it sets it here.
void FakeWorkstationUi::setFocusedWindow(const std::optional<Element>& window) {
  if (window) {
    tree_.setAttribute(app_, "AXFocusedWindow", ax::Value::fromElement(*window));
  } else {
    tree_.setNoValue(app_, "AXFocusedWindow");
  }
}

void FakeWorkstationUi::publishWindows() {
  std::vector<Element> windows;
  {
    std::lock_guard lock(mutex_);
    windows = windows_;
  }
  tree_.setAttribute(app_, "AXWindows", ax::Value::fromElements(std::move(windows)));
}

FakeWorkstationUi::Element FakeWorkstationUi::addElement(const Element& parent, std::string role,
                                                 std::optional<std::string> title) {
  return tree_.addElement(parent, std::move(role), std::move(title));
}

FakeWorkstationUi::Element FakeWorkstationUi::addButton(const Element& parent, std::string title, Handler onPress) {
  const Element button = tree_.addElement(parent, "AXButton", std::move(title));
  tree_.setAction(button, "AXPress", onPress ? onPress : [] { return ax::AxError::success; });
  return button;
}

void FakeWorkstationUi::setFrame(const Element& element, Frame frame) {
  tree_.setAttribute(element, "AXPosition", ax::Value::fromPoint({frame.x, frame.y}));
  tree_.setAttribute(element, "AXSize", ax::Value::fromSize({frame.width, frame.height}));
}

void FakeWorkstationUi::setString(const Element& element, std::string attribute, std::string value) {
  tree_.setAttribute(element, std::move(attribute), ax::Value::fromString(std::move(value)));
}

// --- AutomationHarness -----------------------------------------------------------------------------

AutomationHarness::AutomationHarness(std::vector<std::string> running)
    : desktop(folder.path(), clock, std::move(running)),
      tree(desktop.pid()),
      ui(tree),
      poster(clock, desktop),
      start_(clock.now()) {
  automator = std::make_unique<AXUIAutomator>(AXUIAutomator::Platform{
      .backend = tree, .workspace = desktop.workspace(), .poster = poster, .sleeper = clock});
  ProToolsWindowOps::Sources sources;
  sources.trackNames = [this]() -> std::optional<std::vector<std::string>> {
    // The member is looked up on every call, so a test can set or replace trackNames after the
    // harness is built.
    return trackNames ? trackNames() : std::nullopt;
  };
  windowOps = std::make_unique<ProToolsWindowOps>(*automator, std::move(sources));
}

AutomationHarness::~AutomationHarness() = default;

void AutomationHarness::schedule(std::chrono::milliseconds delay, std::function<void()> change) {
  std::lock_guard lock(scheduleMutex_);
  // The delay counts from the virtual time of this call: 200 ms asked for at 50 ms falls due at
  // 250 ms. Changes due at the same time run in the order they were scheduled.
  scheduled_.emplace(clock.now() + delay, std::move(change));
}

long AutomationHarness::elapsedMs() const {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start_).count());
}

void AutomationHarness::runErased(const std::function<void()>& operation) {
  const auto sleepers = [this] {
    return concurrentSleepers ? std::max<std::size_t>(1, concurrentSleepers()) : std::size_t{1};
  };
  // A change due when the sleeper wakes is made first, while it still sleeps.
  const auto makeDueChange = [this] {
    const std::optional<platform::Clock::TimePoint> wake = clock.nextWake();
    if (!wake) return true;
    std::function<void()> change;
    {
      std::lock_guard lock(scheduleMutex_);
      if (scheduled_.empty() || scheduled_.begin()->first > *wake) return false;
      const auto due = scheduled_.begin();
      // With a wake at 250 ms and a change at 200 ms, the clock stops at 200 ms first. A change
      // due exactly at the wake runs without moving the clock, since reaching that time would wake
      // the sleeper before the change is made. An overdue change never turns the clock back.
      if (due->first > clock.now() && due->first < *wake) clock.advanceTo(due->first);
      // Taken out of the map before it runs, and run without the lock, because a change may itself
      // call schedule().
      change = std::move(due->second);
      scheduled_.erase(due);
    }
    change();
    return true;
  };
  // The code under test keeps the count of concurrent sleepers without telling the clock when it
  // drops: look again now and then while it is in use.
  std::optional<std::chrono::nanoseconds> relook;
  if (concurrentSleepers) relook = std::chrono::milliseconds(1);
  ::testsupport::runOnVirtualTime(clock, operation, sleepers, makeDueChange, relook);
}

}  // namespace orvin2::testsupport
