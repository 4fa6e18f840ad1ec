#include "Orvin2PanelUI/PanelCore/DaemonAudioAnalysis.h"

#include <string>

namespace orvin2 {

QCoro::Task<AudioClassification> DaemonAudioAnalysis::classify(platform::FileUrl file) const {
  PanelClassifyReply reply;
  std::optional<QCoro::Task<PanelClassifyReply>> asking;
  // The request does not keep the client alive: it answers on its own when the client goes.
  if (const auto client = client_.lock()) asking.emplace(client->classify(file.path().string(), kTimeoutSeconds));
  if (asking) {
    reply = co_await std::move(*asking);
  } else {
    reply.failure = std::string(PanelDaemonClient::kClassifyNotRunningText);
  }
  co_return reply.toClassification();
}

}  // namespace orvin2
