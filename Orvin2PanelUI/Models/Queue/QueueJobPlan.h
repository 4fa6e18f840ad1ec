// QueueJobPlan: what a queued job will do, read from its payload alone, before and whatever it ran:
// its checklist, its one-line plan, and the folder an export writes into.
//
// The processing screen shows a job's planned checklist and plan line in the job's row; the queue
// opens an export's output folder when the user asks to reveal it. None of these touches the helper,
// files or settings.
//
// Pure functions of the job; callable from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Jobs/QueueJob.h"
#include "Orvin2Shared/Models/Jobs/QueueJobItem.h"
#include "Platform/Paths/FileUrl.h"

namespace orvin2::QueueJobPlan {

// Joins a planned item's name and its detail ("Mix — WAV", "Remove — Old Pad").
inline constexpr std::string_view kItemSeparator = " \u2014 ";
inline constexpr std::string_view kRemovalPrefix = "Remove";
// The folder beside the session file that receives an export's bounces by default.
inline constexpr std::string_view kBouncedFilesFolderName = "Bounced Files";

// The job's checklist, every item pending and with a fresh identifier (new at every call).
//   Import or organize: one item per track, named with the name the track will get, then one item
//   per track removal, "Remove — <track>".
//   Export: per print, in order, one item per audio format, "<print> — <AIFF|WAV|MP3>"; the print's
//   name as it is, empty included. No prints or no formats plan nothing.
std::vector<QueueJobItem> plannedItems(const QueueJob& job);

// One line on where and how the job acts, parts joined with " · ".
//   Import or organize: the destination ("Current session", "New session “<name>”", or an
//   existing session file's name without its extension); for an import (not an organize) the start
//   ("Session Start", "Selection", "Marker", "Spot") and the placement ("Top of Session", "Bottom
//   of Session", "In Routing Folder", "Below a Track"); "<n> routed" when n tracks have an output
//   route.
//   Export: the session's name, then the formats' labels joined with ", " (repeats kept) when
//   there are any.
std::string planSummary(const QueueJob& job);
// The same line's parts, in its order (most telling first; none empty), for a view that shows
// only the parts it has room for.
std::vector<std::string> planSummaryParts(const QueueJob& job);

// The folder an export writes into: its custom folder when the export does not go to the session
// folder and names a non-empty one; otherwise "Bounced Files" beside the session file when the
// session's path is known (and not empty); otherwise none. Imports and organizes have none.
std::optional<platform::FileUrl> outputDirectory(const QueueJob& job);

}  // namespace orvin2::QueueJobPlan
