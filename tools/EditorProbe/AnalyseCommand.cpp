/*
 * Decodes each named file into a track model, derives its peak, tempo and sounding stretches from
 * that model, and prints them as a block of text. The files are handled one after another with a
 * single loader. A file that throws is reported on the error stream and turns the final status to
 * 1, but the files after it are still analysed.
 */
#include "tools/EditorProbe/AnalyseCommand.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <vector>

#include "OrvinEditorEngine/Core/ExtAudioFileLoader.h"
#include "OrvinEditorEngine/Core/FaderLevel.h"
#include "OrvinEditorEngine/Core/OnsetEnvelope.h"
#include "OrvinEditorEngine/Core/TempoDetector.h"
#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/SilenceDetector.h"
#include "OrvinEditorEngine/Models/TimeSignature.h"
#include "OrvinEditorEngine/Models/Track.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "Platform/Coding/NumberText.h"

namespace editorprobe {

namespace {

using namespace orvin::editor;
using platform::NumberText;

// The decoder, bins and silence settings the editor itself uses.
constexpr std::int64_t kChunkFrames = 65536;
constexpr std::int64_t kBaseBinSize = 256;
constexpr double kMinSilence = 0.5;
constexpr double kMinSegment = 0.3;

// The largest absolute sample over all pyramids. Both extremes count because a waveform can reach
// further below zero than above: a minimum of -0.8 and a maximum of 0.5 give 0.8. With no
// pyramids, or none that answers, the peak stays 0.
float peakOf(const TrackModel& model) {
  float peak = 0;
  for (const auto& pyramid : model.pyramids()) {
    // At least one frame is asked for, so a model with no frames does not produce an empty range.
    const auto extremes = pyramid->peakInSampleRange(0, std::max<std::int64_t>(model.frameCount(), 1));
    if (!extremes) continue;
    peak = std::max({peak, std::fabs(extremes->min), std::fabs(extremes->max)});
  }
  return peak;
}

// The onset envelope is computed from tracks, not from a bare model, so the file is wrapped in a
// single clip on a single track. Their random ids serve this one call and are not printed.
void printTempo(const std::filesystem::path& file, const std::shared_ptr<const TrackModel>& model, std::ostream& out) {
  const TrackClip clip(platform::Uuid::random(), file.filename().string(), 0, file, model);
  const std::vector<Track> tracks{Track(platform::Uuid::random(), clip.name, {clip}, 0, {})};
  const auto envelope = OnsetEnvelope::envelope(tracks, model->duration(), OnsetEnvelope::defaultFrameRate);
  const auto estimate = TempoDetector::estimate(envelope, OnsetEnvelope::defaultFrameRate, TempoDetector::defaultRange,
                                                TimeSignature::common());
  // Having no estimate is a normal result, not a failure: the line is still printed and the exit
  // status is unaffected.
  if (!estimate) {
    out << "bpm=none confidence=0\n";
    return;
  }
  out << "bpm=" << NumberText::fixed(estimate->bpm(), 1)
      << " confidence=" << NumberText::fixed(estimate->confidence(), 2) << " (" << label(estimate->confidenceLevel())
      << ")\n";
}

void printSegments(const TrackModel& model, std::ostream& out) {
  std::vector<SilenceDetector::Segment> segments;
  // front() on an empty list is undefined, so a model without pyramids reports segments=0. Only
  // the first pyramid is searched, whereas peakOf() reads them all.
  if (!model.pyramids().empty()) {
    segments = SilenceDetector::segments(*model.pyramids().front(), model.sampleRate(), std::nullopt, kMinSilence,
                                         kMinSegment);
  }
  out << "segments=" << segments.size() << '\n';
  for (const auto& segment : segments) {
    out << "  " << NumberText::fixed(segment.start, 3) << " s - " << NumberText::fixed(segment.end, 3) << " s\n";
  }
}

}  // namespace

int runAnalyse(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
  if (arguments.empty()) {
    err << "usage: orvin-editor-probe analyse FILE...\n";
    return 2;
  }
  const ExtAudioFileLoader loader(kChunkFrames, true);
  int status = 0;
  for (const std::string& argument : arguments) {
    const std::filesystem::path file = argument;
    try {
      // Loading and measuring come before the first print, so a file that cannot be decoded leaves
      // nothing on the output stream.
      const auto model = loader.loadTrack(file, kBaseBinSize);
      const float peak = peakOf(*model);
      out << file.string() << '\n';
      out << "channels=" << model->channelCount() << " rate=" << NumberText::fixed(model->sampleRate(), 0) << " Hz\n";
      out << "duration=" << NumberText::fixed(model->duration(), 3) << " s\n";
      const float peakDB = FaderLevel::decibels(peak);
      out << "peak=" << NumberText::fixed(peak, 4) << " ("
          << (std::isfinite(peakDB) ? NumberText::fixed(peakDB, 1) : std::string("-inf")) << " dBFS)\n";
      printTempo(file, model, out);
      printSegments(*model, out);
    } catch (const std::exception& error) {
      err << "analyse: " << error.what() << '\n';
      status = 1;
    }
  }
  return status;
}

}  // namespace editorprobe
