// DaemonTemplateReader: the panel's template reading, answered by asking the helper to run its
// template reader (300 s at most per read).
//
// readCurrentSession() asks for the session open in Pro Tools (an empty path, no stored reading);
// readTemplate() asks for the chosen template file with its cache policy. Before anything is sent
// the reader reports `waitingForProTools`; every phase the helper then reports reaches `progress`
// on the calling thread, in order. The helper's answer becomes the outcome or its error: no answer
// at all (helper not running or too old, request not encodable, time-out) is proToolsUnavailable; a
// refusal or a lost connection is readFailed with the helper's text; a reply's failure is its
// error, even beside content; content comes with its warning; a reply with neither is readFailed.
// A stop requested on the token ends the wait at once with platform::CancellationError.
//
// Blocking, like the interface: call from worker threads, never from the GUI thread (which stops
// the program, see callOnGuiThread). Without an application object, or once the client is gone
// (it is held weakly), every read is proToolsUnavailable at once.
#pragma once

#include <memory>
#include <string>

#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReading.h"

namespace orvin2 {

class DaemonTemplateReader final : public SessionTemplateReading {
 public:
  static constexpr double kTimeoutSeconds = 300;

  explicit DaemonTemplateReader(std::weak_ptr<PanelDaemonClient> client) : client_(std::move(client)) {}

  SessionTemplateReadOutcome readCurrentSession(const Progress& progress, std::stop_token stop) override;
  SessionTemplateReadOutcome readTemplate(const platform::FileUrl& at, TemplateCachePolicy policy,
                                          const Progress& progress, std::stop_token stop) override;

 private:
  SessionTemplateReadOutcome read(std::string path, bool useCache, const Progress& progress,
                                  std::stop_token stop) const;

  std::weak_ptr<PanelDaemonClient> client_;
};

}  // namespace orvin2
