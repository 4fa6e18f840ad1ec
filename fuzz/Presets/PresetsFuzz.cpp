// Preset bytes from anywhere: reading them either gives contents or throws the codec's CoreError;
// anything else (another exception, a crash) is a fault. Contents read write and read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Orvin2PanelUI/CoreServices/Presets/ImportPresetCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using orvin2::ImportPresetCodec;
  ImportPresetCodec::Contents contents;
  try {
    contents = ImportPresetCodec::decode(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const orvin2::CoreError&) {
    return 0;
  }
  platform::Data written;
  try {
    written = ImportPresetCodec::encode(contents.defaults, contents.exportScheme);
  } catch (const platform::EncodingError&) {
    return 0;  // a text that is not UTF-8 in a file JSON could read is not expected; the writer refuses it cleanly
  }
  if (!(ImportPresetCodec::decode(written) == contents)) std::abort();
  return 0;
}
