// SessionArrangementRefiner: corrects a parsed arrangement with Pro Tools' clip list.
//
// The session-info text tells which clips sit where on which track, but not from which point of its
// file each clip plays; the clip list does. The session-info repository parses the text
// (ProToolsSessionInfoParser) and then refines the tracks here.
//
// How a clip is refined: the clip-list entries with exactly the clip's name (case-sensitive) are
// candidates; the one whose timeline start lies nearest the clip's start wins (an entry without a
// timeline start is as far as can be; on equal distances the earlier entry in the clip list wins).
// The clip takes that entry's source start when it has one, and its source end minus source start
// as duration when both are present and the end lies after the start; otherwise the clip keeps its
// own values. File, start and name never change; a clip without candidates stays as it was. An
// entry may serve any number of clips.
//
// Pure functions over values; they keep no state and may run on any thread at once.
#pragma once

#include <vector>

#include "VardaProToolsKit/Models/PTSLClip.h"
#include "VardaProToolsKit/Models/SessionTrackImport.h"

namespace varda::protools {

class SessionArrangementRefiner final {
 public:
  SessionArrangementRefiner() = delete;

  // The tracks with their clips refined by `clipList` (times in seconds): same tracks, same order,
  // same clips in the same order. Never fails; an empty clip list changes nothing.
  static std::vector<SessionTrackImport> refine(const std::vector<SessionTrackImport>& tracks,
                                                const std::vector<PTSLClip>& clipList);
};

}  // namespace varda::protools
