// ProToolsImportOptions: the choices Pro Tools itself applies when the helper imports audio: how it
// takes in the files, how it renames the imported clips, and the height of the new tracks.
//
// Held by ImportDefaults under "proTools"; the import screen's model carries the three values into
// every import job, where the helper's import and track steps act on them.
//
// Read strictly: all three keys are required and must hold a raw value of their enumeration, else
// the reading fails with the coder's error (and with it the import settings that hold it). A plain
// value.
#pragma once

#include "Orvin2Shared/Models/Import/ClipRenaming.h"
#include "Orvin2Shared/Models/Import/ImportTrackVocabulary.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct ProToolsImportOptions {
  ImportAudioMode importAudio = ImportAudioMode::copyAndConvert;
  ClipRenaming clipRenaming = ClipRenaming::none;
  TrackHeight trackHeight = TrackHeight::small;

  static ProToolsImportOptions decode(const platform::Decoder& decoder);
  // Always "importAudio", "clipRenaming", "trackHeight".
  platform::Value encode() const;

  friend bool operator==(const ProToolsImportOptions&, const ProToolsImportOptions&) = default;
};

}  // namespace orvin2
