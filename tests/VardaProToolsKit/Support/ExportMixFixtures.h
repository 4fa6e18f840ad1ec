// The smallest export-mix body (only the required fields, each list empty) and its exact body
// text, shared by the body-encoding tests and the client's export tests.
#pragma once

#include <string_view>

#include "VardaProToolsKit/Messaging/Export/BodyExportMix.h"

namespace varda::protools::fixtures {

// Builds a fresh value on each call, so a test can change its copy without affecting others. The
// designated initializers must follow the declaration order of the struct's members. A value
// changed here needs the same change in kMinimalExportMix, for example PTSLTripleBool::off there
// reads "TB_False".
inline BodyExportMix minimalExportMix() {
  return BodyExportMix{.file_name = "a",
                       .file_type = PTSLExportFileType::wav,
                       .audio_info = {.export_format = PTSLExportFormat::mono,
                                      .bit_depth = PTSLBitDepth::none,
                                      .sample_rate = PTSLSampleRate::sr44100,
                                      .pad_to_frame_boundary = PTSLTripleBool::unset,
                                      .delivery_format = PTSLDeliveryFormat::filePerMixSource},
                       .video_info = {.include_video = PTSLTripleBool::off},
                       .location_info = {.file_destination = PTSLFileDestination::sessionFolder,
                                         .directory = "",
                                         .import_after_bounce = PTSLTripleBool::off},
                       .offline_bounce = PTSLTripleBool::unset,
                       .mix_source_list = {}};
}

// The adjacent raw literals join into one string without spaces or line breaks, so the comma
// ending a piece is part of the JSON. Unset and empty values are still written out: "TB_None" for
// an unset flag, "" for the directory and [] for the source list.
inline constexpr std::string_view kMinimalExportMix =
    R"({"file_name":"a","file_type":"EM_WAV",)"
    R"("audio_info":{"export_format":"EF_Mono","bit_depth":"Bit_None","sample_rate":"SR_44100",)"
    R"("pad_to_frame_boundary":"TB_None","delivery_format":"EM_DF_FilePerMixSource"},)"
    R"("video_info":{"include_video":"TB_False"},)"
    R"("location_info":{"file_destination":"EM_FD_SessionFolder","directory":"","import_after_bounce":"TB_False"},)"
    R"("offline_bounce":"TB_None","mix_source_list":[]})";

}  // namespace varda::protools::fixtures
