// Fuzz target for the build manifest's decoding: one JSON text read as a PanelBuildManifest.
//
// Reading may only fail with DecodingError (the packaging's and the identity's rule breaches are
// DecodingErrors too); a manifest that decodes must survive an encode and a second decode unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "VardaAAXPanelKit/AAXPanelIdentity/PanelBuildManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using varda::panelkit::PanelBuildManifest;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const platform::Value document = platform::JsonCoding::read(text);
    const PanelBuildManifest manifest = platform::decodeValue<PanelBuildManifest>(document);
    const PanelBuildManifest again = platform::decodeValue<PanelBuildManifest>(manifest.encode());
    if (!(again == manifest)) std::abort();
  } catch (const platform::DecodingError&) {
    // Refused input is the expected outcome for most of the corpus.
  }
  return 0;
}
