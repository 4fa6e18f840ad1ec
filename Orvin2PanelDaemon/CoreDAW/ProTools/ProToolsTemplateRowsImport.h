// ProToolsTemplateRowsImport: brings the rows (tracks and folders) of a job's session template into
// the open session before any audio is imported, without duplicating the rows the session already
// holds. The first step of the import and organize runs when the job asks for the template's rows.
//
// Pro Tools' Import Session Data brings in every row of the template, also those the session holds
// already. So the rows the session holds are first set aside under a temporary name (their own name
// followed by "-ov"), the template is imported as new tracks with a top anchor
// (ProToolsTopAnchorTrack) as the placement point, and then: rows that belong in a set-aside folder
// are moved into it, Pro Tools' copies of set-aside rows and of rows the job does not list are
// deleted, the anchor goes, the set-aside rows get their names back and missing top-level rows are
// put where the template has them. Which rows are present, which are copies, what moves and what
// may be deleted is decided by ProToolsTemplateReconciliation; this step reads the track lists,
// drives Pro Tools and reports.
//
// Failure behaviour. Everything but a refused Import Session Data is reported as warnings (the
// texts below), in the order they arose, and the job goes on. A refused Import Session Data ends
// the job with CoreError::automationFailed after the anchor is removed and the names restored; when
// either left something behind (a placement track, temporary names) the error says so instead of
// claiming nothing changed. Every way out after the first set-aside rename restores the names, and
// every way out after the anchor was made removes it. A stop request ends the step between its
// calls and gestures (a call that changes the session is never abandoned in flight) with
// platform::CancellationError, after the template's copies of the set-aside rows (once imported),
// the anchor and the temporary names are undone; that clean-up is not cut short.
//
// Threads: made per job over the job's context (its collaborators must outlive it); runs on the
// job's thread and keeps nothing between calls. The scripting calls take no gate; the placement,
// reorder and deletion drivers take the workstation gate for their own gestures.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsTemplateReconciliation.h"
#include "Orvin2Shared/Models/Import/MultiTrackImportData.h"

namespace orvin2 {

class ProToolsTemplateRowsImport {
 public:
  static constexpr std::string_view kSetAsideSuffix = "-ov";
  static constexpr int kQuiescenceTimeoutMs = 10000;

  // The step's warnings, each after "Template tracks".
  static constexpr std::string_view kWarningArea = "Template tracks";
  static constexpr std::string_view kNoTemplateWarning =
      "Template tracks: no Pro Tools template selected, so its track structure wasn't imported";
  static constexpr std::string_view kTrackListWarning =
      "Template tracks: couldn't read the session's tracks, so the template wasn't imported";
  static constexpr std::string_view kNoRowsWarning =
      "Template tracks: this job was queued before the template's rows travelled with it — re-create it from the "
      "wizard to import the template";
  // "Template tracks: the session's “<name>” couldn't be set aside, so the template wasn't imported".
  static constexpr std::string_view kSetAsideRefusedWarning =
      "Template tracks: the session's “{}” couldn't be set aside, so the template wasn't imported";
  static constexpr std::string_view kTemporaryNamesWarning =
      "Template tracks: Pro Tools didn't accept the temporary names, so the template wasn't imported";
  // "Template tracks: <N> template row(s) couldn't be moved ... — place <names> by hand".
  static constexpr std::string_view kUnreachableWarning =
      "Template tracks: {} template row(s) couldn't be moved into the folder they belong to (Pro Tools' “Move to” "
      "can't reach a folder inside another folder) — place {} by hand";
  static constexpr std::string_view kNotDeletedWarning =
      "Template tracks: {} duplicated template row(s) couldn't be deleted — remove {} by hand";
  static constexpr std::string_view kKeptWarning =
      "Template tracks: {} duplicated template row(s) were left in place because they still hold tracks — check {}";
  // The restore's warning: "Some tracks kept a temporary name — rename <names> (drop the “-ov”)".
  static constexpr std::string_view kKeptTemporaryNameWarning =
      "Some tracks kept a temporary name — rename {} (drop the “-ov”)";
  // The refused import's error text, before the error's description.
  static constexpr std::string_view kImportFailedMessage =
      "Pro Tools couldn't import the template's tracks, so nothing was changed. ";
  // The same when undoing the set-aside or removing the anchor left something behind: the error's
  // description follows, then " — " and what was left (the warnings, joined with " ").
  static constexpr std::string_view kImportFailedLeftMessage = "Pro Tools couldn't import the template's tracks. ";

  // (original name, temporary name) of a row set aside.
  using SetAside = std::pair<std::string, std::string>;

  explicit ProToolsTemplateRowsImport(const ProToolsJobContext& context);

  // Brings the job's template rows into the session (see above); the warnings. Nothing is read or
  // sent when the job does not ask for the rows. Throws CoreError::automationFailed when Import
  // Session Data is refused.
  std::vector<std::string> importTemplateSessionData(const MultiTrackImportData& job, std::stop_token stop = {}) const;

  // Renames each set-aside row back, in order (a refusal is logged and the next follows), then
  // appends the restore's warning naming the temporary names still in the track list.
  void restoreRenamedRows(const std::vector<SetAside>& pairs, std::vector<std::string>& warnings) const;

  // The error text of a refused Import Session Data, given what undoing it left behind.
  static std::string importFailedMessage(std::string_view description, const std::vector<std::string>& leftBehind);

 private:
  // The track list; nothing when it cannot be read. A stop request is thrown.
  std::optional<std::vector<varda::protools::Track>> readTracks(std::stop_token stop) const;
  std::vector<varda::protools::Track> readTracksOrEmpty(std::stop_token stop) const;
  // Deletes `names`, then appends the not-deleted warning for those still listed.
  void deleteAndCheck(const std::vector<std::string>& names, std::string_view failedLogLine,
                      std::vector<std::string>& warnings, std::stop_token stop) const;
  // What a stopped step has to undo.
  struct Undo {
    // Rows set aside and not yet given their names back.
    std::vector<SetAside> setAside;
    // The top anchor, while it is in the session.
    std::optional<std::string> anchor;
    // Once Import Session Data has returned: the names the session had before it.
    std::optional<std::unordered_set<std::string>> importedOver;
  };
  // Everything from the set-aside on, keeping `undo` current.
  std::vector<std::string> reconcile(const MultiTrackImportData& job,
                                     const ProToolsTemplateReconciliation::Verdict& verdict,
                                     const std::vector<varda::protools::Track>& firstList, Undo& undo,
                                     std::stop_token stop) const;
  // The clean-up of a stopped step: the template's copies of the set-aside rows `present` (once it
  // has landed), the anchor, the temporary names. Not cut short; failures are only logged.
  void undoStopped(const Undo& undo, const std::vector<std::string>& present) const;

  ProToolsJobContext context_;
};

}  // namespace orvin2
