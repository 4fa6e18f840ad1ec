// UiModel: the live state of the stand-in's user interface and the services its windows and
// handlers act through: the session model (borrowed for one transaction), the injected clock and
// the delays scheduled on it, the windows in AXWindows order, the desktop, the switches and the
// journal, and the element tree derived from all of it.
//
// WorkstationUi drives it: for each request it opens a transaction on the session store, binds the
// session (begin), lets the delays that fell due since run at their own times, handles the request
// and unbinds (end). Nothing here locks: the store's lock is held throughout.
//
// Delays run lazily, in due order, when the next request (or state read) comes, each at its own due
// time on the clock; since every observer of the interface asks through a request, what it sees is
// exactly what it would see had the delay fired on time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Concurrency/Clock.h"
#include "Platform/Events/MouseEvent.h"
#include "StandIns/ProTools/UI/Desktop.h"
#include "StandIns/ProTools/UI/DialogBounce.h"
#include "StandIns/ProTools/UI/ElementIds.h"
#include "StandIns/ProTools/UI/ElementTree.h"
#include "StandIns/ProTools/UI/SessionStore.h"
#include "StandIns/ProTools/UI/UiJournal.h"
#include "StandIns/ProTools/UI/UiSwitches.h"
#include "StandIns/ProTools/UI/UiWindow.h"

namespace standin::ui {

class UiModel {
 public:
  using Work = std::function<void(UiModel&)>;

  // Starts at `start` on the injected clock.
  UiModel(platform::Clock::TimePoint start, Desktop desktop, UiSwitches switches);
  ~UiModel();
  UiModel(const UiModel&) = delete;
  UiModel& operator=(const UiModel&) = delete;

  // ---- transaction (WorkstationUi)

  // Binds the session of one store transaction and brings the windows up to date with it (the Edit
  // window follows the open session) and with the delays due by `now`.
  void begin(SessionAccess& access, platform::Clock::TimePoint now);
  // Unbinds it; whether the session changed. `completed` is false when the transaction's work
  // threw, so that the store does not move the revision on.
  bool end(bool completed = true);

  // ---- time

  // The time of what is happening: the request's time, or a delay's due time while it runs.
  platform::Clock::TimePoint now() const { return now_; }
  std::int64_t nowMs() const;
  // Runs `work` `delay` from now (at once, within this transaction, for a zero delay).
  void after(platform::Clock::Duration delay, Work work);
  static platform::Clock::Duration milliseconds(std::int64_t ms);

  // ---- the session

  // The open session, or null.
  SessionDocument* session();
  const SessionDocument* session() const;
  // The session slot itself, for opening another document.
  std::optional<SessionDocument>& sessionSlot();
  // Call after changing the session.
  void sessionChanged();
  // Writes the open session to its file once the transaction ends (File > Save).
  void saveSession();
  // Call after a session was opened or created into the slot (by either interface), even the one
  // that was open already: the Edit window follows it, the dialogs waiting for a session to open
  // show, and the session stays unreadable for the scripting interface for sessionReadableDelayMs
  // and while any of those dialogs is up.
  void sessionOpened();
  // Whether the scripting interface may read the open session now; false when none is open.
  bool sessionReadable();
  std::vector<SessionEvent>& sessionEvents();
  // What the last Cut left to paste, or null.
  const Clipboard* clipboard() const;

  // ---- windows

