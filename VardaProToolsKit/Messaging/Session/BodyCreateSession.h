// BodyCreateSession: the body of CreateSession, describing the session Pro Tools is to create:
// name and folder, audio format, I/O settings and, optionally, the template it starts from.
//
// The client's session creation builds one per command and chooses the values. All eleven keys
// are always written, in field order, even when a text is empty (a session not made from a
// template writes "create_from_template":false with empty "template_group" and "template_name");
// the four tokens go out as their raw values for every Pro Tools version. Nothing is validated.
// Written only, never read. A plain value; copy it on any thread.
#pragma once

#include <string>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLBitDepth.h"
#include "VardaProToolsKit/Messaging/Export/Enums/PTSLSampleRate.h"
#include "VardaProToolsKit/Messaging/Session/Enums/PTSLIOSettings.h"
#include "VardaProToolsKit/Messaging/Session/Enums/PTSLSessionFileType.h"

namespace varda::protools {

struct BodyCreateSession {
  std::string session_name;
  // The folder in which Pro Tools creates the session.
  std::string session_location;
  PTSLSessionFileType file_type = PTSLSessionFileType::wave;
  PTSLSampleRate sample_rate = PTSLSampleRate::sr48000;
  PTSLBitDepth bit_depth = PTSLBitDepth::bit24;
  PTSLIOSettings input_output_settings = PTSLIOSettings::last;
  bool is_interleaved = false;
  bool is_cloud_project = false;
  bool create_from_template = false;
  // Empty when not from a template (see PTSLSessionTemplate).
  std::string template_group;
  std::string template_name;

  platform::Value encode() const;
};

}  // namespace varda::protools
