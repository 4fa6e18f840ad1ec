/*
 * Runs the interface in transactions over the session. begin attaches the session access, carries
 * out delayed work that has come due and matches the Edit window to the open session; end detaches
 * the access and reports whether the session changed. Windows are kept front to back, and opening
 * or closing one is journalled and may set off waiting replies, dialogs or front changes. The
 * element tree is derived on demand by tree() and reused until the interface's or the session's
 * revision moves on.
 */
#include "StandIns/ProTools/UI/UiModel.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "StandIns/ProTools/UI/DialogWindow.h"
#include "StandIns/ProTools/UI/EditWindow.h"
#include "StandIns/ProTools/UI/MenuBar.h"
#include "StandIns/ProTools/UI/TrackCommands.h"

namespace standin::ui {

using platform::Clock;
using platform::ax::Element;
using platform::ax::Value;

UiModel::UiModel(Clock::TimePoint start, Desktop desktop, UiSwitches switches)
    : now_(start), desktop_(std::move(desktop)), switches_(std::move(switches)) {}

UiModel::~UiModel() = default;

void UiModel::begin(SessionAccess& access, Clock::TimePoint now) {
  access_ = &access;
  sessionChanged_ = false;
  shownInPlace_ = false;
  // Runs before the clock moves to the new time, so that each delayed action sees its own due
  // time. The access must be set by then, as the work may use the session.
  runDue(now);
  now_ = std::max(now_, now);
  followSession();
  // Moving controls change their frames with the time: rebuild the tree for every request.
  if (nameControlsMoveUntil) {
    // Touched before the end time is cleared, so the first request at or after that time still
    // rebuilds the tree with the controls where they came to rest.
    touch();
    if (now_ >= *nameControlsMoveUntil) nameControlsMoveUntil.reset();
  }
}

bool UiModel::end(bool completed) {
  // Kept in a local because the flag is cleared below, ready for the next transaction.
  const bool changed = sessionChanged_;
  // The store moves the session's revision on by one for this transaction's change, which the tree
  // shows already.
  if (completed && changed && shownInPlace_ && treeIsCurrent()) treeSessionRevision_ = access_->revision + 1;
  shownInPlace_ = false;
  access_ = nullptr;
  // Windows closed during the transaction are destroyed only now, when none of their own code can
  // still be running in it.
  closedWindows_.clear();
  sessionChanged_ = false;
  return changed;
}

bool UiModel::treeIsCurrent() const {
  const std::uint64_t sessionRevision = access_ ? access_->revision : 0;
  return tree_ && treeRevision_ == revision_ && treeSessionRevision_ == sessionRevision;
}

// Writes changed session values straight into the current tree to spare a rebuild. With a stale
// tree or an element that is not in it, it falls back to sessionChanged, which has the tree
// rebuilt.
void UiModel::sessionChangedInPlace(const std::vector<ShownValue>& values) {
  if (!treeIsCurrent()) {
    sessionChanged();
    return;
  }
  // Finds every element before writing to any, so a missing one leaves the tree without a partial
  // update.
  std::vector<UiElement*> elements;
  for (const ShownValue& shown : values) {
    UiElement* element = tree_->edit(ids_.idFor(shown.elementKey));
    if (!element) {
      sessionChanged();
      return;
    }
    elements.push_back(element);
  }
  for (std::size_t index = 0; index < values.size(); ++index) {
    elements[index]->set(values[index].attribute, values[index].value);
  }
  // Sets the flag directly instead of calling sessionChanged, whose touch would discard the tree
  // just edited.
  sessionChanged_ = true;
  shownInPlace_ = true;
}

void UiModel::touchAfterGesture() {
  if (shownInPlace_ && treeIsCurrent()) return;
  touch();
}

std::int64_t UiModel::nowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now_.time_since_epoch()).count();
}

Clock::Duration UiModel::milliseconds(std::int64_t ms) {
  return std::chrono::duration_cast<Clock::Duration>(std::chrono::milliseconds(ms));
}

// Without a positive delay the work runs at once, inside the caller's call, so callers must expect
// the model to have changed on return. Otherwise it waits for runDue, which begin calls.
void UiModel::after(Clock::Duration delay, Work work) {
  if (delay <= Clock::Duration::zero()) {
    work(*this);
    touch();
    return;
  }
  pending_.push_back({now_ + delay, nextOrder_++, std::move(work)});
}

