/*
 * Writes the new session's settings as one flat JSON object, without looking at how they fit
 * together. The template texts are not tied to create_from_template: a caller that fills them but
 * leaves the flag false still sends them.
 */
#include "VardaProToolsKit/Messaging/Session/BodyCreateSession.h"

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

platform::Value BodyCreateSession::encode() const {
  return platform::KeyedEncoder()
      .encode("session_name", session_name)
      .encode("session_location", session_location)
      .encode("file_type", file_type)
      .encode("sample_rate", sample_rate)
      .encode("bit_depth", bit_depth)
      .encode("input_output_settings", input_output_settings)
      .encode("is_interleaved", is_interleaved)
      .encode("is_cloud_project", is_cloud_project)
      .encode("create_from_template", create_from_template)
      .encode("template_group", template_group)
      .encode("template_name", template_name)
      .value();
}

}  // namespace varda::protools
