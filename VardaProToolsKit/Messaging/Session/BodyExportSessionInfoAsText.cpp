/*
 * Settles the host-dependent spellings once, in the constructor, and later writes whatever the
 * fields hold. The host version is not kept, so a body built for one host must not be reused for a
 * host of the other vocabulary.
 */
#include "VardaProToolsKit/Messaging/Session/BodyExportSessionInfoAsText.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

BodyExportSessionInfoAsText::BodyExportSessionInfoAsText(const HostVersion& hostVersion)
    : output_type(PTSLVocabulary::exportSessionInfoOutputTypeString(hostVersion)),
      text_as_file_format(PTSLVocabulary::exportSessionInfoTextFormatUTF8(hostVersion)) {
  // The vocabulary supplies both key and value, and the key picks the field to fill. For 2025.6
  // the pair is "location_type" and "TLType_MinSecs", so track_offset_options stays unset and
  // encode leaves its key out.
  const PTSLVocabulary::TimeField timeField = PTSLVocabulary::exportSessionInfoTimeField(hostVersion);
  if (timeField.field == "location_type") {
    location_type = std::string(timeField.value);
  } else if (timeField.field == "track_offset_options") {
    track_offset_options = std::string(timeField.value);
  }
}

platform::Value BodyExportSessionInfoAsText::encode() const {
  return platform::KeyedEncoder()
      .encode("output_type", output_type)
      .encode("include_track_edls", include_track_edls)
      .encode("include_clip_list", include_clip_list)
      .encode("include_file_list", include_file_list)
      .encode("include_markers", include_markers)
      .encode("include_plugin_list", include_plugin_list)
      .encodeIfPresent("location_type", location_type)
      .encodeIfPresent("track_offset_options", track_offset_options)
      .encode("text_as_file_format", text_as_file_format)
      .value();
}

}  // namespace varda::protools
