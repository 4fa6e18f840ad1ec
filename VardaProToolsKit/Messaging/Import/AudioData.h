// AudioData: which audio files an import brings into the session, how (add, copy, convert), where
// (new tracks, clip list, main video track) and at which place on the timeline.
//
// Built by the client's importAudioAsTrack into the import body. The media destination and location
// are spelled by the record's own hostVersion (the older tokens for an unknown host or one before
// 2025.6, the newer ones from then on); the audio operation always goes out as its raw token.
// location_data carries its own host version. hostVersion itself is never written.
// Write-only: a plain value, copy it on any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLAudioOperation.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLMediaDestination.h"
#include "VardaProToolsKit/Messaging/Import/Enums/PTSLMediaLocation.h"
#include "VardaProToolsKit/Messaging/Import/LocationData.h"
#include "VardaProToolsKit/Session/PTSLVocabulary.h"

namespace varda::protools {

struct AudioData {
  // File-system paths, in the caller's order; an empty list is written as [] and left to Pro Tools.
  std::vector<std::string> file_list;
  // One operation for every file, although PTSL names the key in the plural.
  PTSLAudioOperation audio_operations{};
  PTSLMediaDestination destination{};
  PTSLMediaLocation location{};
  // The folder that receives copied or converted files; the key is left out when absent.
  std::optional<std::string> destination_path;
  LocationData location_data;
  HostVersion hostVersion;

  // "file_list", "audio_operations", "destination", "location", then "destination_path" when
  // present, then "location_data".
  platform::Value encode() const;
};

}  // namespace varda::protools
