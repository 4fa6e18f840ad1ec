/*
 * Flattens the tracks into one list of snapshots, in track order and then clip order, and
 * separately hashes the same tracks into one number. snapshots() looks up each clip in the
 * previous list by ID, then either reuses its peaks or converts its source window with
 * sampleIndex() and measures its channels with channelPeak(). No state outlives a call.
 */
#include "OrvinEditorEngine/Views/Waveform/ClipRenderSnapshotBuilder.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <unordered_map>

#include "OrvinEditorEngine/Models/PeakPyramid.h"
#include "OrvinEditorEngine/Models/Track.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "OrvinEditorEngine/Views/Waveform/WaveformColumnFill.h"

namespace orvin::editor {

bool operator==(const ClipRenderSnapshot& a, const ClipRenderSnapshot& b) {
  if (a.clipID != b.clipID || a.row != b.row || a.startTime != b.startTime || a.duration != b.duration ||
      a.sourceStart != b.sourceStart || a.sampleRate != b.sampleRate || a.channelPeaks != b.channelPeaks ||
      a.colorRGB != b.colorRGB || a.pyramids.size() != b.pyramids.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.pyramids.size(); ++i) {
    const auto& x = a.pyramids[i];
    const auto& y = b.pyramids[i];
    // The same pointer, or null on both sides, settles a channel without reading its contents; a
    // null on one side only makes the snapshots differ before anything is dereferenced.
    if (x != y && (!x || !y || !(*x == *y))) return false;
  }
  return true;
}

namespace ClipRenderSnapshotBuilder {
namespace {

float absolutePeak(float min, float max) { return -min >= max ? -min : max; }

float wholeFilePeak(const PeakPyramid& pyramid) {
  if (pyramid.levelCount() == 0) return 0;
  const std::size_t last = pyramid.levelCount() - 1;
  const auto mins = pyramid.mins(last);
  const auto maxs = pyramid.maxs(last);
  if (mins.empty()) return 0;
  const std::size_t n = std::min(mins.size(), maxs.size());
  if (n == 0) return 0;
  const float largest = *std::max_element(maxs.begin(), maxs.begin() + static_cast<std::ptrdiff_t>(n));
  const float smallest = *std::min_element(mins.begin(), mins.begin() + static_cast<std::ptrdiff_t>(n));
  return largest <= -smallest ? -smallest : largest;
}

// Turns -0.0 into 0.0: the two compare equal but differ in bits, and would otherwise give
// different signatures.
std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value); }

// FNV-1a over the fed words: stable within a run, and cheap.
class SignatureHasher {
 public:
  void feed(std::uint64_t word) {
    for (int i = 0; i < 8; ++i) {
      state_ ^= (word >> (8 * i)) & 0xFF;
      state_ *= 0x100000001b3ULL;
    }
  }
  std::int64_t value() const { return std::bit_cast<std::int64_t>(state_); }

 private:
  std::uint64_t state_ = 0xcbf29ce484222325ULL;
};

}  // namespace

std::int64_t sampleIndex(double seconds, double sampleRate) {
  return checkedTruncation(seconds * sampleRate).value_or(0);
}

float channelPeak(const PeakPyramid& pyramid, std::int64_t firstSample, std::int64_t sampleCount) {
  if (sampleCount <= 0) return wholeFilePeak(pyramid);
  // A start near the top of the range would overflow the sum, so the end is clamped; the
  // subtraction cannot overflow because sampleCount is positive here.
  const std::int64_t end = firstSample > std::numeric_limits<std::int64_t>::max() - sampleCount
                               ? std::numeric_limits<std::int64_t>::max()
                               : firstSample + sampleCount;
  const auto peak = pyramid.peakInSampleRange(firstSample, end);
  return peak ? absolutePeak(peak->min, peak->max) : 0.0F;
}

std::vector<ClipRenderSnapshot> snapshots(const std::vector<Track>& tracks,
                                          const std::vector<ClipRenderSnapshot>& previous) {
  std::unordered_map<platform::Uuid, const ClipRenderSnapshot*> earlier;
  earlier.reserve(previous.size());
  // These point into previous, which must stay unchanged during the call; if an ID occurs twice,
  // the later snapshot wins.
  for (const auto& snapshot : previous) earlier[snapshot.clipID] = &snapshot;

  std::size_t clipCount = 0;
  for (const auto& track : tracks) clipCount += track.clips.size();
  std::vector<ClipRenderSnapshot> result;
  result.reserve(clipCount);

  for (const auto& track : tracks) {
    for (const auto& clip : track.clips) {
      ClipRenderSnapshot snapshot;
      snapshot.clipID = clip.id;
      snapshot.row = track.index;
      snapshot.startTime = clip.startTime;
      snapshot.duration = clip.duration;
      snapshot.sourceStart = clip.sourceStart;
      snapshot.colorRGB = track.category.color;
      if (clip.model) {
        snapshot.sampleRate = clip.model->sampleRate();
        snapshot.pyramids = clip.model->pyramids();
      }
      const auto found = earlier.find(clip.id);
      const ClipRenderSnapshot* before = found == earlier.end() ? nullptr : found->second;
      // Row and start time are left out because the peaks depend on neither. A NaN never equals
      // itself, so a clip with one is measured again.
      if (before != nullptr && before->sourceStart == snapshot.sourceStart && before->duration == snapshot.duration &&
          before->sampleRate == snapshot.sampleRate) {
        snapshot.channelPeaks = before->channelPeaks;
      } else {
        const std::int64_t first = sampleIndex(snapshot.sourceStart, snapshot.sampleRate);
        // At 48000 Hz, 0.5 s gives 24000 samples; 0.00001 s gives 0.48, truncated to 0, for which
        // channelPeak() takes the whole file.
        const std::int64_t count = sampleIndex(snapshot.duration, snapshot.sampleRate);
        snapshot.channelPeaks.reserve(snapshot.pyramids.size());
        for (const auto& pyramid : snapshot.pyramids) {
          // A null pyramid still gets an entry, which keeps channelPeaks and pyramids matched by
          // index.
          snapshot.channelPeaks.push_back(pyramid ? channelPeak(*pyramid, first, count) : 0.0F);
        }
      }
      result.push_back(std::move(snapshot));
    }
  }
  return result;
}

std::int64_t signature(const std::vector<Track>& tracks) {
  SignatureHasher hasher;
  for (const auto& track : tracks) {
    // Fed for a track without clips too, so adding an empty track alters the hashed input.
    hasher.feed(std::bit_cast<std::uint64_t>(track.index));
    hasher.feed(track.category.color);
    for (const auto& clip : track.clips) {
      for (const auto byte : clip.id.bytes()) hasher.feed(byte);
      hasher.feed(bitsOf(clip.startTime));
      hasher.feed(bitsOf(clip.duration));
      hasher.feed(bitsOf(clip.sourceStart));
    }
  }
  return hasher.value();
}

}  // namespace ClipRenderSnapshotBuilder
}  // namespace orvin::editor
