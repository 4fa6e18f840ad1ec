// The drivers' runner against the stand-in: virtual time moves for a real-time bounce both when the
// bounce is written beside the driver and when the driver's own scripting call waits for it.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <string>

#include "StandIns/ProTools/BounceRenderer.h"
#include "VardaProToolsKit/Messaging/Export/BodyExportMix.h"
#include "tests/Orvin2PanelDaemon/Support/StandInDrivers.h"

namespace orvin2 {
namespace {

namespace pt = varda::protools;

// One second of "Out 1-2" at 48 kHz, bounced in real time through the scripting interface.
pt::BodyExportMix realTimeSecond(const std::string& fileName) {
  pt::BodyExportMix body;
  body.file_name = fileName;
  body.file_type = pt::PTSLExportFileType::wav;
  body.audio_info = pt::ExportAudioInfo{.export_format = pt::PTSLExportFormat::interleaved,
                                        .bit_depth = pt::PTSLBitDepth::bit24,
                                        .sample_rate = pt::PTSLSampleRate::sr48000,
                                        .pad_to_frame_boundary = pt::PTSLTripleBool::off,
                                        .delivery_format = pt::PTSLDeliveryFormat::singleFile};
  body.video_info = pt::ExportVideoInfo{.include_video = pt::PTSLTripleBool::off};
  body.location_info = pt::ExportLocationInfo{.file_destination = pt::PTSLFileDestination::sessionFolder,
                                              .directory = "",
                                              .import_after_bounce = pt::PTSLTripleBool::off};
  body.offline_bounce = pt::PTSLTripleBool::off;
  body.mix_source_list = {pt::ExportSource{.source_type = pt::PTSLExportSourceType::output, .name = "Out 1-2"}};
  body.start_time = pt::PTSLTimelineLocation{.location = "0", .time_type = pt::PTSLTimelineLocationType::samples};
  body.end_time = pt::PTSLTimelineLocation{.location = "48000", .time_type = pt::PTSLTimelineLocationType::samples};
  return body;
}

sf_count_t framesOf(const std::filesystem::path& file) {
  SF_INFO info{};
  SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
  if (!handle) return 0;
  sf_close(handle);
  return info.frames;
}

TEST(StandInDriversTest, ARealTimeBounceTheDriversScriptingCallWaitsForMovesTimeOnItsOwnSleeps) {
  testsupport::StandInDrivers drivers;
  standin::RenderingSwitches slow;
  slow.realtimeFactor = 2.0;  // one second of audio takes two
  drivers.renderer().setSwitches(slow);

  drivers.run([&] {
    drivers.client->connect("Varda!", "Orvin 2");
    drivers.client->exportMix(realTimeSecond("Scripted"));
  });

  EXPECT_EQ(framesOf(drivers.bounceFolder() / "Scripted.wav"), 48000);
  EXPECT_EQ(drivers.elapsedMs(), 2000);
  EXPECT_TRUE(drivers.renderer().growingFiles().empty());
}

}  // namespace
}  // namespace orvin2
