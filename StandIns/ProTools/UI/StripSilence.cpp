/*
 * Works in two layers: soundRegions() turns interleaved samples into frame ranges counted from the
 * clip's start, and apply() turns those ranges into clips that replace the original. The session's
 * clips are visited in order and the new list is built beside the old one, so pieces take the
 * place of their clip. The session's list is replaced only after the last clip, so an exception
 * while reading audio leaves it as it was.
 */
#include "StandIns/ProTools/UI/StripSilence.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Platform/Uuid/Uuid.h"
#include "StandIns/ProTools/AudioFileIO.h"

namespace standin::ui {
namespace {

// Pads the number with zeros to two digits, or to as many as the count has, so that names sort in
// timeline order: piece 7 of 12 ends in "-07", piece 7 of 120 in "-007".
std::string numbered(const std::string& name, std::size_t n, std::size_t count) {
  std::string digits = std::to_string(n);
  const std::size_t width = std::max<std::size_t>(2, std::to_string(count).size());
  while (digits.size() < width) digits.insert(digits.begin(), '0');
  return name + "-" + digits;
}

}  // namespace

std::vector<StripSilence::Region> StripSilence::soundRegions(const std::vector<float>& samples, std::int32_t channels,
                                                             std::int32_t channel, double framesPerMs,
                                                             const StandInStripSilence& settings) {
  std::vector<Region> regions;
  if (channels <= 0) return regions;
  const auto frames = static_cast<std::int64_t>(samples.size() / static_cast<std::size_t>(channels));
  // Decibels become a linear amplitude: -48 dB gives 10^(-2.4), about 0.004 of full scale.
  const double threshold = std::pow(10.0, settings.thresholdDb / 20.0);
  // 1000 ms at 48 frames per ms is 48000 frames. A duration of 0 becomes one frame, so a single
  // quiet frame already counts as silence.
  const auto minRun = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::llround(settings.minDurationMs * framesPerMs)));
  const auto loud = [&](std::int64_t frame) {
    const std::size_t base = static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels);
    for (std::int32_t c = 0; c < channels; ++c) {
      // Channels are numbered from 1 here; 0 or less means that every channel is listened to and
      // one loud channel is enough.
      if (channel > 0 && c != channel - 1) continue;
      if (std::fabs(samples[base + static_cast<std::size_t>(c)]) >= threshold) return true;
    }
    return false;
  };
  // The sound between the silent runs long enough to count.
  std::vector<Region> sound;
  // Start of the sound not yet stored. A quiet run that is too short leaves it alone and so stays
  // part of the surrounding sound.
  std::int64_t soundStart = 0;
  for (std::int64_t frame = 0; frame < frames;) {
    if (loud(frame)) {
      ++frame;
      continue;
    }
    std::int64_t runEnd = frame;
    while (runEnd < frames && !loud(runEnd)) ++runEnd;
    if (runEnd - frame >= minRun) {
      // A clip that opens with silence has nothing before the run, so no empty region is stored.
      if (frame > soundStart) sound.push_back({soundStart, frame});
      soundStart = runEnd;
    }
    frame = runEnd;
  }
  // The sound after the last long silence. When the clip ends in silence, or is nothing else,
  // soundStart equals frames and nothing is added.
  if (frames > soundStart) sound.push_back({soundStart, frames});
  // Widened by the pads, kept inside the clip, overlaps merged.
  const auto startPad = static_cast<std::int64_t>(std::llround(settings.startPadMs * framesPerMs));
  const auto endPad = static_cast<std::int64_t>(std::llround(settings.endPadMs * framesPerMs));
  for (const auto& r : sound) {
    Region widened{std::max<std::int64_t>(0, r.begin - startPad), std::min(frames, r.end + endPad)};
    // Regions that only touch merge as well. With pads of 100 frames, [0, 100) and [300, 400)
    // widen to [0, 200) and [200, 500) and become [0, 500). The regions come in ascending order,
    // so comparing with the last one is enough.
    if (!regions.empty() && widened.begin <= regions.back().end) {
      regions.back().end = std::max(regions.back().end, widened.end);
    } else {
      regions.push_back(widened);
    }
  }
  return regions;
}

std::vector<std::string> StripSilence::apply(SessionDocument& session, const StandInStripSilence& settings) {
  std::set<std::string> selectedTracks;
  std::vector<std::string> worked;
  for (const auto& t : session.tracks) {
    if (t.selected) selectedTracks.insert(t.name);
  }
  const double framesPerMs = static_cast<double>(session.sampleRate) / 1000.0;
  std::vector<StandInClip> result;
  result.reserve(session.clips.size());
  for (const auto& clip : session.clips) {
    if (!clip.selected || clip.track.empty() || !selectedTracks.contains(clip.track) || clip.length() <= 0) {
      result.push_back(clip);
      continue;
    }
    // A track is reported once it has a clip that qualifies, even when that clip's file cannot be
    // read or the clip stays whole.
    if (std::find(worked.begin(), worked.end(), clip.track) == worked.end()) worked.push_back(clip.track);
    const auto* file = session.file(clip.fileId);
    const auto samples = file ? AudioFileIO::read(file->path, clip.sourceStart, clip.length()) : std::vector<float>{};
    if (samples.empty()) {
      result.push_back(clip);
      continue;
    }
    const auto regions = soundRegions(samples, file->channels, clip.channel, framesPerMs, settings);
    const auto frames = static_cast<std::int64_t>(samples.size() / static_cast<std::size_t>(file->channels));
    // One region over all the frames read means there was no silence: the clip keeps its id and
    // name instead of becoming a single "-01".
    if (regions.size() == 1 && regions.front() == Region{0, frames}) {
      result.push_back(clip);
      continue;
    }
    // With no regions the loop adds nothing, which is how an all-silent clip disappears.
    for (std::size_t i = 0; i < regions.size(); ++i) {
      StandInClip piece = clip;
      piece.id = platform::Uuid::random().text();
      piece.name = numbered(clip.name, i + 1, regions.size());
      // The same offset moves the timeline start and the source start, so the sound stays where it
      // was. A clip at 48000 with source start 1000 and region [200, 700) gives a piece at 48200
      // playing source 1200 to 1700.
      piece.start = clip.start + regions[i].begin;
      piece.sourceStart = clip.sourceStart + regions[i].begin;
      piece.sourceEnd = clip.sourceStart + regions[i].end;
      result.push_back(std::move(piece));
    }
  }
  session.clips = std::move(result);
  return worked;
}

}  // namespace standin::ui
