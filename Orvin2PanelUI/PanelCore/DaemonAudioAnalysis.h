// DaemonAudioAnalysis: the panel's sound classification, answered by asking the helper's
// recogniser (60 s at most per file).
//
// classify() gives the helper's verdict for the file, or throws PanelClassifyFailure with the
// client's text (helper not running, too old, request not encodable, no answer in time), or with
// "the helper returned no verdict" when the helper answered with neither a verdict nor a failure
// (its error answers included). Runs on the GUI thread, where the client lives.
#pragma once

#include <memory>

#include "Orvin2PanelUI/PanelCore/PanelDaemonClient.h"
#include "Orvin2Shared/Models/Classification/AudioClassification.h"
#include "Platform/Paths/FileUrl.h"

namespace orvin2 {

class DaemonAudioAnalysis {
 public:
  static constexpr double kTimeoutSeconds = 60;

  explicit DaemonAudioAnalysis(std::weak_ptr<PanelDaemonClient> client) : client_(std::move(client)) {}

  QCoro::Task<AudioClassification> classify(platform::FileUrl file) const;

 private:
  std::weak_ptr<PanelDaemonClient> client_;
};

}  // namespace orvin2
