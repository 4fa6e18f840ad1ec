// SessionInfoText: the session information the stand-in workstation exports as text: a header,
// the files in the session, the clips, and each track's clip list (its EDL), with positions in
// minutes and seconds.
//
// The layout follows the workstation's tab-separated text export closely enough for readers of
// that export, but it is deliberately simple: no markers, plug-ins or time code variants.
//
// Pure; callable from any thread.
#pragma once

#include <string>

#include "StandIns/ProTools/SessionDocument.h"

namespace standin {

class SessionInfoText {
 public:
  SessionInfoText() = delete;

  static std::string render(const SessionDocument& session);
};

}  // namespace standin
