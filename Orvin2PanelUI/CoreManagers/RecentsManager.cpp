/*
 * Holds a capped list of sessions in memory and queues a background save after each change. The
 * constructor loads the list once; record() and remove() then build a complete new vector and pass
 * it to publishAndSave(), which swaps it in, emits the signal and enqueues the write.
 * removeEntry() turns an id into an entry and goes on through remove(). Entries count as the same
 * session by their path text, while the id only picks out a row.
 */
#include "Orvin2PanelUI/CoreManagers/RecentsManager.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>

#include "Orvin2PanelUI/CoreServices/Persistence/BackgroundPersister.h"

namespace orvin2 {

namespace {

platform::Date systemNow() {
  const auto since1970 = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  return platform::Date::fromUnixTime(since1970);
}

}  // namespace

// A null store gives an empty list and an empty `now` falls back to the system clock. Nothing is
// saved here, so entries dropped while loading stay in the stored list until the next change.
RecentsManager::RecentsManager(std::shared_ptr<RecentSessionsStoring> store, std::shared_ptr<BackgroundPersister> persister,
                               Now now, QObject* parent)
    : QObject(parent), store_(std::move(store)), persister_(std::move(persister)), now_(now ? std::move(now) : Now(systemNow)) {
  std::vector<RecentSession> loaded = store_ ? store_->load() : std::vector<RecentSession>{};
  // Dropped before the cut to the maximum: 12 stored entries with 2 dashboard ones among the first
  // 10 still leave 10, where cutting first would leave 8.
  std::erase_if(loaded, [](const RecentSession& session) { return session.operation == AppState::dashboard; });
  if (loaded.size() > kMaximumCount) loaded.resize(kMaximumCount);
  recents_ = std::move(loaded);
}

RecentsManager::~RecentsManager() = default;

std::shared_ptr<RecentsManager> RecentsManager::makeShared() {
  return std::make_shared<RecentsManager>(std::make_shared<RecentSessionsStore>(RecentSessionsStore::defaultFileURL()),
                                          std::make_shared<BackgroundPersister>());
}

void RecentsManager::record(const varda::protools::SessionInfo& session, AppState operation, std::uint64_t tracksCount) {
  if (operation == AppState::dashboard || !session.path) return;
  RecentSession entry;
  // Recording a path again gives it a new id, so an id taken from an earlier recentsList() no
  // longer matches in removeEntry().
  entry.id = platform::Uuid::random();
  entry.name = session.name;
  entry.path = *session.path;
  entry.operation = operation;
  entry.tracksCount = tracksCount;
  entry.openedAt = now_();
  std::vector<RecentSession> list{entry};
  for (const auto& existing : recents_) {
    // Compares the exact path text without normalising it: "/a/b" and "/a/./b" are two entries.
    // Recording B into [A, B, C] gives [B, A, C].
    if (existing.path.native() != entry.path.native()) list.push_back(existing);
  }
  if (list.size() > kMaximumCount) list.resize(kMaximumCount);
  publishAndSave(std::move(list));
}

void RecentsManager::remove(const RecentSession& session) {
  std::vector<RecentSession> kept;
  for (const auto& existing : recents_) {
    if (existing.path.native() != session.path.native()) kept.push_back(existing);
  }
  // Equal sizes mean no path matched, so neither a signal nor a save follows.
  if (kept.size() == recents_.size()) return;
  publishAndSave(std::move(kept));
}

void RecentsManager::removeEntry(const QString& id) {
  const auto uuid = platform::Uuid::parse(id.toStdString());
  if (!uuid) return;
  const auto found = std::find_if(recents_.begin(), recents_.end(), [&](const RecentSession& s) { return s.id == *uuid; });
  // The copy keeps the argument from referring into recents_, which publishAndSave() replaces.
  if (found != recents_.end()) remove(RecentSession(*found));
}

void RecentsManager::publishAndSave(std::vector<RecentSession> recents) {
  recents_ = std::move(recents);
  emit recentsChanged();
  if (!persister_ || !store_) return;
  // The snapshot is read from recents_ after the signal: if a directly connected slot changed the
  // list again, this save writes that newer list too, not the older one. The job holds its own
  // store pointer and list and never touches the manager.
  persister_->enqueue([store = store_, snapshot = recents_] { store->save(snapshot); });
}

QVariantList RecentsManager::recentsList() const {
  QVariantList list;
  for (const auto& session : recents_) {
    // openedAt goes from seconds to whole milliseconds, the rest cut off: 12.3456 becomes 12345.
    list.append(QVariantMap{
        {"id", QString::fromStdString(session.id.text())},
        {"name", QString::fromStdString(session.name)},
        {"path", QString::fromStdString(session.path.string())},
        {"operation", QString::fromStdString(std::string(codingKey(session.operation)))},
        {"tracksCount", static_cast<qulonglong>(session.tracksCount)},
        {"openedAt", QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(session.openedAt.unixTime() * 1000.0))},
    });
  }
  return list;
}

}  // namespace orvin2
