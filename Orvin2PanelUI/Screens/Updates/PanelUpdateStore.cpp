/*
 * Keeps the current offer and decides when to ask for a new one. A trigger enters refresh(), which
 * passes the in-flight and throttle gates, runs the fetch on a worker thread and resumes to
 * compare versions through newer(). The getters and openDownload() read the same `available_`, so
 * availableChanged covers every property drawn from it.
 */
#include "Orvin2PanelUI/Screens/Updates/PanelUpdateStore.h"

#include <utility>

#include <QPointer>
#include <QtConcurrent/QtConcurrent>

#include <QCoro/QCoroFuture>

#include "Orvin2PanelUI/CoreExtensions/PanelWorkers.h"
#include "Orvin2PanelUI/Navigation/PanelToolbarRules.h"
#include "Orvin2PanelUI/Screens/Updates/PanelVersionNumber.h"
#include "Orvin2Shared/CoreUtils/Log.h"

namespace orvin2 {

PanelUpdateStore::PanelUpdateStore(Fetch fetch, std::string installedVersion, const platform::Clock& clock,
                                   OpenPage openPage, QObject* parent)
    : QObject(parent),
      fetch_(std::move(fetch)),
      installedVersion_(std::move(installedVersion)),
      clock_(clock),
      openPage_(std::move(openPage)) {}

PanelUpdateStore::~PanelUpdateStore() = default;

QString PanelUpdateStore::version() const {
  return available_ ? QString::fromStdString(available_->version) : QString();
}

QString PanelUpdateStore::notes() const {
  return available_ && available_->notes ? QString::fromStdString(*available_->notes) : QString();
}

// Both texts must parse and the published one must be strictly greater: installed 2.0.0 against
// published 2 compares equal and gives none.
std::optional<PanelUpdate> PanelUpdateStore::newer(const std::optional<PanelUpdate>& update,
                                                   std::string_view installed) {
  if (!update) return std::nullopt;
  const auto published = PanelVersionNumber::parse(update->version);
  const auto current = PanelVersionNumber::parse(installed);
  if (!published || !current || !(*current < *published)) return std::nullopt;
  return update;
}

// The task is dropped on purpose: a QCoro task starts at once and runs on after its handle is
// gone.
void PanelUpdateStore::check() { refresh(); }

QCoro::Task<void> PanelUpdateStore::refresh() {
  if (isRefreshing_) co_return;
  // Wall time, since the mark is compared across checks: after a success at 10:00:00, triggers
  // before 10:15:00 return here.
  const platform::Clock::WallTime started = clock_.systemNow();
  // A clock set back counts as too soon as well.
  if (lastRefresh_ && started < *lastRefresh_ + kThrottle) co_return;
  // Set before the coroutine first suspends, so a second trigger on the GUI thread finds it set.
  isRefreshing_ = true;
  // The store may be destroyed while the coroutine waits, so no member may be touched after the
  // co_await until `self` has been checked.
  QPointer<PanelUpdateStore> self(this);
  // The task is made apart from the co_await, as g++ 12 may destroy a temporary of a co_await's
  // expression twice.
  QFuture<PanelUpdateService::Result> fetching = QtConcurrent::run(&panelWorkers(), fetch_);
  const PanelUpdateService::Result result = co_await fetching;
  if (!self) co_return;
  isRefreshing_ = false;
  // Returns before `lastRefresh_` is set, so a failure does not start the throttle.
  if (const auto* failure = std::get_if<PanelUpdateError>(&result)) {
    Log::network().notice("panel update: keeping what is on screen after {}", failure->description());
    co_return;
  }
  // Read afresh rather than taken from `started`, so the wait counts from the end of the check.
  lastRefresh_ = clock_.systemNow();
  std::optional<PanelUpdate> offer = newer(std::get<std::optional<PanelUpdate>>(result), installedVersion_);
  // Compares the whole value: changed notes alone are announced, and a withdrawn update clears the
  // offer.
  if (offer == available_) co_return;
  available_ = std::move(offer);
  emit availableChanged();
}

void PanelUpdateStore::openDownload() const {
  // Calling an empty std::function would throw, and the constructor's default leaves `openPage_`
  // empty.
  if (available_ && openPage_) openPage_(available_->downloadURL);
}

QString PanelUpdateStore::itemLabel(const QString& displayName) const {
  return QString::fromStdString(PanelToolbarRules::updateItemLabel(displayName.toStdString(), version().toStdString()));
}

}  // namespace orvin2
