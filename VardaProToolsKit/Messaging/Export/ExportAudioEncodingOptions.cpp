/*
 * Writes a bounce's encoder settings, nesting the MP3 options under their own key when there are
 * any.
 */
#include "VardaProToolsKit/Messaging/Export/ExportAudioEncodingOptions.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value ExportAudioEncodingOptions::encode() const {
  return platform::KeyedEncoder().encodeIfPresent("encoding_options_mp3", encoding_options_mp3).value();
}

}  // namespace varda::protools