void UiModel::runDue(Clock::TimePoint until) {
  // One at a time, earliest first: a delayed action may schedule another that is also due.
  while (true) {
    auto next = std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
      // Work due at the same moment runs in the order it was scheduled.
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (next == pending_.end() || next->due > until) break;
    // Taken out of the queue before it runs, because the work may call after, and adding to the
    // vector would invalidate the iterator.
    Pending due = std::move(*next);
    pending_.erase(next);
    // The clock stands at the due time while the work runs, so chained delays add up exactly: work
    // due at 100 ms that schedules another 50 ms on gets 150 ms, even if the request came at 200
    // ms, and both run in this loop.
    now_ = std::max(now_, due.due);
    followSession();
    due.work(*this);
    // A session the work opened arrives at the work's own time.
    followSession();
    touch();
  }
}

SessionDocument* UiModel::session() {
  if (!access_ || !access_->session) return nullptr;
  return &*access_->session;
}

const SessionDocument* UiModel::session() const {
  if (!access_ || !access_->session) return nullptr;
  return &*access_->session;
}

// Hands out the optional itself, so a caller can fill or empty it to open or close a session.
// Unlike session(), which answers null, it throws outside a transaction.
std::optional<SessionDocument>& UiModel::sessionSlot() {
  if (!access_) throw std::logic_error("the interface model is used outside a transaction");
  return access_->session;
}

void UiModel::sessionChanged() {
  sessionChanged_ = true;
  touch();
}

void UiModel::saveSession() {
  if (!access_) throw std::logic_error("the interface model is used outside a transaction");
  // Only leaves a request to save in the access; no file is written here. It also counts as a
  // session change.
  access_->save = true;
  sessionChanged();
}

std::vector<SessionEvent>& UiModel::sessionEvents() {
  if (!access_) throw std::logic_error("the interface model is used outside a transaction");
  return access_->events;
}

const Clipboard* UiModel::clipboard() const { return access_ ? access_->clipboard : nullptr; }

int UiModel::open(std::unique_ptr<UiWindow> window) {
  window->instance_ = nextInstance_++;
  // Kept in a local, as the window is moved into the list before the return.
  const int instance = window->instance_;
  const std::string title = window->title(*this);
  journal_.add(WindowRecord{nowMs(), "opened", title, window->subrole().value_or(window->role()), ""});
  windows_.insert(windows_.begin(), std::move(window));
  touch();
  // Comes last, when the window is listed and journalled, because the event may open dialogs in
  // turn.
  noteEvent("windowOpens", title);
  return instance;
}

// Counts an event against the waiting switches and carries out those whose count runs out. A menu
// press must match the path and a window opening the title; other triggers match by kind alone.
void UiModel::noteEvent(const std::string& trigger, const std::string& detail) {
  const auto counts = [&](const std::string& kind, const std::string& path, const std::string& window) {
    if (kind != trigger) return false;
    if (trigger == "menuPress") return path == detail;
    if (trigger == "windowOpens") return window == detail;
    return true;
  };
  // With afterKeys at 2, the first key press only counts down and the second adds the reads and
  // ends the wait.
  if (pendingUnlisting && trigger == "keyPress" && --pendingUnlisting->afterKeys <= 0) {
    popUpsUnlistedReads += pendingUnlisting->reads;
    pendingUnlisting.reset();
  }
  std::vector<DialogSwitch> dialogs;
  for (auto it = switches_.pendingDialogs.begin(); it != switches_.pendingDialogs.end();) {
    // The count drops only on a match, since && stops early. A count of 3 fires on the third
    // matching event.
    if (counts(it->trigger, it->path, it->window) && --it->count <= 0) {
      dialogs.push_back(*it);
      it = switches_.pendingDialogs.erase(it);
    } else {
      ++it;
    }
  }
  // Both lists are gathered in full before anything is acted on: opening a window comes back into
  // this function, which would erase from the lists being walked.
  std::vector<std::string> fronts;
  for (auto it = switches_.pendingFronts.begin(); it != switches_.pendingFronts.end();) {
    if (counts(it->trigger, it->path, it->window) && --it->count <= 0) {
      fronts.push_back(it->application);
      it = switches_.pendingFronts.erase(it);
    } else {
      ++it;
    }
  }
  if (dialogs.empty() && fronts.empty()) return;
  for (const auto& application : fronts) {
    // A switch naming an application the desktop does not know is used up without effect or
    // journal entry.
    if (!desktop_.knows(application)) continue;
    desktop_.bringToFront(application);
    journal_.add(DesktopRecord{nowMs(), "front (" + trigger + ")", application});
  }
  for (const auto& dialog : dialogs) DialogWindow::show(*this, dialog);
  touch();
}

