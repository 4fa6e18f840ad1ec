// QueueScreenRules: the processing screen's decisions about the whole queue: which commands each
// job is offered, the moves one place up and down, which selected jobs can still be removed, and
// the overall percentage.
//
// The processing screen reads them to build each card's row and to carry out the card's commands.
// Pure functions of the queue's values; callable from any thread.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Orvin2PanelUI/Screens/Processing/QueueJobPresentation.h"
#include "Orvin2Shared/Models/Jobs/QueueJob.h"
#include "Orvin2Shared/Models/Jobs/QueueJobStatus.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2::QueueScreenRules {

using Statuses = std::unordered_map<platform::Uuid, QueueJobStatus>;

// The status of `id`; a job without one is queued.
QueueJobStatus statusOf(const Statuses& statuses, const platform::Uuid& id);

// What the job at `position` of `jobs` is offered: removal and reopening while queued (reopening
// only when the job has a resumption), a stop while running, moves while queued and nothing runs
// (up unless first, down unless last), and the bulk removal while the selection holds a queued job.
QueueJobPresentation::Offered offered(const std::vector<QueueJob>& jobs, const Statuses& statuses,
                                      std::size_t position, bool isProcessing, std::size_t removableSelection);

// A reorder as the queue takes it: the positions taken out and the destination, counted in the
// list before they are taken out.
struct Move {
  std::set<std::size_t> fromOffsets;
  std::size_t toOffset = 0;
  friend bool operator==(const Move&, const Move&) = default;
};
Move moveUp(std::size_t position);
Move moveDown(std::size_t position);

// How many ids of `selection` name a listed job that is still queued.
std::size_t removableCount(const std::set<platform::Uuid>& selection, const std::vector<QueueJob>& jobs,
                           const Statuses& statuses);
// The ids of `selection` still listed in `jobs`.
std::set<platform::Uuid> stillListed(const std::set<platform::Uuid>& selection, const std::vector<QueueJob>& jobs);

// The overall progress in whole percent, halves away from zero: 0.125 gives 13.
int percent(double progress);
std::string percentText(double progress);

// A running import or organize is stopped only once the user confirms; an export at once.
bool stopAsksFirst(const QueueJob& job);

inline constexpr std::string_view kStopTitle = "Stop organizing?";
inline constexpr std::string_view kStopImportTitle = "Stop importing?";
// The confirmation's title for stopping `job`: an import is not an organize.
std::string_view stopTitle(const QueueJob& job);
inline constexpr std::string_view kStopMessage = "Changes already made in Pro Tools aren't undone.";
inline constexpr std::string_view kStopLabel = "Stop";
inline constexpr std::string_view kStartNewLabel = "Start new";

}  // namespace orvin2::QueueScreenRules
