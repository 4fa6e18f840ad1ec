#include "Orvin2PanelUI/PanelCore/DaemonTemplateReader.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "Orvin2Shared/Models/Templates/SessionTemplateReadError.h"
#include "Platform/Concurrency/CancellationError.h"

namespace orvin2 {

namespace {

// What the GUI thread hands the reading thread: the phases in order, then the end of the read.
struct TemplateReadExchange {
  std::mutex mutex;
  std::condition_variable_any changed;
  std::deque<SessionTemplateReadPhase> phases;
  bool done = false;
  std::optional<PanelTemplateReply> reply;
};

QCoro::Task<void> askForTemplate(std::weak_ptr<PanelDaemonClient> client, std::string path, bool useCache,
                                 std::shared_ptr<TemplateReadExchange> exchange) {
  std::optional<PanelTemplateReply> reply;
  std::optional<QCoro::Task<std::optional<PanelTemplateReply>>> asking;
  // The read does not keep the client alive: it answers on its own when the client goes.
  if (const auto alive = client.lock()) {
    asking.emplace(alive->readTemplate(std::move(path), useCache, DaemonTemplateReader::kTimeoutSeconds,
                                       [exchange](SessionTemplateReadPhase phase) {
                                         std::lock_guard lock(exchange->mutex);
                                         exchange->phases.push_back(phase);
                                         exchange->changed.notify_all();
                                       }));
  }
  if (asking) reply = co_await std::move(*asking);
  std::lock_guard lock(exchange->mutex);
  exchange->reply = std::move(reply);
  exchange->done = true;
  exchange->changed.notify_all();
}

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
  auto exchange = std::make_shared<TemplateReadExchange>();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [client = client_, path = std::move(path), useCache, exchange]() mutable {
        askForTemplate(client, std::move(path), useCache, exchange);
      },
      Qt::QueuedConnection);
  std::unique_lock lock(exchange->mutex);
  for (;;) {
    exchange->changed.wait(lock, stop, [&] { return exchange->done || !exchange->phases.empty(); });
    while (!exchange->phases.empty()) {
      const SessionTemplateReadPhase phase = exchange->phases.front();
      exchange->phases.pop_front();
      lock.unlock();
      if (progress) progress(phase);
      lock.lock();
    }
    if (exchange->done) break;
    if (stop.stop_requested()) throw platform::CancellationError();
  }
  if (!exchange->reply) throw SessionTemplateReadError::proToolsUnavailable();
  return exchange->reply->toOutcome();
}

}  // namespace orvin2
