/*
 * Runs a template read on the GUI thread while a worker waits, then turns the result into an
 * outcome or an exception. Both public calls only choose a path and a cache flag and hand over to
 * read(). The result there is two nested optionals: the outer one is empty when the wait ended
 * without a result, the inner one when the client is gone or gave no reply.
 */
#include "Orvin2PanelUI/PanelCore/DaemonTemplateReader.h"

#include <optional>
#include <utility>

#include "Orvin2PanelUI/PanelCore/PanelGuiThreadCall.h"
#include "Orvin2Shared/Models/Templates/SessionTemplateReadError.h"
#include "Platform/Concurrency/CancellationError.h"

namespace orvin2 {

namespace {

using TemplateAnswer = std::optional<PanelTemplateReply>;

// Finishes at once with an empty reply, so both branches of the lambda in read() return the same
// task type.
QCoro::Task<TemplateAnswer> noAnswer() { co_return std::nullopt; }

}  // namespace

SessionTemplateReadOutcome DaemonTemplateReader::readCurrentSession(const Progress& progress, std::stop_token stop) {
  return read(std::string(), false, progress, std::move(stop));
}

SessionTemplateReadOutcome DaemonTemplateReader::readTemplate(const platform::FileUrl& at, TemplateCachePolicy policy,
                                                              const Progress& progress, std::stop_token stop) {
  return read(at.path().string(), policy == TemplateCachePolicy::cacheIfAvailable, progress, std::move(stop));
}

SessionTemplateReadOutcome DaemonTemplateReader::read(std::string path, bool useCache, const Progress& progress,
                                                      std::stop_token stop) const {
  if (progress) progress(SessionTemplateReadPhase::waitingForProTools);
  const std::optional<TemplateAnswer> answer = callOnGuiThread<TemplateAnswer, SessionTemplateReadPhase>(
      [client = client_, path = std::move(path), useCache](std::function<void(SessionTemplateReadPhase)> report) {
        // The read does not keep the client alive: it answers on its own when the client goes.
        if (const auto alive = client.lock()) return alive->readTemplate(path, useCache, kTimeoutSeconds, std::move(report));
        return noAnswer();
      },
      progress, stop);
  if (!answer) {
    // The token is looked at only when the wait gave no result, so a reply that did come back is
    // used even if a stop was requested meanwhile.
    if (stop.stop_requested()) throw platform::CancellationError();
    throw SessionTemplateReadError::proToolsUnavailable();
  }
  if (!*answer) throw SessionTemplateReadError::proToolsUnavailable();
  return (*answer)->toOutcome();
}

}  // namespace orvin2
