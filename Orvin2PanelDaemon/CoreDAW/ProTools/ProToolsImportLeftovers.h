// ProToolsImportLeftovers: what an import finds in the open session of an earlier import that did
// not finish (the helper killed mid-run), and what it does with it before it imports.
//
// The import journal (ImportJournal) names the tracks that run created, as it left them. A track
// still exactly as it was left (its name and its clips, at least one) is the dead run's own work;
// when this import brings the same file again (the instrument's file, by path), the track is
// removed first, so that the retry's track takes the plain name and no copy sits beside it. A
// placement helper track the dead run left, still empty, is removed whatever this import brings.
// A track the user changed since (renamed, a clip moved, cut or added) is the user's: it stays,
// the new track is named as ever, and, when this import brings its file again, the outcome says so
// (keptWarning). Left-overs this import does not bring again stay recorded, untouched, for a later
// import of theirs.
//
// An Import call the dead run had under way when it died (sent, its tracks not yet named) left
// tracks the journal has not named: those the session did not hold before the call, named after
// one of its files (as the workstation names a new track) or with the name the run was giving it,
// and holding exactly one clip named either way, are taken as that call's, as it left them. A track renamed by the user is found by its
// clips: a track the journal does not know holding exactly the recorded clips.
//
// Nothing else is touched: a track the journal does not name, and the user's files, never are.
//
// Failure behaviour (settle): never throws but for a stopped job (platform::CancellationError,
// before anything is removed). A session that cannot be read, or another session open than the
// job's, leaves the records for a later import and removes nothing; a track that cannot be removed
// is kept and said to be so.
//
// Threads: made per job over the job's context, on the job's thread.
#pragma once

#include <map>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ImportJournal.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2Shared/Models/Import/Instrument.h"
#include "VardaProToolsKit/Models/SessionTrackImport.h"

namespace orvin2 {

class ProToolsImportLeftovers {
 public:
  // Followed by the kept track's name, kKeptMiddle, the new track's name and kKeptSuffix; or, when
  // the stem got no track, by the kept track's name and kKeptAloneSuffix.
  static constexpr std::string_view kKeptPrefix = "\u201C";
  static constexpr std::string_view kKeptMiddle =
      "\u201D was left by an import that did not finish; the new track is \u201C";
  static constexpr std::string_view kKeptSuffix = "\u201D.";
  static constexpr std::string_view kKeptAloneSuffix = "\u201D was left by an import that did not finish.";

  // A left-over track the user changed, kept: its name now and the user's file it plays.
  struct Kept {
    std::string track;
    std::string source;
    friend bool operator==(const Kept&, const Kept&) = default;
  };

  // What to do with a dead run's left-overs (pure).
  struct Plan {
    // Tracks to remove, in session order, and the user's file each plays (none for a placement
    // track).
    std::vector<std::string> remove;
    std::map<std::string, std::string> sourceOf;
    // The user's now, brought again by this import.
    std::vector<Kept> kept;
    // What stays recorded: left-overs this import does not bring again, as they were left.
    ImportJournal::Left still;
    friend bool operator==(const Plan&, const Plan&) = default;
  };

  explicit ProToolsImportLeftovers(ProToolsJobContext context);

  // The plan for `left` in the session `listing` (every track and its clips, in session order),
  // for an import of the files `sources` (normalised paths; see the type comment).
  static Plan plan(const ImportJournal::Left& left, const std::vector<varda::protools::SessionTrackImport>& listing,
                   const std::set<std::string>& sources);

  // A file path as the journal compares it.
  static std::string sourceKey(std::string_view path);

  // Reads the session, removes what the plan removes and settles the journal; the kept tracks.
  std::vector<Kept> settle(const std::vector<Instrument>& instruments, std::stop_token stop) const;

  // The outcome's sentence for each kept track, given the tracks the instruments got (instrument id
  // to the track's name); none for a kept track the stem itself landed on (an emptied track of its
  // name, ProToolsTemplateTwins).
  static std::vector<std::string> keptWarnings(const std::vector<Kept>& kept, const std::vector<Instrument>& instruments,
                                               const std::map<std::string, std::string>& trackNames);

 private:
  ProToolsJobContext context_;
};

}  // namespace orvin2
