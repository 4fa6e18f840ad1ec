// ProToolsIsolatedBouncing: one bounce of one print in one format, with only the print's sources
// audible. The export run asks for every bounce through this interface, one at a time, so that a
// run can be driven by another bouncer (a scripted one in tests, a timed one in the bench).
//
// The helper's implementation (ProToolsIsolatedBounce) solos or mutes the listed tracks, bounces
// through the scripting interface's export-mix command or, when effects are bypassed, through the
// Bounce Mix dialog, waits for the files to settle, checks their format, removes MP3 copies nobody
// asked for, moves the files from the session's bounce folder into the final folder, normalises
// and re-imports when asked, and puts every track's solo and mute back as it found them.
//
// bounce() blocks the job's thread. It returns the warnings of the bounce and throws its failure
// (CoreError, a scripting error, BouncedFileFormatMismatch, CancellationError) only after the
// isolation has been undone; PlannedSessionCheck::Switched without undoing it in the other session.
#pragma once

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/FormatBounceRequest.h"
#include "Orvin2Shared/Models/Export/BounceFormat.h"
#include "VardaProToolsKit/Messaging/Export/ExportSource.h"

namespace orvin2 {

class PlannedSessionCheck;

// A range to bounce, as the workstation's time texts.
struct BounceTimeline {
  std::string start;
  std::string stop;

  friend bool operator==(const BounceTimeline&, const BounceTimeline&) = default;
};

struct IsolatedBounceRequest {
  // Tracks to solo (useSolo) or mute for the bounce; empty: nothing is isolated.
  std::vector<std::string> isolate;
  // With useSolo, the rows soloed beside `isolate` so that its sound reaches the mix source: the aux
  // inputs and folders on its way. One that cannot be soloed is a warning, not a failure.
  std::vector<std::string> path;
  // With useSolo, the other tracks that make sound themselves: one the user made solo-safe would be
  // heard beside a solo, so it is muted for the bounce.
  std::vector<std::string> otherSources;
  bool useSolo = true;
  // The bounced file's name without extension, also the prefix its files are recognised by.
  std::string fileName;
  // Mix sources sent whole to the export-mix command; the dialog uses the first one's name.
  std::vector<varda::protools::ExportSource> sources;
  FormatBounceRequest format;
  Channel channel = Channel::stereo;
  Method method = Method::offline;
  Normalize normalize = Normalize::off;
  // Bounce in real time whatever `method` says.
  bool forceOnline = false;
  // Absent: the whole session.
  std::optional<BounceTimeline> timeline;
  // Where the workstation writes ("Bounced Files" beside the session) and where the user wants
  // the files; the two may be the same folder.
  std::filesystem::path bounceDirectory;
  std::filesystem::path finalDirectory;
  PrintImportPosition importPosition = PrintImportPosition::sessionStart;
  // Asked before the isolation, before the bounce, before the re-import and before the put-back:
  // a session that is no longer the planned one ends the bounce with PlannedSessionCheck::Switched
  // before anything more reaches it (the tracks' solo and mute are not put back then, the journal
  // keeps them for that session). None: never asked.
  const PlannedSessionCheck* sessionCheck = nullptr;
};

class ProToolsIsolatedBouncing {
 public:
  virtual ~ProToolsIsolatedBouncing() = default;

  // Called by the export run before its first bounce: per-run state (the once-per-run attempt to
  // switch the dialog's "Add MP3" off) starts afresh.
  virtual void beginRun() = 0;

  virtual std::vector<std::string> bounce(const IsolatedBounceRequest& request, std::stop_token stop) = 0;
};

}  // namespace orvin2
