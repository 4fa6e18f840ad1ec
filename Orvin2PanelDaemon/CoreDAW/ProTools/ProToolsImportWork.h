// ProToolsImportWork: the records an import or organize run collects while it creates and names
// tracks, and hands on to its later steps (routing, Strip Silence, pan, template matching, preset
// recall).
//
// The run owns one of each list for the whole job and passes them by reference to the steps that
// fill them in place; they only grow, except that renaming a track replaces its old name in the
// names used. Track names in them are the names the tracks carry once named.
//
// Plain values; one job's lists are touched by that job's thread only.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "Orvin2PanelDaemon/CoreDAW/ProTools/TemplatePresetSwap.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/TemplateTrackMatch.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Orvin2Shared/Models/Import/Instrument.h"

namespace orvin2 {

// Every track name the job has used or met (exact spellings; clash tests lower-case them).
using UsedNames = std::set<std::string>;

// A created track to be panned hard to one side.
struct PanTarget {
  std::string track;
  TrackPan pan = TrackPan::hardLeft;
  friend bool operator==(const PanTarget&, const PanTarget&) = default;
};

// One file to import and the instrument it becomes: the user's file, or the helper's normalised
// copy of it.
struct ImportItem {
  Instrument instrument;
  std::filesystem::path file;
  // The helper's own folder holding `file` when it is a normalised copy, removed once the file's
  // Import call has returned; empty for the user's own file.
  std::filesystem::path copyFolder;
  // Whether the helper's audio library opens `file`. One it cannot open (an M4A, say) may still be
  // one the workstation imports, so it is sent in an Import call of its own: a refusal then takes
  // no other file with it.
  bool libraryReadable = true;
};

}  // namespace orvin2