// Returns false for an instance that is not open, so closing twice does nothing the second time.
bool UiModel::close(int instance, const std::string& how) {
  const auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w->instance() == instance; });
  if (it == windows_.end()) return false;
  journal_.add(WindowRecord{nowMs(), "closed", (*it)->title(*this), (*it)->subrole().value_or((*it)->role()), how});
  // Keep the window alive until the caller (possibly the window itself) has returned.
  std::unique_ptr<UiWindow> closed = std::move(*it);
  windows_.erase(it);
  // Replies held for this window are now free to go out; they wait in releasedReplies_ until
  // takeReleasedReplies collects them.
  for (auto held = heldReplies_.begin(); held != heldReplies_.end();) {
    if (held->first == instance) {
      releasedReplies_.push_back(std::move(held->second));
      held = heldReplies_.erase(held);
    } else {
      ++held;
    }
  }
  closedWindows_.push_back(std::move(closed));
  touch();
  return true;
}

// Reading the request clears it, so one request is handed out once.
std::optional<int> UiModel::takeHoldRequest() {
  const auto instance = holdRequest_;
  holdRequest_.reset();
  return instance;
}

void UiModel::addHeldReply(int instance, std::function<void()> answer) {
  // The window may have closed already. No later close would release the answer then, so it is
  // released at once.
  if (!window(instance)) {
    releasedReplies_.push_back(std::move(answer));
    return;
  }
  heldReplies_.emplace_back(instance, std::move(answer));
}

std::vector<std::function<void()>> UiModel::takeReleasedReplies() { return std::exchange(releasedReplies_, {}); }

void UiModel::raise(int instance) {
  const auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w->instance() == instance; });
  if (it == windows_.end()) return;
  (*it)->minimised_ = false;
  // Moves this window to the front and keeps the order of the rest: raising C in A, B, C gives C,
  // A, B.
  std::rotate(windows_.begin(), it, it + 1);
  touch();
}

void UiModel::setMinimised(int instance, bool minimised) {
  if (UiWindow* w = window(instance)) {
    w->minimised_ = minimised;
    touch();
  }
}

UiWindow* UiModel::window(int instance) {
  for (const auto& w : windows_) {
    if (w->instance() == instance) return w.get();
  }
  return nullptr;
}

// An open modal window wins wherever it stands in the order; next comes the frontmost window that
// takes the keyboard, then the frontmost main window. Null when there is none of these.
UiWindow* UiModel::keyWindow() {
  UiWindow* newestDialog = nullptr;
  UiWindow* keyboard = nullptr;
  UiWindow* main = nullptr;
  for (const auto& w : windows_) {
    // Instance numbers grow with each opening, so the highest is the newest: of modals 5 and 7, 7
    // is chosen even when 5 is in front.
    if (w->isModal() && (!newestDialog || w->instance() > newestDialog->instance())) newestDialog = w.get();
    if (w->takesKeyboard() && !keyboard) keyboard = w.get();
    if (w->isMain() && !main) main = w.get();
  }
  if (newestDialog) return newestDialog;
  return keyboard ? keyboard : main;
}

// Sessions are told apart by file path alone. Returns true only when it has opened an Edit window
// for a new session, in which case sessionArrived has run too.
bool UiModel::followSession() {
  const auto* current = session();
  const std::optional<std::string> path = current ? std::optional(current->filePath().string()) : std::nullopt;
  if (path == editSession_) return false;
  if (auto* edit = first<EditWindow>()) close(edit->instance(), path ? "another session opened" : "session closed");
  // Recorded before the window opens, so a nested call finds the path unchanged and does not open
  // a second one.
  editSession_ = path;
  if (!path) return false;
  // The Edit window goes behind whatever is up already (a dialog of the opening stays in front).
  open(std::make_unique<EditWindow>(switches_));
  std::rotate(windows_.begin(), windows_.begin() + 1, windows_.end());
  sessionArrived();
  return true;
}

void UiModel::sessionOpened() {
  // Reopening the same file leaves the path unchanged, so followSession returns false and the
  // arrival has to be started here. When it returns true, the arrival has been handled already.
  if (!followSession() && session()) sessionArrived();
}

void UiModel::sessionArrived() {
  sessionReadableFrom_ = now_ + milliseconds(switches_.sessionReadableDelayMs);
  // Added to, not replaced: a session noticed twice in one transaction keeps its dialogs.
  for (const int instance : showDialogsFor("sessionOpen")) sessionBlockers_.push_back(instance);
}

