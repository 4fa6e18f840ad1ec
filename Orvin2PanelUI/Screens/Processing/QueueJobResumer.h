// QueueJobResumer: puts a queued job back into the screen it was committed from, so the user can
// change it and commit it again: an organize reopens its session into the editor and applies the
// job's renames, an import rebuilds the editor's tracks from the job, and both restore the routes
// per track and the import screen's fields; an export gives the export screen its settings back.
//
// The navigator awaits restore() and removes the job from the queue only when it answers true, so
// the outcome is reported rather than assumed: a restore that another one superseded while it
// waited, or whose session could not be opened, keeps the job queued (its renames and routes would
// otherwise be lost with it). One resumer serves a panel; a new restore supersedes the one still
// waiting, which then stops before it writes anything more.
//
// GUI thread only. The targets must outlive the resumer.
#pragma once

#include <QCoro/QCoroTask>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Orvin2PanelUI/Models/Queue/QueueJobResumption.h"
#include "Orvin2PanelUI/PanelCore/QueueJobRestoring.h"
#include "Orvin2PanelUI/Screens/Processing/QueueJobResumeTargets.h"

namespace orvin2 {

class QueueJobResumer final : public QueueJobRestoring {
 public:
  struct Outcome {
    enum class Kind { restored, superseded, failed };
    Kind kind = Kind::restored;
    // Why a failed restore failed, for the log and the user.
    std::string reason;
    friend bool operator==(const Outcome&, const Outcome&) = default;
  };

  static constexpr std::string_view kNothingToRestore = "The job has nothing to reopen in that screen.";

  explicit QueueJobResumer(QueueJobResumeTargets& targets) : targets_(targets) {}
  // A restore still waiting (for a session or for tracks to land) then finds itself superseded and
  // writes nothing more: its targets may be going away with the resumer.
  ~QueueJobResumer() override { ++*generation_; }
  QueueJobResumer(const QueueJobResumer&) = delete;
  QueueJobResumer& operator=(const QueueJobResumer&) = delete;

  // Restores `job` as `resumption` describes it and says how that went.
  QCoro::Task<Outcome> restoreWithOutcome(QueueJobResumption resumption, QueueJob job);
  // QueueJobRestoring: true only when restored; the reason otherwise goes to the log.
  QCoro::Task<bool> restore(QueueJobResumption resumption, QueueJob job) override;

  // The job's renames, old name to new name: every instrument whose name differs from its old name,
  // the first instrument of an old name winning. Exports carry none.
  static std::map<std::string, std::string> renameMap(const QueueJob& job);
  // The renames to apply: each editor track whose source name is renamed, with its new name.
  static std::vector<std::pair<platform::Uuid, std::string>> renames(const std::map<std::string, std::string>& map,
                                                                      const std::vector<ResumedEditorTrack>& tracks);
  // The route of each editor track: by its name, else by its source name; tracks without one are
  // left out.
  static std::vector<std::pair<platform::Uuid, RouteOutput>> routes(const QueueJobResumption& resumption,
                                                                     const std::vector<ResumedEditorTrack>& tracks);
  // The editor tracks an import rebuilds: one per instrument with a file, a whole-file clip at 0.
  static std::vector<orvin::editor::TrackPlacement> placements(const QueueJobResumption& resumption);

 private:
  void applyRenames(const QueueJob& job);
  void restoreRoutes(const QueueJobResumption& resumption);
  void restoreImportFields(const QueueJobResumption& resumption);

  QueueJobResumeTargets& targets_;
  // Counts restores; one that finds it moved on after a wait was superseded.
  std::shared_ptr<std::uint64_t> generation_ = std::make_shared<std::uint64_t>(0);
};

}  // namespace orvin2
