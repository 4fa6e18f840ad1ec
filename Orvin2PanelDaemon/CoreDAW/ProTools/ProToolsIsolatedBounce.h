// ProToolsIsolatedBounce: the helper's isolated bounce, one print in one format with only the
// print's sources audible (the contract is in ProToolsIsolatedBouncing.h).
//
// One bounce, in order:
//   1. The file name is checked to be one safe file name (else CoreError, nothing touched).
//   2. Isolation: every track's solo and mute is read first, and what the bounce will change is
//      worked out before any change is asked for; a solo print solos its tracks, then the rows on
//      their way to the mix source (one that will not solo is named in a warning), mutes the other
//      sound-making tracks the user made solo-safe and un-solos every other soloed track for the
//      bounce; a mute print mutes its tracks. Afterwards, on every
//      road past the first isolating call (failures and a stop during the call included), each
//      track the bounce changed is put back exactly as it was; a put-back that fails becomes a
//      warning. Solo-safe is never touched. With an IsolationJournal, the user's state of every
//      track the bounce changes is recorded before the first change and forgotten once put back
//      (see IsolationJournal.h and the Isolation class); a bounce that isolates nothing clears the
//      solos the run did not find as the user's at its first bounce.
//   3. The bounce: through the export-mix command (the whole session selected first when there is
//      no range) or, when effects are bypassed, through the Bounce Mix dialog.
//   4. The files settle, their format is checked (a wrong file stays in the bounce folder and fails
//      the bounce), unasked MP3 copies are removed (with one attempt per export run to switch the
//      dialog's "Add MP3" off), the files move into the final folder (a failed move fails the
//      bounce with BouncedFilesError, naming the files left behind; with a journal, the files
//      delivered are recorded as the running job's, IsolationJournal::recordDelivered), they are normalised and
//      re-imported when asked (a failure of either is a warning: the file is delivered all the
//      same). A workstation that refuses the bounce for want of space fails it with
//      BouncedFilesError too ("the disk is full", naming the bounce folder).
//
// With a session check in the request, the open session is checked before the isolation, before
// the bounce, before the re-import and before the put-back. A session that is no longer the planned
// one ends the bounce with PlannedSessionCheck::Switched (a re-import not made is a warning instead)
// and nothing is put back: the changes were made in the planned session, whose journal record
// brings them back when it is open again.
//
// Failures are thrown after the isolation has been undone; the warnings of a failed bounce are
// dropped. A stop request during the bounce or the settle wait ends it with
// platform::CancellationError (the isolation still undone, through calls the stop does not cut
// short); what was bounced stays in the bounce folder.
//
// Threads: one bounce at a time, on the job's thread; beginRun() on the same thread between
// bounces. The collaborators must outlive the object.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/IsolationJournal.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBounceDialogDriving.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsIsolatedBouncing.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsSessionSelecting.h"
#include "Platform/Concurrency/Sleeper.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsIsolatedBounce final : public ProToolsIsolatedBouncing {
 public:
  // The one warning of the MP3 clean-up: the option could not be switched off and some copies
  // could not be removed (their names follow, then kAddMp3WarningEnd).
  static constexpr std::string_view kAddMp3WarningStart =
      "Pro Tools’ Bounce Mix has “Add MP3” on and Orvin couldn’t turn it off or remove ";
  static constexpr std::string_view kAddMp3WarningEnd = ". Untick it in File ▸ Bounce Mix to stop them.";
  // A failed move into the final folder: "<start><fileName>' to '<final>': <failures>".
  static constexpr std::string_view kNotDeliveredStart = "Bounce '";
  // A failed put-back of solo or mute: "<start><fileName>: <error>. <check><names>".
  static constexpr std::string_view kRestoreWarningStart = "Solo and mute not all put back after bouncing ";
  static constexpr std::string_view kRestoreWarningCheck = ". Check the solo and mute of: ";
  // A row on the way to the mix source that would not solo: this, the rows, then kPathSoloWarningEnd
  // and the error.
  static constexpr std::string_view kPathSoloWarningStart = "couldn’t solo ";
  static constexpr std::string_view kPathSoloWarningEnd = " on the tracks’ way to the mix source, so the bounce may miss them: ";
  // A delivered file the workstation would not import back: "<fileName><kNotReimported><error>".
  static constexpr std::string_view kNotReimported = ": not re-imported into the session \u2014 ";

  // The time modification times are compared with: when the bounce starts, as the file system
  // stamps files (a file written after it never carries an earlier time).
  using FileTimeSource = std::function<std::filesystem::file_time_type()>;
  static std::filesystem::file_time_type fileSystemNow();

  ProToolsIsolatedBounce(std::shared_ptr<varda::protools::PTSLClient> ptsl, ProToolsBounceDialogDriving& dialog,
                         ProToolsSessionSelecting& sessionSelection, platform::Sleeper& sleeper,
                         FileTimeSource fileTime = fileSystemNow, IsolationJournal* journal = nullptr);

  void beginRun() override;
  std::vector<std::string> bounce(const IsolatedBounceRequest& request, std::stop_token stop) override;

  // Deletes the bounce's MP3 copies in `folder` written at or after `since` that nobody asked for;
  // the first time in a run that it finds any, it also asks the dialog driver to untick "Add MP3".
  // Returns one warning when that attempt failed and some copies could not be deleted; never throws.
  std::vector<std::string> removeUnaskedMp3(const std::filesystem::path& folder, const std::string& fileName,
                                            std::filesystem::file_time_type since);

  // Whether this run has already tried to untick "Add MP3".
  bool triedTurningOffAddMp3() const { return triedTurningOffAddMp3_.load(); }

 private:
  class Isolation;

  std::vector<std::string> bounceIsolated(const IsolatedBounceRequest& request, std::stop_token stop);
  std::vector<std::string> bounceThroughWorkstation(const IsolatedBounceRequest& request, std::stop_token stop);
  void checkFormat(const IsolatedBounceRequest& request) const;
  std::filesystem::path deliver(const IsolatedBounceRequest& request) const;
  // The warning of a failed re-import, else nothing.
  std::optional<std::string> reimport(const IsolatedBounceRequest& request, const std::filesystem::path& folder,
                                      std::stop_token stop);

  std::shared_ptr<varda::protools::PTSLClient> ptsl_;
  ProToolsBounceDialogDriving& dialog_;
  ProToolsSessionSelecting& sessionSelection_;
  platform::Sleeper& sleeper_;
  FileTimeSource fileTime_;
  IsolationJournal* journal_;
  // The solos the run found as the user's at its first bounce; absent before it.
  std::optional<std::set<std::string>> runSolos_;
  std::atomic<bool> triedTurningOffAddMp3_{false};
};

}  // namespace orvin2
