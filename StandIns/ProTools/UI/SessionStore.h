// SessionStore: where the workstation stand-in's user interface finds the session model it shares
// with the scripting interface.
//
// There is one model: the scripting host keeps the open SessionDocument and implements this
// interface, and the user interface reads and changes that same document under the host's lock,
// so that a track coloured, deleted or scrolled to through a window is what the next scripting
// request reports, and a track created through the scripting interface has its strip at once.
// The interface keeps nothing of the session beside it: its windows and strips are derived from
// the document at every look.
//
// Thread-safe: transact() may be called from any thread; the work runs with the lock held and
// must not call back into the store.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "StandIns/ProTools/ClipEditing.h"
#include "StandIns/ProTools/SessionDocument.h"
#include "StandIns/ProTools/SessionEvent.h"

namespace standin::ui {

// What one transaction sees.
struct SessionAccess {
  // The open session, none when no session is open. The work may change it, replace it (a
  // document opened) or reset it.
  std::optional<SessionDocument>& session;
  // Moves on with every change of the session by either interface; equal revisions mean an
  // unchanged session.
  std::uint64_t revision = 0;
  // Session events to send to the scripting interface's subscribers once the lock is released.
  std::vector<SessionEvent>& events;
  // Set by the work to have the store write the open session to its file (File > Save).
  bool save = false;
  // What the last Cut left to paste, kept beside the session; none when the store keeps none.
  const Clipboard* clipboard = nullptr;
};

class SessionStore {
 public:
  // The work of one transaction; it returns whether it changed the session.
  using Work = std::function<bool(SessionAccess& access)>;

  virtual ~SessionStore() = default;

  // Runs `work` under the store's lock. When it returns true the store moves the session's
  // revision on by one, and writes the session to its file when the work asked it to (`save`); any other
  // change stays unsaved, as a workstation's does until it is saved. A session the work opened or
  // created counts as saved. The events it added are then delivered. An exception from `work`
  // propagates, and the session is then kept as the work left it (the work changes it only once
  // it knows the change is whole).
  virtual void transact(const Work& work) = 0;

 protected:
  SessionStore() = default;
  SessionStore(const SessionStore&) = default;
  SessionStore& operator=(const SessionStore&) = default;
};

}  // namespace standin::ui