  // Opens `window` in front; returns its instance.
  int open(std::unique_ptr<UiWindow> window);
  // Closes the window of `instance` (its elements go); `how` is recorded. False when not open.
  bool close(int instance, const std::string& how);
  // Brings the window of `instance` first in AXWindows.
  void raise(int instance);
  void setMinimised(int instance, bool minimised);
  UiWindow* window(int instance);
  template <typename W>
  W* first() {
    for (const auto& w : windows_) {
      if (auto* typed = dynamic_cast<W*>(w.get())) return typed;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<UiWindow>>& windows() const { return windows_; }
  // The key window: the newest dialog, else the I/O Setup window, else the main window; null when
  // none is up.
  UiWindow* keyWindow();

  // ---- state

  UiSwitches& switches() { return switches_; }
  UiJournal& journal() { return journal_; }
  Desktop& desktop() { return desktop_; }
  // Marks the interface changed, so the tree is rebuilt before it is read again.
  void touch() { ++revision_; }
  // One attribute of an element the tree holds, by the element's key, and its new value.
  struct ShownValue {
    std::string elementKey;
    std::string attribute;
    std::optional<platform::ax::Value> value;
  };
  // Marks the session changed by a change that shows only as these values of elements the tree
  // already holds and that nothing else in the interface depends on (a slider's value and the text
  // beside it). The tree as it stands takes the values, rather than every window being built again
  // for the next request: a run of slider steps then costs a step each, not a whole interface each.
  // When anything else changed the interface earlier in this transaction, or one of the elements is
  // not in the tree, this is sessionChanged().
  void sessionChangedInPlace(const std::vector<ShownValue>& values);
  // After a gesture's handler ran: touch(), unless all it changed it showed in place.
  void touchAfterGesture();
  // The strip generation of the Edit window: it moves on whenever the strips must be rebuilt (a
  // view toggled, tracks added, deleted, renamed, moved or converted, a folder opened or closed).
  std::uint64_t stripGeneration() const { return stripGeneration_; }
  // Until when reads on the application element and its menu bar answer cannotComplete.
  std::optional<platform::Clock::TimePoint> unresponsiveUntil;
  // The "popUpsUnlisted" switch waiting for its key press, and how many reads of the
  // application's window list leave out the open pop-up menus from now on.
  std::optional<PopUpsUnlistedSwitch> pendingUnlisting;
  std::int64_t popUpsUnlistedReads = 0;
  // Renders the bounces confirmed in the Bounce Mix dialog; none: the dialog bounces nothing.
  DialogBounce::Render renderBounce;
  // The left button's down, waiting for its up.
  std::optional<platform::MouseEvent> pendingMouseDown;
  // A counted trigger's event happened ("presetRecalled"; "keyPress"; "menuPress" with the menu
  // path; "windowOpens" with the window's title): the dialogs and front changes waiting for it
  // count it, and those whose count ran out happen now.
  void noteEvent(const std::string& trigger, const std::string& detail);
  // Where the user's track presets are ("Documents/Pro Tools/Track Presets" in the home folder).
  std::filesystem::path trackPresetsFolder;
  // Until when the track name controls keep moving (a switch of the track menu).
  std::optional<platform::Clock::TimePoint> nameControlsMoveUntil;

  // ---- replies held until a window closes (AXShowMenu is answered when its menu closes)

  // Asks the request being handled to be answered only once the window `instance` closes.
  void holdReplyUntilClosed(int instance) { holdRequest_ = instance; }
  // The window the request being handled asked to wait for, once.
  std::optional<int> takeHoldRequest();
  // Keeps `answer` until the window `instance` closes (at once when it is not open).
  void addHeldReply(int instance, std::function<void()> answer);
  // The answers whose windows closed, to be sent once the transaction ends.
  std::vector<std::function<void()>> takeReleasedReplies();

  // ---- the tree

  // The element tree as things stand now.
  const ElementTree& tree();
  // The ids of the windows that take clicks (not minimised), front first.
  std::vector<std::string> clickableWindowIds();
  // The id of the menu bar.
  std::string menuBarId();
  // The id of `window`'s element.
  std::string idOf(const UiWindow& window);
  // The window of the element `id`, null for elements outside windows.
  UiWindow* windowOfElement(const std::string& id);

 private:
  struct Pending {
    platform::Clock::TimePoint due;
    std::uint64_t order = 0;
    Work work;
  };

  void runDue(platform::Clock::TimePoint until);
  // Follows the open session with the Edit window; whether a session arrived (another one, or one
  // where there was none).
  bool followSession();
  void sessionArrived();
  void checkStrips();
  // Shows the dialogs waiting for `trigger`; their instances.
  std::vector<int> showDialogsFor(const std::string& trigger);

  platform::Clock::TimePoint now_{};
  // Whether the tree built last still shows the interface and the session as they are.
  bool treeIsCurrent() const;

  SessionAccess* access_ = nullptr;
  bool sessionChanged_ = false;
  // This transaction's change of the session is shown in the tree as it stands.
  bool shownInPlace_ = false;

  std::vector<std::unique_ptr<UiWindow>> windows_;
  // Windows closed during this transaction, kept until it ends: a window may close itself from its
  // own handler.
  std::vector<std::unique_ptr<UiWindow>> closedWindows_;
  int nextInstance_ = 1;
  std::vector<Pending> pending_;
  std::uint64_t nextOrder_ = 0;

  Desktop desktop_;
  UiSwitches switches_;
  UiJournal journal_;

  ElementIds ids_;
  std::optional<ElementTree> tree_;
  std::uint64_t revision_ = 1;
  std::uint64_t treeRevision_ = 0;
  std::uint64_t treeSessionRevision_ = 0;
  std::uint64_t stripGeneration_ = 1;
  std::string stripSignature_;
  // The session file the Edit window shows.
  std::optional<std::string> editSession_;
  // Until when the session that arrived last is unreadable, and the dialogs that keep it so while
  // they are up.
  platform::Clock::TimePoint sessionReadableFrom_{};
  std::vector<int> sessionBlockers_;
  std::optional<int> holdRequest_;
  std::vector<std::pair<int, std::function<void()>>> heldReplies_;
  std::vector<std::function<void()>> releasedReplies_;
};

}  // namespace standin::ui
