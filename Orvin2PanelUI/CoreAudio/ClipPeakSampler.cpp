/*
 * Estimates how loud each bin of a time range is by reading one short window per clip and bin.
 * envelope() walks the clips in turn, FileTable hands out one open reader per file, and
 * measureClip() raises the bins a clip covers through windowPeak(). Levels stay raw magnitudes
 * until all clips are measured, because the loudest bin that scales them is known only then.
 */
#include "Orvin2PanelUI/CoreAudio/ClipPeakSampler.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "Platform/AudioFile/AudioFileReader.h"
#include "Orvin2Shared/CoreUtils/Log.h"

namespace orvin2 {
namespace {

// One file open for the call, with a read buffer of one window.
struct OpenFile {
  platform::AudioFileReader reader;
  std::vector<float> buffer;
};

// Remembers failures as well as open files, so a bad file used by many clips is tried once.
// Returned pointers stay valid as long as the table, which owns the files.
class FileTable {
 public:
  explicit FileTable(std::uint32_t windowFrames) : windowFrames_(windowFrames) {}

  // The open file, or null when it is (or has just been found) unreadable.
  OpenFile* open(const std::filesystem::path& file) {
    if (unreadable_.contains(file)) return nullptr;
    if (const auto found = files_.find(file); found != files_.end()) return found->second.get();
    try {
      platform::AudioFileReader reader(file);
      const auto& info = reader.info();
      if (info.frames <= 0 || info.channels <= 0 || info.sampleRate <= 0 || windowFrames_ == 0) {
        unreadable_.insert(file);
        return nullptr;
      }
      // Sized before the reader is moved away, as `info` may refer into it.
      std::vector<float> buffer(static_cast<std::size_t>(windowFrames_) * static_cast<std::size_t>(info.channels));
      auto opened = std::make_unique<OpenFile>(OpenFile{std::move(reader), std::move(buffer)});
      return files_.emplace(file, std::move(opened)).first->second.get();
    } catch (const std::exception&) {
      unreadable_.insert(file);
      return nullptr;
    }
  }

  std::size_t unreadableCount() const { return unreadable_.size(); }

 private:
  const std::uint32_t windowFrames_;
  std::map<std::filesystem::path, std::unique_ptr<OpenFile>> files_;
  std::set<std::filesystem::path> unreadable_;
};

// The largest magnitude over every channel of `frames` frames read at `frame`, or none when the
// read fails.
std::optional<float> windowPeak(OpenFile& file, std::int64_t frame, std::uint32_t windowFrames) {
  const auto& info = file.reader.info();
  // `frame` must lie inside the file, which measureClip() checks; a larger one would turn the
  // negative remainder into a huge size. Near the end the window shrinks: frame 900 of 1000 leaves
  // 100.
  const auto frames = static_cast<std::size_t>(std::min<std::int64_t>(windowFrames, info.frames - frame));
  try {
    file.reader.seek(frame);
    const std::size_t read = file.reader.read(file.buffer.data(), frames);
    float peak = 0;
    const auto samples = read * static_cast<std::size_t>(info.channels);
    // A NaN sample is passed over, because std::max keeps its first argument when the comparison
    // is false.
    for (std::size_t i = 0; i < samples; ++i) peak = std::max(peak, std::fabs(file.buffer[i]));
    return peak;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Raises the bins `clip` covers to the peaks of its windows at their centres.
void measureClip(const SampledClip& clip, OpenFile& file, double binDuration, std::uint32_t windowFrames,
                 std::vector<float>& levels) {
  const auto bins = static_cast<std::int64_t>(levels.size());
  // With bins of 0.5 s, a clip at 1.2 s lasting 1.0 s covers bins 2 (1.2 / 0.5 = 2.4) to 4 (2.2 /
  // 0.5 = 4.4).
  const auto first = std::max<std::int64_t>(0, static_cast<std::int64_t>(clip.timelineStart / binDuration));
  const auto last =
      std::min<std::int64_t>(bins - 1, static_cast<std::int64_t>((clip.timelineStart + clip.duration) / binDuration));
  const auto& info = file.reader.info();
  const double rate = info.sampleRate;
  // One frame before the end, so a centre clamped to it still falls on a frame of the clip.
  const double clipEnd = clip.timelineStart + clip.duration - 1.0 / rate;
  for (std::int64_t i = first; i <= last; ++i) {
    // A bin's centre can lie outside a clip that covers only part of the bin: bin 4 above has its
    // centre at 2.25 s, which is pulled back to just under 2.2 s. The inner max keeps the clamp's
    // bounds in order for a clip shorter than one frame.
    const double centre = std::clamp((static_cast<double>(i) + 0.5) * binDuration, clip.timelineStart,
                                     std::max(clip.timelineStart, clipEnd));
    const double inFile = (centre - clip.timelineStart + clip.sourceStart) * rate;
    // Written as a negation so that NaN is skipped too.
    if (!(inFile >= 0) || inFile >= static_cast<double>(info.frames)) continue;
    if (const auto peak = windowPeak(file, static_cast<std::int64_t>(inFile), windowFrames)) {
      auto& level = levels[static_cast<std::size_t>(i)];
      level = std::max(level, *peak);
    }
  }
}

}  // namespace

std::vector<float> ClipPeakSampler::envelope(const std::vector<SampledClip>& clips, double seconds,
                                             std::int64_t bins, std::uint32_t windowFrames, std::stop_token stop) {
  if (bins <= 0 || !(seconds > 0) || clips.empty()) return {};
  std::vector<float> levels(static_cast<std::size_t>(bins), 0.0f);
  const double binDuration = seconds / static_cast<double>(bins);
  FileTable files(windowFrames);
  for (const auto& clip : clips) {
    // Checked between clips only, so a clip already begun is measured to its end.
    if (stop.stop_requested()) return {};
    if (!(clip.duration > 0)) continue;
    OpenFile* file = files.open(clip.fileURL);
    if (file == nullptr) continue;
    measureClip(clip, *file, binDuration, windowFrames, levels);
  }
  if (files.unreadableCount() > 0) {
    Log::audio().notice("ClipPeakSampler: {} file(s) unreadable \u2014 their bins keep the clip map's height",
                        files.unreadableCount());
  }
  const float loudest = *std::max_element(levels.begin(), levels.end());
  if (!(loudest > 0)) return {};
  // With a loudest bin of 0.2, a level of 0.05 becomes 0.25. The order of arguments matters:
  // infinity divided by infinity is NaN, for which std::min answers 1.
  for (auto& level : levels) level = std::min(1.0f, level / loudest);
  return levels;
}

}  // namespace orvin2
