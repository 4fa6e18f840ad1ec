/*
 * Translates one isolated bounce request into the two forms a bounce can take: the message body
 * for the scripting interface and the plan for the Bounce Mix dialog. Both are built from the same
 * request fields with matching fallbacks, so a request means the same layout, bit depth, rate and
 * offline state on either road. The remaining functions describe the format as text and predict
 * the names of the files the bounce leaves. Everything here is a pure mapping that keeps no state.
 */
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsBounceRequest.h"

#include <fmt/format.h>

#include "Orvin2Shared/Models/Export/TimeStringOrder.h"

namespace orvin2 {

namespace pt = varda::protools;

namespace {

// The switch has no default label, so a compiler can warn when AudioFormat gains an enumerator;
// typeLabel and extension must then change too.
pt::PTSLExportFileType fileType(AudioFormat format) {
  switch (format) {
    case AudioFormat::aiff: return pt::PTSLExportFileType::aiff;
    case AudioFormat::mp3: return pt::PTSLExportFileType::mp3;
    case AudioFormat::wav: break;
  }
  return pt::PTSLExportFileType::wav;
}

// Multiple mono wins over the channel: a mono channel with that file format still exports as
// multiple mono. Otherwise the channel alone decides, and FileFormat::mono is not consulted.
// dialogPlan applies the same order.
pt::PTSLExportFormat exportFormat(const IsolatedBounceRequest& request) {
  if (request.format.fileFormat == FileFormat::multipleMono) return pt::PTSLExportFormat::multipleMono;
  return request.channel == Channel::mono ? pt::PTSLExportFormat::mono : pt::PTSLExportFormat::interleaved;
}

// Depths other than 16 and 32 become 24 bit, so 20 or 0 does too; dialogPlan falls back alike.
pt::PTSLBitDepth bitDepth(int bits) {
  if (bits == 16) return pt::PTSLBitDepth::bit16;
  if (bits == 32) return pt::PTSLBitDepth::bit32Float;
  return pt::PTSLBitDepth::bit24;
}

// The location type must agree with how the text is written. Text of unknown shape is sent as time
// code.
pt::PTSLTimelineLocationType timeType(const std::string& text) {
  switch (TimeStringOrder::shape(text)) {
    case TimeStringOrder::Shape::minSecs: return pt::PTSLTimelineLocationType::minSecs;
    case TimeStringOrder::Shape::samples: return pt::PTSLTimelineLocationType::samples;
    case TimeStringOrder::Shape::barsBeats: return pt::PTSLTimelineLocationType::barsBeats;
    case TimeStringOrder::Shape::timecode:
    case TimeStringOrder::Shape::unknown: break;
  }
  return pt::PTSLTimelineLocationType::timeCode;
}

// Medium lowers only the bit rate, to 256 kbps; low drops both the rate and the encoder quality.
pt::ExportMP3EncodingOptions mp3Options(MP3Quality quality) {
  switch (quality) {
    case MP3Quality::low: return {pt::PTSLMP3BitRate::kbps128, pt::PTSLMP3Quality::low};
    case MP3Quality::medium: return {pt::PTSLMP3BitRate::kbps256, pt::PTSLMP3Quality::highest};
    case MP3Quality::high: break;
  }
  return {pt::PTSLMP3BitRate::kbps320, pt::PTSLMP3Quality::highest};
}

// Either an online method or forceOnline is enough to make the bounce run in real time.
bool bouncesOffline(const IsolatedBounceRequest& request) {
  return request.method != Method::online && !request.forceOnline;
}

std::string typeLabel(AudioFormat format) {
  switch (format) {
    case AudioFormat::aiff: return "AIFF";
    case AudioFormat::mp3: return "MP3";
    case AudioFormat::wav: break;
  }
  return "WAV";
}

}  // namespace

pt::PTSLSampleRate ProToolsBounceRequest::sampleRate(long long rateHz) {
  switch (rateHz) {
    case 44100: return pt::PTSLSampleRate::sr44100;
    case 88200: return pt::PTSLSampleRate::sr88200;
    case 96000: return pt::PTSLSampleRate::sr96000;
    case 176400: return pt::PTSLSampleRate::sr176400;
    case 192000: return pt::PTSLSampleRate::sr192000;
    default: return pt::PTSLSampleRate::sr48000;
  }
}

// Takes the whole source list, whereas dialogPlan can carry only one source.
pt::BodyExportMix ProToolsBounceRequest::exportMixBody(const IsolatedBounceRequest& request) {
  pt::BodyExportMix body;
  body.file_name = request.fileName;
  body.file_type = fileType(request.format.audioFormat);
  body.audio_info.export_format = exportFormat(request);
  body.audio_info.bit_depth = bitDepth(request.format.bitDepth);
  body.audio_info.sample_rate = sampleRate(request.format.sampleRate);
  body.audio_info.pad_to_frame_boundary = pt::PTSLTripleBool::off;
  body.audio_info.delivery_format = pt::PTSLDeliveryFormat::singleFile;
  body.video_info.include_video = pt::PTSLTripleBool::off;
  // The destination is the session folder even when the user chose another one;
  // request.bounceDirectory is not read here.
  body.location_info.file_destination = pt::PTSLFileDestination::sessionFolder;
  body.location_info.directory = "";
  body.location_info.import_after_bounce = pt::PTSLTripleBool::off;
  body.offline_bounce = bouncesOffline(request) ? pt::PTSLTripleBool::on : pt::PTSLTripleBool::off;
  body.mix_source_list = request.sources;
  // Encoding options are attached for MP3 alone; other types leave the field unset.
  if (request.format.audioFormat == AudioFormat::mp3) {
    body.audio_encoding_options = pt::ExportAudioEncodingOptions{mp3Options(request.format.mp3Quality)};
  }
  // Without a timeline both times stay unset. Start and stop are classified separately, each by
  // its own text.
  if (request.timeline) {
    body.start_time = pt::PTSLTimelineLocation{request.timeline->start, timeType(request.timeline->start)};
    body.end_time = pt::PTSLTimelineLocation{request.timeline->stop, timeType(request.timeline->stop)};
  }
  return body;
}

ProToolsBounceDialogPlan ProToolsBounceRequest::dialogPlan(const IsolatedBounceRequest& request) {
  const FormatBounceRequest& format = request.format;
  ProToolsBounceDialogPlan plan;
  plan.fileName = request.fileName;
  plan.fileTypeLabel = typeLabel(format.audioFormat);
  plan.fileFormatLabel = format.fileFormat == FileFormat::multipleMono ? "Multiple mono"
                         : request.channel == Channel::mono            ? "Mono"
                                                                       : "Interleaved";
  // The bit-depth label stays absent for MP3, which makes the driver skip that pop-up.
  if (format.audioFormat != AudioFormat::mp3) {
    plan.bitDepthLabel = format.bitDepth == 16 ? "16 Bit" : format.bitDepth == 32 ? "32 Bit Float" : "24 Bit";
  }
  plan.sampleRateLabel = ProToolsBounceDialogPlan::sampleRateLabelFor(format.sampleRate);
  plan.offline = bouncesOffline(request);
  plan.bypassEffects = true;
  // The pop-up holds a single choice, so the first source is used and later ones are dropped; with
  // no sources the dialog keeps its current one.
  if (!request.sources.empty()) plan.mixSourceName = request.sources.front().name;
  if (request.timeline) {
    plan.timelineStart = request.timeline->start;
    plan.timelineStop = request.timeline->stop;
  }
  // The driver tells a bounce that has started from one that has not by the files growing here.
  if (!request.bounceDirectory.empty()) plan.bounceFolder = request.bounceDirectory;
  return plan;
}

// Prints the requested numbers, not the fallbacks: a rate of 22050 reads "22050Hz" although the
// bounce is set up for 48 kHz. The text begins with a space so that it can be appended to a line.
std::string ProToolsBounceRequest::formatDescription(const FormatBounceRequest& format, Channel channel) {
  const char* layout = format.fileFormat == FileFormat::multipleMono ? "multi-mono"
                       : channel == Channel::mono                    ? "1ch"
                                                                     : "2ch";
  const char* fileFormat = format.fileFormat == FileFormat::multipleMono ? "multipleMono"
                           : format.fileFormat == FileFormat::mono       ? "mono"
                                                                         : "interleaved";
  return fmt::format(" format={} {} {}Hz {}-bit ({})", typeLabel(format.audioFormat), layout, format.sampleRate,
                     format.bitDepth, fileFormat);
}

std::string ProToolsBounceRequest::extension(AudioFormat format) {
  switch (format) {
    case AudioFormat::aiff: return "aiff";
    case AudioFormat::mp3: return "mp3";
    case AudioFormat::wav: break;
  }
  return "wav";
}

// For "Mix" as WAV this gives "Mix.wav", or "Mix.L.wav" and "Mix.R.wav" for multiple mono,
// whatever the request's channel. Each name starts with the file name and a dot, the pattern the
// dialog driver watches for in the bounce folder.
std::vector<std::string> ProToolsBounceRequest::audioFileNames(const std::string& fileName,
                                                               const FormatBounceRequest& format) {
  const std::string ext = extension(format.audioFormat);
  if (format.fileFormat == FileFormat::multipleMono) return {fileName + ".L." + ext, fileName + ".R." + ext};
  return {fileName + "." + ext};
}

}  // namespace orvin2
