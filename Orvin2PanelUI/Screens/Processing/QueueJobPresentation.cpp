/*
 * Derives everything a job card displays from the job, its status and the offered actions, without
 * keeping state between calls. A status is first reduced to one Shown value, and the look, the
 * compact control and the menu are then chosen from that value, so they cannot disagree about it.
 * Steps take a separate path: the status's own items win, and the job's plan fills in when there
 * are none. Text made for one count or word is assembled here, while fixed words are returned as
 * views of string literals.
 */
#include "Orvin2PanelUI/Screens/Processing/QueueJobPresentation.h"

#include <algorithm>

#include "Orvin2PanelUI/Models/Queue/QueueJobPlan.h"

namespace orvin2::QueueJobPresentation {

namespace {

// Adds a plain "s" for every count but 1: 0 gives "0 warnings", 1 gives "1 warning". A noun with
// an irregular plural does not fit.
std::string plural(int count, std::string_view noun) {
  std::string text = std::to_string(count) + " " + std::string(noun);
  if (count != 1) text += "s";
  return text;
}

}  // namespace

Shown shown(const QueueJobStatus& status) {
  if (status.is<QueueJobStatus::Running>()) return Shown::running;
  if (status.is<QueueJobStatus::Failed>()) return Shown::failed;
  if (status.is<QueueJobStatus::Cancelled>()) return Shown::cancelled;
  const auto* completed = status.as<QueueJobStatus::Completed>();
  // Whatever is none of the four statuses tested is shown as queued.
  if (completed == nullptr) return Shown::queued;
  const QueueJobOutcome& outcome = completed->outcome;
  // Tested before the unapplied settings, so an import that is incomplete and also left settings
  // unapplied is shown as completed with issues.
  if (!outcome.isComplete()) return Shown::completedWithIssues;
  const AutomationOutcome* imported = outcome.importOutcome();
  if (imported != nullptr && !imported->notApplied.empty()) return Shown::partiallyApplied;
  return Shown::completed;
}

Look look(Shown shown) {
  // The switch has no default label, so a compiler that checks enum switches can point out a newly
  // added value; the empty look after it covers values outside the enum.
  switch (shown) {
    case Shown::running:
      return {"circle.fill", "accent", "Rendering\u2026", "running", "accent"};
    case Shown::completed:
      return {"checkmark.circle.fill", "green", "Completed", "success", "secondary"};
    case Shown::partiallyApplied:
      return {"exclamationmark.triangle.fill", "yellow", "Partially applied", "warning", "yellow"};
    case Shown::completedWithIssues:
      return {"exclamationmark.triangle.fill", "yellow", "Completed with issues", "warning", "yellow"};
    case Shown::failed:
      return {"exclamationmark.triangle.fill", "red", "Failed", "failure", "red"};
    case Shown::queued:
      return {"circle.dashed", "tertiary", kQueuedWord, "neutral", "secondary"};
    case Shown::cancelled:
      return {"slash.circle", "secondary", "Cancelled", "neutral", "secondary"};
  }
  return {};
}

std::vector<QueueJobItem> stepItems(const QueueJob& job, const QueueJobStatus& status) {
  std::vector<QueueJobItem> items = status.items();
  // Steps reported by the status are returned untouched; the marking and renaming below apply to
  // planned steps only.
  if (!items.empty()) return items;
  items = QueueJobPlan::plannedItems(job);
  // A completed job did every step of its plan (its outcome named nothing that went wrong).
  const auto* completed = status.as<QueueJobStatus::Completed>();
  if (completed == nullptr) return items;
  for (QueueJobItem& item : items) item.state = QueueJobItem::State::done;
  // Its tracks are listed as the session names them, which is not always the name planned: a stem
  // that landed on the template's track of its name has that track's name.
  const AutomationOutcome* imported = completed->outcome.importOutcome();
  const ImportJobPayload* payload = job.kind.importPayload();
  // An export, or an import whose outcome lists no track names, keeps the planned names.
  if (imported == nullptr || payload == nullptr || imported->trackNames.empty()) return items;
  // The plan's track steps are taken to come first, one for each track in the payload. With 6
  // planned items, 4 tracks and 5 resulting names, the first 4 items give way to the 5 names and
  // the last 2 follow, making 7 steps. The minimum keeps the iterator below inside the list when
  // the plan is shorter than the track list.
  const auto planned = static_cast<std::ptrdiff_t>(std::min(items.size(), payload->data.tracks.size()));
  std::vector<QueueJobItem> named;
  for (const std::string& name : imported->trackNames) named.push_back(QueueJobItem::make(name, QueueJobItem::State::done));
  named.insert(named.end(), items.begin() + planned, items.end());
  return named;
}

bool stepsFromPlan(const QueueJob& job, const QueueJobStatus& status) {
  // Mirrors the choice made in stepItems(), so a change to one needs the same change in the other.
  // A job with no steps from either source gives false.
  return status.items().empty() && !QueueJobPlan::plannedItems(job).empty();
}

std::string_view kindLabel(const QueueJob& job) {
  if (job.kind.exportPayload() != nullptr) return "EXPORT";
  return job.kind.isOrganize() ? "ORGANIZE" : "IMPORT";
}

std::optional<std::string> completionMessage(const QueueJobStatus& status) {
  const auto* completed = status.as<QueueJobStatus::Completed>();
  if (completed == nullptr) return std::nullopt;
  if (const AutomationOutcome* imported = completed->outcome.importOutcome()) return imported->successMessage();
  if (const ExportOutcome* exported = completed->outcome.exportOutcome()) return exported->successMessage();
  // A completed job whose outcome is neither an import nor an export has no line.
  return std::nullopt;
}

int retryCount(const QueueJobStatus& status) {
  const auto* completed = status.as<QueueJobStatus::Completed>();
  if (completed == nullptr) return 0;
  const AutomationOutcome* imported = completed->outcome.importOutcome();
  return imported == nullptr ? 0 : static_cast<int>(imported->failedRouteAssignments.size());
}

// A count of 1 reads "the 1 track", a count of 3 "the 3 tracks".
std::string retryHelp(int count) {
  return "Re-runs only the routing of the " + plural(count, "track") +
         " whose bus assignment failed. Nothing is re-imported.";
}

// The separator appears only between two non-empty parts, so a job without a subtitle shows just
// "Queued".
std::string statusLine(std::string_view word, std::string_view subtitle) {
  if (word.empty()) return std::string(subtitle);
  if (subtitle.empty()) return std::string(word);
  return std::string(word) + std::string(kSeparator) + std::string(subtitle);
}

std::string chevronLabel(bool expanded, bool fromPlan) {
  return std::string(expanded ? "Collapse " : "Expand ") + (fromPlan ? "plan" : "steps");
}

std::string failedBadge(int count) { return std::to_string(count) + " failed"; }

std::string warningBadge(int count) { return plural(count, "warning"); }

std::string_view phaseState(QueueJobItem::State state) {
  using S = QueueJobItem::State;
  switch (state) {
    case S::pending:
      return "pending";
    case S::running:
      return "running";
    case S::done:
      return "done";
    case S::failed:
      return "failed";
    case S::warning:
      return "warning";
  }
  return "pending";
}

// The order of the tests is the priority. Reopening comes before revealing, so a completed job
// that can be resumed gets "reopen", and "more" is left for jobs that have nothing but move or
// remove to offer.
std::string_view compactAction(Shown shown, const Offered& offered) {
  if (shown == Shown::running && offered.cancelRunning) return "stop";
  if (offered.resume) return "reopen";
  const bool completed =
      shown == Shown::completed || shown == Shown::partiallyApplied || shown == Shown::completedWithIssues;
  if (completed) return "reveal";
  if (offered.moveUp || offered.moveDown || offered.remove) return "more";
  return "";
}

std::vector<MenuEntry> contextMenu(Shown shown, const Offered& offered, bool isSelected, int selectionRemoveCount) {
  std::vector<MenuEntry> menu;
  const bool completed =
      shown == Shown::completed || shown == Shown::partiallyApplied || shown == Shown::completedWithIssues;
  if (completed) {
    menu.push_back({"Show in File Manager", "folder", "reveal", false});
    menu.push_back({});
  }
  if (offered.moveUp) menu.push_back({"Move Up", "arrow.up", "moveUp", false});
  if (offered.moveDown) menu.push_back({"Move Down", "arrow.down", "moveDown", false});
  if (offered.remove) {
    // The divider sets removal apart from the move entries and is left out when there are none. A
    // job that can only move down and be removed gets Move Down, a divider and Remove from Queue.
    if (offered.moveUp || offered.moveDown) menu.push_back({});
    menu.push_back({"Remove from Queue", "trash", "remove", true});
  }
  // Shown only on cards that are themselves selected, and the number covers the whole selection:
  // with 3 removable jobs it reads "Remove 3 Selected from Queue".
  if (isSelected && selectionRemoveCount > 0 && offered.removeSelected) {
    menu.push_back({"Remove " + std::to_string(selectionRemoveCount) + " Selected from Queue", "trash",
                    "removeSelected", true});
  }
  if (shown == Shown::running && offered.cancelRunning) menu.push_back({"Stop Job", "stop.circle", "stop", true});
  return menu;
}

}  // namespace orvin2::QueueJobPresentation
