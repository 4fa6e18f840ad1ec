// QueueJobPresentation: how one job of the queue is shown on its card: the status it is shown in
// (with its glyph, badge and compact words), its steps, its kind, its outcome line, the routing
// retry it offers, and which controls its compact header and its context menu hold.
//
// The processing screen's job list turns every job into a row with these; the card draws the row
// and calls back. Pure functions of the job, its status and the actions the screen gives; callable
// from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Jobs/QueueJob.h"
#include "Orvin2Shared/Models/Jobs/QueueJobStatus.h"

namespace orvin2::QueueJobPresentation {

// The status as the card shows it. A completed job is complete or not (QueueJobOutcome::isComplete);
// a complete import or organize that left settings unapplied is partially applied.
enum class Shown { running, completed, partiallyApplied, completedWithIssues, failed, queued, cancelled };

// What a shown status looks like: the glyph's symbol and colour, the badge's text and role, and the
// compact line's colour. Colours: "accent", "green", "yellow", "red", "secondary", "tertiary";
// badge roles are StatusBadgeView's.
struct Look {
  std::string_view glyph;
  std::string_view glyphColor;
  std::string_view badgeText;
  std::string_view badgeRole;
  std::string_view compactColor;
};

// The word of a job that waits for its turn.
inline constexpr std::string_view kQueuedWord = "Queued";
// The phase of a running job that names none.
inline constexpr std::string_view kWorkingPhase = "Working\u2026";
inline constexpr std::string_view kRunningElaboration =
    "Pro Tools is doing this step. Long renders and large sessions genuinely take this long \u2014 the step below "
    "moves when it finishes.";
inline constexpr std::string_view kSeparator = " \u00b7 ";

Shown shown(const QueueJobStatus& status);
Look look(Shown shown);
// The status's own steps when it has any, else the job's plan: pending, or done once the job has
// completed; a completed import's tracks then under the names its outcome says they got.
std::vector<QueueJobItem> stepItems(const QueueJob& job, const QueueJobStatus& status);
// Whether stepItems comes from the plan (the status has no steps, the plan has some).
bool stepsFromPlan(const QueueJob& job, const QueueJobStatus& status);
// "EXPORT", "ORGANIZE" or "IMPORT".
std::string_view kindLabel(const QueueJob& job);
// A completed job's outcome line; none for every other status.
std::optional<std::string> completionMessage(const QueueJobStatus& status);
// The failed route assignments a completed import or organize can retry; 0 otherwise.
int retryCount(const QueueJobStatus& status);
// The retry button's help for `count` tracks.
std::string retryHelp(int count);
// The compact status line: the status word and the subtitle, either left out when empty.
std::string statusLine(std::string_view word, std::string_view subtitle);
// The steps chevron's accessibility label: "Expand"/"Collapse" and "plan"/"steps".
std::string chevronLabel(bool expanded, bool fromPlan);
// "<n> failed" and "<n> warning(s)".
std::string failedBadge(int count);
std::string warningBadge(int count);
// A step state's name as the phase row knows it (by name, never by position).
std::string_view phaseState(QueueJobItem::State state);

// The actions the screen gives a card (present or absent).
struct Offered {
  bool remove = false;
  bool resume = false;
  bool cancelRunning = false;
  bool moveUp = false;
  bool moveDown = false;
  bool removeSelected = false;
};

// The one control of the compact header: "stop", "reopen", "reveal", "more" or "" (none).
std::string_view compactAction(Shown shown, const Offered& offered);

// One entry of the card's context menu; a divider has an empty title.
struct MenuEntry {
  std::string title;
  std::string symbol;
  // "reveal", "moveUp", "moveDown", "remove", "removeSelected", "stop"; empty for a divider.
  std::string action;
  bool destructive = false;

  friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};
std::vector<MenuEntry> contextMenu(Shown shown, const Offered& offered, bool isSelected, int selectionRemoveCount);

}  // namespace orvin2::QueueJobPresentation
