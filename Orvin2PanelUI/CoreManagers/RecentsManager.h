// RecentsManager: the sessions the user worked on last, newest first, at most 10, on the GUI thread,
// with every change saved to the recents file off the GUI thread.
//
// One per process (PanelProcessServices makes it), shared by every panel graph: the recents file is
// the user's, so two panels writing their own lists would each overwrite the other's. The session
// intake, the import run and the export screen record sessions; the home screen lists and removes
// them.
//
// The list is read once, when the manager is made (entries for the home screen dropped, the first 10
// kept); each change is published, then handed to the persister as a save of the list as it is at
// that moment, so saves run one at a time in the order of the changes.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Orvin2PanelUI/CoreManagers/RecentSessionsStore.h"
#include "VardaProToolsKit/Models/SessionInfo.h"

namespace orvin2 {

class BackgroundPersister;

class RecentsManager final : public QObject {
  Q_OBJECT
  // Each entry: {id, name, path, operation (the screen's coding key), tracksCount, openedAt (a date)}.
  Q_PROPERTY(QVariantList recents READ recentsList NOTIFY recentsChanged)

 public:
  static constexpr std::size_t kMaximumCount = 10;
  using Now = std::function<platform::Date()>;

  RecentsManager(std::shared_ptr<RecentSessionsStoring> store, std::shared_ptr<BackgroundPersister> persister,
                 Now now = {}, QObject* parent = nullptr);
  ~RecentsManager() override;

  // The process's manager over the default recents file.
  static std::shared_ptr<RecentsManager> makeShared();

  const std::vector<RecentSession>& recents() const { return recents_; }
  // Puts the session first (replacing an entry of the same path); nothing for the home screen or a
  // session without a path.
  void record(const varda::protools::SessionInfo& session, AppState operation, std::uint64_t tracksCount);
  // Removes every entry with the entry's path.
  void remove(const RecentSession& session);
  Q_INVOKABLE void removeEntry(const QString& id);

  QVariantList recentsList() const;

 signals:
  void recentsChanged();

 private:
  void publishAndSave(std::vector<RecentSession> recents);

  std::shared_ptr<RecentSessionsStoring> store_;
  std::shared_ptr<BackgroundPersister> persister_;
  Now now_;
  std::vector<RecentSession> recents_;
};

}  // namespace orvin2
