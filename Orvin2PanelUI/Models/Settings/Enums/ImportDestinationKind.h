// ImportDestinationKind: which kind of destination an import category is given (an output or bus,
// a track of the session template, or a track preset), following an import mode.
//
// The import screen's model and the import and organize settings derive it from the import mode and
// hand it to the category table, which then offers a destination of that kind per category. Kept
// in memory only; never stored or sent, so it has no raw values.
#pragma once

#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"

namespace orvin2 {

enum class ImportDestinationKind { output, templateTrack, trackPreset };

// The kind of destination `mode` gives each category. The two enumerations list their cases in
// different orders, so this maps by meaning, never by position.
constexpr ImportDestinationKind destinationKind(ImportMode mode) {
  switch (mode) {
    case ImportMode::routing: return ImportDestinationKind::output;
    case ImportMode::matchTemplate: return ImportDestinationKind::templateTrack;
    case ImportMode::trackPreset: return ImportDestinationKind::trackPreset;
  }
  return ImportDestinationKind::output;
}

}  // namespace orvin2
