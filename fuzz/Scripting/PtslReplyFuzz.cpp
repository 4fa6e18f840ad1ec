// Fuzz target "read any reply": one text, read the ways the scripting client reads what Pro Tools
// sends back: as an error payload (decoded, turned into a user sentence, searched for a re-stamped
// file name) and as the entries of a track, clip or memory-location list. Readers are lenient by
// design: nothing may crash, and nothing but a DecodingError may leave the JSON reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/JsonCoding.h"
#include "VardaProToolsKit/Envelope/PTSLResponseError.h"
#include "VardaProToolsKit/Envelope/ProToolsImportErrors.h"
#include "VardaProToolsKit/Models/PTSLClip.h"
#include "VardaProToolsKit/Models/PTSLMemoryLocation.h"
#include "VardaProToolsKit/Models/Track.h"
#include "VardaProToolsKit/Models/TrackIsolationState.h"

namespace {

using namespace varda::protools;

void readEntries(const platform::Value& value) {
  const platform::Array* list = value.arrayIf();
  if (list == nullptr) return;
  for (const auto& element : *list) {
    const platform::Dictionary* entry = element.dictionaryIf();
    if (entry == nullptr) continue;
    (void)Track::fromPtslEntry(*entry);
    (void)TrackIsolationState::fromPtslEntry(*entry);
    (void)PTSLClip::fromPtslEntry(*entry, 48000.0);
    (void)PTSLClip::fromPtslEntry(*entry, 0.0);
    (void)PTSLMemoryLocation::fromPtslEntry(*entry);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)PTSLResponseError::decode(text);
  (void)ProToolsImportErrors::humanize(text);
  (void)ProToolsImportErrors::duplicateUniqueIdentifierFile(text);
  try {
    const platform::Value value = platform::JsonCoding::read(text);
    readEntries(value);
    if (const auto* object = value.dictionaryIf()) {
      for (const auto& [key, member] : *object) readEntries(member);
    }
  } catch (const platform::DecodingError&) {
  }
  return 0;
}