bool UiModel::sessionReadable() {
  followSession();
  if (!session()) return false;
  // A dialog blocks reading until its window is gone. With a 300 ms delay, a dialog closed after
  // 100 ms leaves the session readable at 300 ms, and one closed after 500 ms at 500 ms.
  std::erase_if(sessionBlockers_, [this](int instance) { return window(instance) == nullptr; });
  return sessionBlockers_.empty() && now_ >= sessionReadableFrom_;
}

// Unlike noteEvent, this takes every dialog with the trigger at once, whatever its count. They
// leave the pending list before being shown, since showing one may change that list.
std::vector<int> UiModel::showDialogsFor(const std::string& trigger) {
  auto& pending = switches_.pendingDialogs;
  std::vector<DialogSwitch> due;
  for (auto it = pending.begin(); it != pending.end();) {
    if (it->trigger == trigger) {
      due.push_back(*it);
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<int> shown;
  for (const auto& dialog : due) shown.push_back(DialogWindow::show(*this, dialog));
  return shown;
}

// Moves the strip generation on when the session path, the two view settings or the shown tracks
// differ from last time, including a change in track order. Without a session the signature is
// empty.
void UiModel::checkStrips() {
  std::string signature;
  if (const auto* s = session()) {
    signature = s->filePath().string();
    signature += s->view.trackNumber ? "|n1" : "|n0";
    signature += s->view.io ? "|io1" : "|io0";
    for (const auto index : TrackCommands::shownTracks(*s)) {
      const auto& t = s->tracks[index];
      // The control characters keep neighbouring fields apart; without them the names and ids of
      // different tracks could join into the same text.
      signature += '\x1f' + t.id + '\x1e' + t.name + '\x1e' + t.type + '\x1e' + t.format;
    }
  }
  if (signature != stripSignature_) {
    stripSignature_ = std::move(signature);
    ++stripGeneration_;
  }
}

const ElementTree& UiModel::tree() {
  const std::uint64_t sessionRevision = access_ ? access_->revision : 0;
  if (treeIsCurrent()) return *tree_;
  // Must precede the build, because it may open or close the Edit window.
  followSession();
  checkStrips();
  ElementTree::Builder builder(ids_);
  UiElement app;
  app.role = "AXApplication";
  app.title = "Pro Tools";
  const std::string appId = builder.add("", std::string(ElementIds::kApplication), std::move(app));
  const std::string menuBar = MenuBar::build(builder, appId, *this);
  std::vector<Element> windows;
  std::optional<std::string> keyId;
  std::optional<std::string> focusedId;
  UiWindow* key = keyWindow();
  for (const auto& w : windows_) {
    // Every window is built into the tree, but only those that say so are listed in AXWindows. The
    // focused control is taken from the key window alone.
    const auto id = w->build(builder, appId, *this);
    if (w->listedInWindows()) windows.emplace_back("", id);
    if (w.get() == key) {
      keyId = id;
      if (const auto control = w->focusedControl()) focusedId = builder.idOf(w->elementKey(*control));
    }
  }
  // These attributes need the ids of the menu bar and windows, so they are added after those are
  // built. The element is fetched again because app was moved into the builder.
  UiElement* appElement = builder.element(appId);
  appElement->with("AXMenuBar", Value::fromElement({"", menuBar}));
  appElement->with("AXWindows", Value::fromElements(windows));
  appElement->with("AXFocusedWindow", keyId ? std::optional(Value::fromElement({"", *keyId})) : std::nullopt);
  appElement->with("AXFocusedUIElement",
                   focusedId ? std::optional(Value::fromElement({"", *focusedId})) : std::nullopt);
  tree_ = builder.build();
  // Read after the build, so that touches made by followSession above do not leave the new tree
  // stale.
  treeRevision_ = revision_;
  treeSessionRevision_ = sessionRevision;
  return *tree_;
}

std::vector<std::string> UiModel::clickableWindowIds() {
  std::vector<std::string> ids;
  // Called for its side effect: it may open or close the Edit window, which must happen before the
  // list is walked. The ids come out front to back.
  tree();
  for (const auto& w : windows_) {
    if (!w->minimised()) ids.push_back(idOf(*w));
  }
  return ids;
}

std::string UiModel::menuBarId() { return ids_.idFor("menubar"); }

std::string UiModel::idOf(const UiWindow& window) { return ids_.idFor(window.elementKey()); }

// Leads from an element's id to the live window that holds it. Null for an unknown id and for
// elements outside windows.
UiWindow* UiModel::windowOfElement(const std::string& id) {
  const auto& t = tree();
  const UiElement* element = t.find(id);
  if (!element || element->window.empty()) return nullptr;
  for (const auto& w : windows_) {
    if (idOf(*w) == element->window) return w.get();
  }
  return nullptr;
}

}  // namespace standin::ui
