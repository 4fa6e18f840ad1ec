// PreviewIsolationPlan: which tracks a print preview solos, unsolos, mutes or unmutes so that only
// the print's sources are heard, worked out from the session's solo and mute states; the ordered
// solo and mute writes that carry it out; and its inverse, which puts the session back.
//
// The print preview makes one before it plays and keeps it to tear the preview down. A plain
// value; the functions are pure.
#pragma once

#include <string>
#include <vector>

#include "VardaProToolsKit/Models/TrackIsolationState.h"

namespace orvin2 {

// One command to Pro Tools: set or clear solo or mute on some tracks.
struct PreviewIsolationWrite {
  enum class Control { solo, mute };
  Control control = Control::solo;
  std::vector<std::string> names;
  bool enabled = false;
  friend bool operator==(const PreviewIsolationWrite&, const PreviewIsolationWrite&) = default;
};

struct PreviewIsolationPlan {
  std::vector<std::string> soloOn;
  std::vector<std::string> soloOff;
  std::vector<std::string> muteOn;
  std::vector<std::string> muteOff;

  // The plan that makes only `isolating` heard: soloed when `useSolo` (others' solos cleared),
  // else muted (every solo cleared). Names the session lacks are dropped; a muted track stays
  // muted; solo safe is not consulted. Names compare exactly.
  static PreviewIsolationPlan make(const std::vector<std::string>& isolating, bool useSolo,
                                   const std::vector<varda::protools::TrackIsolationState>& snapshot);

  // The writes in order, empty ones left out: solos cleared, solos set, mutes cleared, mutes set.
  std::vector<PreviewIsolationWrite> writes() const;
  // The plan that undoes this one: what it soloed unsoloed, what it unsoloed soloed again, what it
  // muted unmuted.
  PreviewIsolationPlan inverse() const { return {soloOff, soloOn, muteOff, muteOn}; }

  friend bool operator==(const PreviewIsolationPlan&, const PreviewIsolationPlan&) = default;
};

}  // namespace orvin2
