// ProToolsTrackRename: gives a track the name a job wants, or the first free numbered variant of it
// when the workstation refuses that name.
//
// The import names each created track as the user chose, and organize renames the session's
// tracks; the workstation refuses a name another track holds. renameTrack asks for the wanted name
// first and, on any refusal, once more for the first numbered variant (TrackNameDedupe::next) that
// neither the job's names in use nor the wanted name hold, compared ignoring letter case. The job's
// set of names in use is kept current: the old name leaves it and the name given joins it, so the
// next rename of the same job sees the names given so far.
//
// A name reaches the workstation cleaned (cleanName): a track's name becomes the name of the
// files bounced from it and is shown in every list of the session, so a path separator or a
// control character (a tab or line break pasted into the panel, a bell in a file name) never
// enters the session. Unique naming happens on the cleaned name.
//
// Failure behaviour: the second refusal is thrown to the caller unchanged (PTSLError), with the set
// of names untouched; the callers decide whether it ends the job or becomes a warning. A stopped
// job (platform::CancellationError) is passed up at once, without the retry.
//
// Threads: a plain value over the job's collaborators, made per job; the two requests are sent one
// after the other on the caller's thread. Scripting only: it takes no workstation gate.
#pragma once

#include <memory>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "VardaProToolsKit/Protocols/PTSLClient.h"

namespace orvin2 {

class ProToolsTrackRename {
 public:
  // The job's names in use, their letter case kept; clash tests compare them lower-cased.
  using UsedNames = std::set<std::string>;

  explicit ProToolsTrackRename(const ProToolsJobContext& context);

  // `name` with every "/" and every control character (C0, DEL, C1, the line and paragraph
  // separators) replaced by "_"; everything else as it stands.
  static std::string cleanName(std::string_view name);

  // Renames the track `current` to cleanName(`wanted`) and returns the name it now has: `current`
  // itself when that is exactly `current` (nothing is sent, `usedNames` unchanged), the cleaned
  // name when the workstation takes it, else retryName(cleaned name, usedNames) when it takes that.
  // On success the old name leaves `usedNames` and the returned one joins it.
  std::string renameTrack(const std::string& current, const std::string& wanted, UsedNames& usedNames,
                          std::stop_token stop = {}) const;

  // The name the retry asks for: the first numbered variant of `wanted` ("Bass" → "Bass 1",
  // "Vox 2" → "Vox 2 (2)", "Kick (3)" → "Kick (4)") whose lower-cased form is neither among
  // `usedNames` nor `wanted` itself.
  static std::string retryName(std::string_view wanted, const UsedNames& usedNames);

 private:
  std::shared_ptr<varda::protools::PTSLClient> ptsl_;
};

}  // namespace orvin2
