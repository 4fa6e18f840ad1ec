#include "StandIns/ProTools/BounceRenderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <span>
#include <stdexcept>
#include <thread>
#include <utility>

#include "Platform/AudioFile/AudioFileError.h"
#include "Platform/AudioFile/SampleRateConverter.h"
#include "Platform/Concurrency/CancellationError.h"

namespace standin {
namespace {

using json = nlohmann::json;
using platform::Clock;

// How much of the mix, in seconds of audio, one block renders: the step of progress reports, of a
// real-time bounce's pacing and of a stop request's reach.
constexpr double kBlockSeconds = 0.1;
// How often a file that keeps growing after the answer grows.
constexpr auto kGrowthStep = std::chrono::milliseconds(100);

std::string_view kindText(MixSourceKind kind) { return kind == MixSourceKind::output ? "Output" : "Bus"; }

bool isRoutingHop(const StandInTrack& track) {
  return track.type == "TT_Aux" || track.type == "TT_RoutingFolder";
}

// ---- which tracks a bounce hears, and how loud

// The tracks the mix hears: the soloed and the solo-safe ones when any is soloed, else all; never
// muted or inactive ones. Soloing an aux input or folder does not make the tracks that feed it
// audible, and a non-soloed aux input or folder is as silent as any other track while something is
// soloed, unless it is solo-safe: the sound of a soloed track that reaches the output through an aux
// is heard only when that aux is soloed or solo-safe too.
std::vector<const StandInTrack*> audibleTracks(const SessionDocument& session) {
  const bool anySolo =
      std::any_of(session.tracks.begin(), session.tracks.end(), [](const auto& t) { return t.soloed; });
  std::vector<const StandInTrack*> audible;
  for (const auto& track : session.tracks) {
    if (!track.muted && !track.inactive && (!anySolo || track.soloed || track.soloSafe)) audible.push_back(&track);
  }
  return audible;
}

float effectGain(const StandInTrack& track, bool bypassEffects) {
  return bypassEffects ? 1.0f : static_cast<float>(std::pow(10.0, track.effectGainDb / 20.0));
}

// Whether signal sent to `name` goes on: not when a bus or output path of that name is inactive in
// the I/O configuration, as an inactive path carries nothing.
bool pathCarriesSignal(const SessionDocument& session, const std::string& name) {
  const auto inactive = [&](const StandInIOPath& path) { return path.name == name && !path.active; };
  return std::none_of(session.buses.begin(), session.buses.end(), inactive) &&
         std::none_of(session.outputs.begin(), session.outputs.end(), inactive);
}

// Adds, for every audible track that feeds `destination` (an output path or a bus), its gain along
// the way into `gains`, and climbs on through the aux inputs and routing folders it reaches, each
// of which must itself be audible and fed through an active path. `visiting` keeps a routing loop
// from going round for ever.
void collectFeeders(const SessionDocument& session, const std::vector<const StandInTrack*>& audible,
                    const std::string& destination, float gain, bool bypassEffects, std::vector<std::string>& visiting,
                    std::map<std::string, float>& gains) {
  if (destination.empty() || std::find(visiting.begin(), visiting.end(), destination) != visiting.end()) return;
  if (!pathCarriesSignal(session, destination)) return;
  visiting.push_back(destination);
  for (const StandInTrack* track : audible) {
    if (track->output != destination) continue;
    const float along = gain * effectGain(*track, bypassEffects);
    gains[track->name] += along;
    if (isRoutingHop(*track)) collectFeeders(session, audible, track->input, along, bypassEffects, visiting, gains);
  }
  visiting.pop_back();
}

// Each audible track's gain into the bounce: the sum, over every way it reaches one of the
// sources, of the effect gains along that way (its own and every hop's).
std::map<std::string, float> trackGains(const SessionDocument& session, const BounceJob& job) {
  const auto audible = audibleTracks(session);
  std::map<std::string, float> gains;
  for (const auto& source : job.sources) {
    std::vector<std::string> visiting;
    collectFeeders(session, audible, source.name, 1.0f, job.bypassEffects, visiting, gains);
  }
  return gains;
}

// ---- the signal

struct StereoBlock {
  std::vector<float> left;
  std::vector<float> right;
};

// The mix of [begin, begin + frames) at the session's rate: each clip's file from its source start
// at its timeline start; a mono track its file's first channel panned, a stereo track both channels
// (a mono file on both; one file of a split-stereo pair on its own side).
StereoBlock mixBlock(const SessionDocument& session, const std::map<std::string, float>& gains, std::int64_t begin,
                     std::int64_t frames) {
  StereoBlock block{std::vector<float>(static_cast<std::size_t>(frames), 0.0f),
                    std::vector<float>(static_cast<std::size_t>(frames), 0.0f)};
  for (const auto& clip : session.clips) {
    const auto gain = gains.find(clip.track);
    if (gain == gains.end() || gain->second == 0.0f) continue;
    const auto* track = session.track(clip.track);
    const auto* file = session.file(clip.fileId);
    if (!track || !file) continue;
    const std::int64_t from = std::max(begin, clip.start);
    const std::int64_t to = std::min(begin + frames, clip.start + clip.length());
    if (to <= from) continue;
    // A relative path lies in the session's folder (a session that was moved, as the demo packs are).
    const auto path = file->path.is_absolute() ? file->path : session.folder / file->path;
    const auto samples = AudioFileIO::read(path, clip.sourceStart + (from - clip.start), to - from);
    const std::int64_t channels = file->channels > 0 ? file->channels : 1;
    const std::int64_t got = static_cast<std::int64_t>(samples.size()) / channels;
    float leftGain = gain->second;
    float rightGain = gain->second;
    bool bothChannels = false;
    if (track->format == "TF_Stereo") {
      bothChannels = channels > 1;
      if (clip.channel == 1) rightGain = 0.0f;
      if (clip.channel == 2) leftGain = 0.0f;
    } else {
      const float pan = static_cast<float>(std::clamp<std::int64_t>(track->pan, -100, 100)) / 100.0f;
      leftGain *= std::min(1.0f, 1.0f - pan);
      rightGain *= std::min(1.0f, 1.0f + pan);
    }
    for (std::int64_t i = 0; i < got; ++i) {
      const float first = samples[static_cast<std::size_t>(i * channels)];
      const float second = bothChannels ? samples[static_cast<std::size_t>(i * channels + 1)] : first;
      const auto at = static_cast<std::size_t>(from - begin + i);
      block.left[at] += leftGain * first;
      block.right[at] += rightGain * second;
    }
  }
  return block;
}

// The mix at the bounce's rate, block by block.
class MixStream {
 public:
  MixStream(const SessionDocument& session, const BounceJob& job, BounceRange range)
      : session_(session),
        gains_(trackGains(session, job)),
        range_(range),
        sessionRate_(session.sampleRate > 0 ? session.sampleRate : 48000),
        rate_(job.sampleRate),
        total_(static_cast<std::int64_t>(std::llround(static_cast<double>(range.end - range.start) *
                                                      static_cast<double>(rate_) / sessionRate_))),
        blockFrames_(std::max<std::int64_t>(1, std::llround(kBlockSeconds * sessionRate_))) {
    if (rate_ != sessionRate_) {
      left_.emplace(sessionRate_, rate_, platform::SampleRateConverter::Quality::high);
      right_.emplace(sessionRate_, rate_, platform::SampleRateConverter::Quality::high);
    }
  }

  // The length of the whole mix at the bounce's rate.
  std::int64_t totalFrames() const { return total_; }
  bool done() const { return produced_ >= total_; }

  // The next block at the bounce's rate (empty once done).
  StereoBlock next() {
    StereoBlock out;
    while (out.left.empty() && !done()) {
      const std::int64_t at = range_.start + consumed_;
      const std::int64_t frames = std::min(blockFrames_, range_.end - at);
      StereoBlock in = frames > 0 ? mixBlock(session_, gains_, at, frames) : StereoBlock{};
      consumed_ += std::max<std::int64_t>(frames, 0);
      if (!left_) {
        out = std::move(in);
      } else {
        left_->process(in.left.data(), in.left.size(), out.left);
        right_->process(in.right.data(), in.right.size(), out.right);
        if (consumed_ >= range_.end - range_.start) {
          left_->finish(out.left);
          right_->finish(out.right);
        }
      }
      // Exactly the mix's length: the converter's tail trimmed, a short tail padded with silence.
      const bool inputDone = consumed_ >= range_.end - range_.start;
      const auto ready = static_cast<std::int64_t>(std::min(out.left.size(), out.right.size()));
      const std::int64_t wanted = inputDone ? total_ - produced_ : std::min(total_ - produced_, ready);
      out.left.resize(static_cast<std::size_t>(wanted), 0.0f);
      out.right.resize(static_cast<std::size_t>(wanted), 0.0f);
      produced_ += wanted;
    }
    return out;
  }

 private:
  const SessionDocument& session_;
  const std::map<std::string, float> gains_;
  const BounceRange range_;
  const std::int32_t sessionRate_;
  const std::int32_t rate_;
  const std::int64_t total_;
  const std::int64_t blockFrames_;
  std::optional<platform::SampleRateConverter> left_;
  std::optional<platform::SampleRateConverter> right_;
  std::int64_t consumed_ = 0;
  std::int64_t produced_ = 0;
};

// ---- files

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const auto tail = text.substr(text.size() - suffix.size());
  return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// A bounce's file name, split where the multiple-mono channel suffix goes.
struct BounceName {
  std::string stem;
  std::string extension;  // with its dot

  std::filesystem::path in(const std::filesystem::path& folder, std::string_view channel = {}) const {
    return folder / (stem + std::string(channel) + extension);
  }
};

// The requested name as it stands when it already ends in an extension of the bounce's type;
// otherwise the name with the type's own extension added in lower case.
BounceName bounceName(const std::string& requested, BounceFileType type) {
  static constexpr std::string_view wav[] = {".wav", ".wave"};
  static constexpr std::string_view aiff[] = {".aiff", ".aif"};
  static constexpr std::string_view mp3[] = {".mp3"};
  const auto extensions = type == BounceFileType::wav    ? std::span<const std::string_view>(wav)
                          : type == BounceFileType::aiff ? std::span<const std::string_view>(aiff)
                                                         : std::span<const std::string_view>(mp3);
  for (const std::string_view extension : extensions) {
    if (requested.size() > extension.size() && endsWithIgnoringCase(requested, extension)) {
      const std::size_t dot = requested.size() - extension.size();
      return {requested.substr(0, dot), requested.substr(dot)};
    }
  }
  return {requested, std::string(extensions.front())};
}

// Which of the mix's sides one file carries.
enum class Feed : std::uint8_t { stereo, average, left, right };

// One file of a bounce being written, with what it still has to write when it keeps growing.
struct OutputFile {
  std::filesystem::path path;
  AudioFileFormat format;
  Feed feed = Feed::stereo;
  std::unique_ptr<AudioFileIO::Writer> writer;
  std::vector<float> pending;  // interleaved, written after the answer
  std::int64_t frames = 0;     // written so far
  std::size_t record = 0;      // its entry in the renderer's records

  // The block as this file's channels carry it.
  std::vector<float> samples(const StereoBlock& block) const {
    const std::size_t frames = std::min(block.left.size(), block.right.size());
    const auto channels = static_cast<std::size_t>(format.channels);
    std::vector<float> out(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
      const float l = block.left[i];
      const float r = block.right[i];
      if (channels == 1 || feed != Feed::stereo) {
        const float v = feed == Feed::left ? l : feed == Feed::right ? r : 0.5f * (l + r);
        for (std::size_t c = 0; c < channels; ++c) out[i * channels + c] = v;
      } else {
        for (std::size_t c = 0; c < channels; ++c) out[i * channels + c] = c % 2 == 0 ? l : r;
      }
    }
    return out;
  }
};

double parseFactor(const char* text) {
  if (!text || !*text) return BounceRenderer::kDefaultRealtimeFactor;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(value) || value < 0) return BounceRenderer::kDefaultRealtimeFactor;
  return value;
}

Clock::Duration secondsOnClock(double seconds) {
  return std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(std::max(0.0, seconds)));
}

}  // namespace

// ---- switches

RenderingSwitches RenderingSwitches::decode(const json& object, RenderingSwitches current) {
  if (!object.is_object()) throw std::invalid_argument("the rendering switches must be an object");
  for (const auto& [key, value] : object.items()) {
    const auto wrong = [&key = key](const char* expected) {
      return std::invalid_argument(fmt::format("rendering switch '{}' must be {}", key, expected));
    };
    if (key == "realtimeFactor") {
      if (value.is_null()) {
        current.realtimeFactor.reset();
      } else {
        if (!value.is_number() || value.get<double>() < 0) throw wrong("a number of at least 0 or null");
        current.realtimeFactor = value.get<double>();
      }
    } else if (key == "keepsGrowingMs") {
      if (!value.is_number_integer() || value.get<std::int64_t>() < 0) throw wrong("an integer of at least 0");
      current.keepsGrowingMs = value.get<std::int64_t>();
    } else if (key == "releasedHeld") {
      if (!value.is_number_integer() || value.get<std::int64_t>() < 0) throw wrong("an integer of at least 0");
      current.releasedHeld = value.get<std::int64_t>();
    } else if (key == "zeroByteFile" || key == "held") {
      if (!value.is_boolean()) throw wrong("true or false");
      (key == "held" ? current.held : current.zeroByteFile) = value.get<bool>();
    } else if (key == "wrongSampleRate" || key == "wrongChannels") {
      if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > 768000) {
        throw wrong("an integer of at least 0");
      }
      (key == "wrongSampleRate" ? current.wrongSampleRate : current.wrongChannels) = value.get<std::int32_t>();
      if (current.wrongChannels > 8) throw wrong("a channel count of 0 to 8");
    } else if (key == "noSpaceLeftAfterBytes") {
      if (value.is_null()) {
        current.noSpaceLeftAfterBytes.reset();
      } else {
        if (!value.is_number_integer() || value.get<std::int64_t>() < 0) throw wrong("an integer of at least 0 or null");
        current.noSpaceLeftAfterBytes = value.get<std::int64_t>();
      }
    } else if (key == "refusedSources") {
      if (!value.is_array()) throw wrong("a list of names");
      std::set<std::string> names;
      for (const auto& name : value) {
        if (!name.is_string()) throw wrong("a list of names");
        names.insert(name.get<std::string>());
      }
      current.refusedSources = std::move(names);
    } else {
      throw std::invalid_argument(fmt::format("unknown rendering switch '{}'", key));
    }
  }
  return current;
}

json RenderingSwitches::encode() const {
  return json{{"realtimeFactor", realtimeFactor ? json(*realtimeFactor) : json(nullptr)},
              {"keepsGrowingMs", keepsGrowingMs},
              {"zeroByteFile", zeroByteFile},
              {"wrongSampleRate", wrongSampleRate},
              {"wrongChannels", wrongChannels},
              {"refusedSources", refusedSources},
              {"held", held},
              {"releasedHeld", releasedHeld},
              {"noSpaceLeftAfterBytes", noSpaceLeftAfterBytes ? json(*noSpaceLeftAfterBytes) : json(nullptr)}};
}

// ---- the renderer

class BounceRenderer::Impl {
 public:
  Impl(platform::Sleeper& clock, std::function<void()> onActivity)
      : clock_(clock), onActivity_(std::move(onActivity)) {}

  ~Impl() { stop(); }

  BounceOutcome render(const SessionDocument& session, const BounceJob& job, std::stop_token stop,
                       const ProgressCallback& progress, const std::function<void()>& beforeWriting);

  void setSwitches(RenderingSwitches switches) {
    {
      std::lock_guard lock(mutex_);
      // A disk given room anew starts empty.
      if (switches.noSpaceLeftAfterBytes != switches_.noSpaceLeftAfterBytes) spaceUsed_ = 0;
      switches_ = std::move(switches);
    }
    changed_.notify_all();
  }

  RenderingSwitches switches() const {
    std::lock_guard lock(mutex_);
    return switches_;
  }

  std::vector<BouncedFileRecord> bouncedFiles() const {
    std::lock_guard lock(mutex_);
    std::vector<BouncedFileRecord> records;
    for (const auto& entry : records_) records.push_back(entry.record);
    return records;
  }

  std::vector<std::filesystem::path> growingFiles() const {
    std::lock_guard lock(mutex_);
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : records_) {
      if (entry.writing) paths.push_back(entry.record.path);
    }
    return paths;
  }

  void stop() {
    std::vector<std::thread> growers;
    {
      std::lock_guard lock(mutex_);
      stopAll_.request_stop();
      growers.swap(growers_);
    }
    changed_.notify_all();
    for (auto& grower : growers) grower.join();
  }

 private:
  struct Entry {
    BouncedFileRecord record;
    bool writing = true;
  };

  void checkSources(const SessionDocument& session, const BounceJob& job, const RenderingSwitches& switches) const;
  static BounceRange rangeOf(const SessionDocument& session, const BounceJob& job);
  std::vector<OutputFile> plan(const BounceJob& job, const SessionDocument& session,
                               const RenderingSwitches& switches, const std::filesystem::path& folder) const;
  std::size_t addRecord(const OutputFile& file, bool writing);
  std::size_t recordCount() const;
  void dropRecordsFrom(std::size_t first);
  // The records of `files` show the frames written so far.
  void noteWritten(const std::vector<OutputFile>& files);
  void finishRecord(const OutputFile& file, bool complete);
  void closeAll(std::vector<OutputFile>& files, bool complete);
  // Waits while the held switch is set; false when stopped meanwhile.
  bool waitWhileHeld(std::stop_token stop);
  void grow(std::vector<OutputFile> files, std::int64_t durationMs, std::stop_token stop);

  platform::Sleeper& clock_;
  const std::function<void()> onActivity_;
  mutable std::mutex mutex_;
  std::condition_variable_any changed_;
  RenderingSwitches switches_;
  // How many bounces have been held so far: each takes its place in the count of releasedHeld.
  std::int64_t heldSoFar_ = 0;
  // Bytes of audio written since the disk was given its room (noSpaceLeftAfterBytes); renders only.
  std::int64_t spaceUsed_ = 0;
  std::vector<Entry> records_;
  std::stop_source stopAll_;
  std::vector<std::thread> growers_;
  // Held by a render from its checks to its answer: one bounce at a time.
  std::mutex engine_;
};

void BounceRenderer::Impl::checkSources(const SessionDocument& session, const BounceJob& job,
                                        const RenderingSwitches& switches) const {
  for (const auto& source : job.sources) {
    const auto& paths = source.kind == MixSourceKind::output ? session.outputs : session.buses;
    const bool known = std::any_of(paths.begin(), paths.end(),
                                   [&](const StandInIOPath& path) { return path.name == source.name; });
    const bool refused = switches.refusedSources.count(source.name) > 0 ||
                         switches.refusedSources.count(fmt::format("{} ({})", source.name, kindText(source.kind))) > 0;
    if (!known || refused) {
      refuse("PT_InvalidParameter", fmt::format("Invalid mix source '{}' ({})", source.name, kindText(source.kind)));
    }
  }
}

BounceRange BounceRenderer::Impl::rangeOf(const SessionDocument& session, const BounceJob& job) {
  if (job.range) return *job.range;
  if (session.selection.out > session.selection.in) return {session.selection.in, session.selection.out};
  std::int64_t end = 0;
  for (const auto& clip : session.clips) {
    if (session.track(clip.track)) end = std::max(end, clip.start + clip.length());
  }
  return {0, end};
}

std::vector<OutputFile> BounceRenderer::Impl::plan(const BounceJob& job, const SessionDocument& session,
                                                   const RenderingSwitches& switches,
                                                   const std::filesystem::path& folder) const {
  const BounceName name = bounceName(job.fileName, job.fileType);
  AudioFileFormat format{job.fileType, job.bitDepth, job.sampleRate, 2, job.mp3BitRateKbps};
  if (switches.wrongSampleRate > 0) format.sampleRate = switches.wrongSampleRate;
  std::vector<OutputFile> files;
  const auto add = [&](std::filesystem::path path, std::int32_t channels, Feed feed) {
    OutputFile file;
    file.path = std::move(path);
    file.format = format;
    file.format.channels = switches.wrongChannels > 0 ? switches.wrongChannels : channels;
    file.feed = switches.wrongChannels > 0 && feed == Feed::stereo && switches.wrongChannels != 2 ? Feed::average
                                                                                                  : feed;
    files.push_back(std::move(file));
  };
  switch (job.layout) {
    case BounceLayout::interleaved: add(name.in(folder), 2, Feed::stereo); break;
    case BounceLayout::mono: add(name.in(folder), 1, Feed::average); break;
    case BounceLayout::multipleMono:
      add(name.in(folder, ".L"), 1, Feed::left);
      add(name.in(folder, ".R"), 1, Feed::right);
      break;
  }
  // "Add MP3": a copy of a WAV or AIFF bounce beside it, named after it.
  if (session.bounceSettings.addMp3 && job.fileType != BounceFileType::mp3) {
    OutputFile copy;
    copy.path = folder / (name.stem + ".mp3");
    copy.format = AudioFileFormat{BounceFileType::mp3, 0, job.sampleRate, job.layout == BounceLayout::mono ? 1 : 2,
                                  job.mp3BitRateKbps};
    copy.feed = job.layout == BounceLayout::mono ? Feed::average : Feed::stereo;
    files.push_back(std::move(copy));
  }
  return files;
}

std::size_t BounceRenderer::Impl::addRecord(const OutputFile& file, bool writing) {
  std::unique_lock lock(mutex_);
  BouncedFileRecord record{file.path,
                           file.format.type,
                           file.format.channels,
                           file.format.sampleRate,
                           file.format.type == BounceFileType::mp3 ? 0 : file.format.bitDepth,
                           0,
                           clock_.systemNow(),
                           !writing};
  records_.push_back(Entry{std::move(record), writing});
  const std::size_t index = records_.size() - 1;
  lock.unlock();
  if (writing && onActivity_) onActivity_();
  return index;
}

std::size_t BounceRenderer::Impl::recordCount() const {
  std::lock_guard lock(mutex_);
  return records_.size();
}

void BounceRenderer::Impl::dropRecordsFrom(std::size_t first) {
  {
    std::lock_guard lock(mutex_);
    if (first < records_.size()) records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(first), records_.end());
  }
  if (onActivity_) onActivity_();
}

void BounceRenderer::Impl::noteWritten(const std::vector<OutputFile>& files) {
  std::lock_guard lock(mutex_);
  for (const auto& file : files) records_.at(file.record).record.frames = file.frames;
}

void BounceRenderer::Impl::finishRecord(const OutputFile& file, bool complete) {
  {
    std::lock_guard lock(mutex_);
    auto& entry = records_.at(file.record);
    entry.writing = false;
    entry.record.frames = file.frames;
    entry.record.complete = complete;
    entry.record.written = clock_.systemNow();
  }
  if (onActivity_) onActivity_();
}

void BounceRenderer::Impl::closeAll(std::vector<OutputFile>& files, bool complete) {
  std::string failure;
  for (auto& file : files) {
    try {
      if (file.writer) file.writer->close();
    } catch (const std::exception& e) {
      if (failure.empty()) failure = fmt::format("{}: {}", file.path.filename().string(), e.what());
    }
    finishRecord(file, complete);
  }
  if (!failure.empty()) refuse("PT_RecordDrive", fmt::format("Could not write the bounce: {}", failure));
}

bool BounceRenderer::Impl::waitWhileHeld(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  // A held bounce waits for the switch, not for the clock, but it waits on the clock in steps, so
  // that a virtual clock sees it asleep and time can move on for whoever will release or stop it.
  const std::int64_t place = heldSoFar_++;
  try {
    while (!clock_.waitFor(lock, changed_, std::chrono::seconds(1), stop,
                           [&] { return !switches_.held || switches_.releasedHeld > place; })) {
    }
  } catch (const platform::CancellationError&) {
    return false;
  }
  return true;
}

void BounceRenderer::Impl::grow(std::vector<OutputFile> files, std::int64_t durationMs, std::stop_token stop) {
  const auto steps = std::max<std::int64_t>(1, durationMs / kGrowthStep.count());
  const auto start = clock_.now();
  bool complete = true;
  try {
    for (std::int64_t step = 1; step <= steps; ++step) {
      clock_.sleepUntil(start + kGrowthStep * step, stop);
      for (auto& file : files) {
        const auto channels = static_cast<std::size_t>(file.format.channels);
        const std::size_t frames = file.pending.size() / channels;
        const std::size_t from = frames * static_cast<std::size_t>(step - 1) / static_cast<std::size_t>(steps);
        const std::size_t to = frames * static_cast<std::size_t>(step) / static_cast<std::size_t>(steps);
        file.writer->write(file.pending.data() + from * channels, static_cast<std::int64_t>(to - from));
        file.frames += static_cast<std::int64_t>(to - from);
      }
      noteWritten(files);
    }
  } catch (const platform::CancellationError&) {
    complete = false;
  } catch (const std::exception&) {
    complete = false;
  }
  try {
    closeAll(files, complete);
  } catch (const CommandRefusal&) {
    // Nobody waits for this answer any more; the record shows the file as it stands.
  }
}

BounceOutcome BounceRenderer::Impl::render(const SessionDocument& session, const BounceJob& job,
                                           std::stop_token callerStop, const ProgressCallback& progress,
                                           const std::function<void()>& beforeWriting) {
  std::lock_guard engine(engine_);
  const RenderingSwitches switches = this->switches();
  checkSources(session, job, switches);
  const BounceRange range = rangeOf(session, job);
  if (range.end <= range.start) refuse("PT_NoSelection", "The range to bounce is empty");
  if (job.sampleRate <= 0) refuse("PT_InvalidParameter", fmt::format("Invalid sample rate {}", job.sampleRate));
  if (beforeWriting) beforeWriting();

  // One stop for this bounce: the caller's, or the renderer's own.
  std::stop_source stopThis;
  std::stop_token stopAll;
  {
    std::lock_guard lock(mutex_);
    stopAll = stopAll_.get_token();
  }
  std::stop_callback onCallerStop(callerStop, [&stopThis] { stopThis.request_stop(); });
  std::stop_callback onStopAll(stopAll, [&stopThis] { stopThis.request_stop(); });
  const std::stop_token stop = stopThis.get_token();

  const auto folder = job.folder.empty() ? session.bounceFolder() : job.folder;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  auto files = plan(job, session, switches, folder);
  MixStream mix(session, job, range);
  BounceOutcome outcome;
  outcome.frames = mix.totalFrames();
  for (const auto& file : files) outcome.files.push_back(file.path);

  if (switches.zeroByteFile) {
    for (auto& file : files) {
      std::ofstream(file.path, std::ios::binary | std::ios::trunc);
      file.record = addRecord(file, false);
      finishRecord(file, true);
    }
    return outcome;
  }

  // Each file counts as being written before it appears on disk, so that whoever watches the folder
  // beside the records never sees a bounce file that is neither being written nor finished. One
  // render at a time adds records, so a failed start drops exactly its own.
  const std::size_t firstRecord = recordCount();
  try {
    for (auto& file : files) {
      file.record = addRecord(file, true);
      file.writer = std::make_unique<AudioFileIO::Writer>(file.path, file.format);
    }
  } catch (const std::exception& e) {
    for (auto& file : files) file.writer.reset();
    dropRecordsFrom(firstRecord);
    refuse("PT_RecordDrive", fmt::format("Could not write the bounce into {}: {}", folder.string(), e.what()));
  }

  const std::int64_t total = mix.totalFrames();
  const double seconds = static_cast<double>(total) / job.sampleRate;
  const auto realDuration = secondsOnClock(seconds * realtimeFactor(switches));
  const auto start = clock_.now();
  const std::int64_t half = total / 2;
  bool heldAlready = false;
  std::int64_t written = 0;
  try {
    while (!mix.done()) {
      if (switches.held && !heldAlready && written >= half) {
        heldAlready = true;
        if (!waitWhileHeld(stop)) throw platform::CancellationError();
      }
      platform::checkCancellation(stop);
      const StereoBlock block = mix.next();
      const auto frames = static_cast<std::int64_t>(block.left.size());
      for (auto& file : files) {
        auto samples = file.samples(block);
        // What lies beyond the first half is written after the answer when the files keep growing.
        const std::int64_t ownFrames = std::max<std::int64_t>(0, std::min(frames, half - written));
        const std::int64_t laterFrames = switches.keepsGrowingMs > 0 ? frames - ownFrames : 0;
        const auto channels = static_cast<std::size_t>(file.format.channels);
        const std::int64_t now = frames - laterFrames;
        if (switches.noSpaceLeftAfterBytes) {
          const std::int64_t frameBytes = file.format.channels * std::max(1, file.format.bitDepth / 8);
          std::int64_t room = 0;
          {
            std::lock_guard lock(mutex_);
            room = std::max<std::int64_t>(0, *switches.noSpaceLeftAfterBytes - spaceUsed_) / frameBytes;
            spaceUsed_ += std::min(room, now) * frameBytes;
          }
          if (room < now) {
            file.writer->write(samples.data(), room);
            closeAll(files, false);
            refuse("PT_RecordDrive",
                   fmt::format("Could not write the bounce into {}: No space left on device", folder.string()));
          }
        }
        file.writer->write(samples.data(), now);
        file.frames += now;
        file.pending.insert(file.pending.end(), samples.begin() + static_cast<std::ptrdiff_t>(now * channels),
                            samples.end());
      }
      noteWritten(files);
      written += frames;
      BounceProgress report{written, total, {}};
      if (!job.offline) {
        const auto due = start + std::chrono::duration_cast<Clock::Duration>(
                                     realDuration * (static_cast<double>(written) / std::max<std::int64_t>(total, 1)));
        clock_.sleepUntil(due, stop);
        report.remaining = std::max(Clock::Duration::zero(), start + realDuration - clock_.now());
      }
      if (progress) progress(report);
    }
  } catch (const platform::CancellationError&) {
    outcome.stopped = true;
  } catch (const platform::AudioFileError& e) {
    closeAll(files, false);
    refuse("PT_RecordDrive", fmt::format("Could not render the bounce: {}", e.what()));
  } catch (const std::runtime_error& e) {
    closeAll(files, false);
    refuse("PT_RecordDrive", fmt::format("Could not write the bounce into {}: {}", folder.string(), e.what()));
  }

  const bool growing = !outcome.stopped && switches.keepsGrowingMs > 0 &&
                       std::any_of(files.begin(), files.end(), [](const auto& f) { return !f.pending.empty(); });
  if (!growing) {
    closeAll(files, !outcome.stopped);
    return outcome;
  }
  std::lock_guard lock(mutex_);
  growers_.emplace_back([this, files = std::move(files), ms = switches.keepsGrowingMs,
                         token = stopAll_.get_token()]() mutable { grow(std::move(files), ms, token); });
  return outcome;
}

BounceRenderer::BounceRenderer(platform::Sleeper& clock, std::function<void()> onActivity)
    : impl_(std::make_unique<Impl>(clock, std::move(onActivity))) {}

BounceRenderer::~BounceRenderer() = default;

BounceOutcome BounceRenderer::render(const SessionDocument& session, const BounceJob& job, std::stop_token stop,
                                     const ProgressCallback& progress, const std::function<void()>& beforeWriting) {
  return impl_->render(session, job, std::move(stop), progress, beforeWriting);
}

void BounceRenderer::setSwitches(RenderingSwitches switches) { impl_->setSwitches(std::move(switches)); }

RenderingSwitches BounceRenderer::switches() const { return impl_->switches(); }

std::vector<BouncedFileRecord> BounceRenderer::bouncedFiles() const { return impl_->bouncedFiles(); }

std::vector<std::filesystem::path> BounceRenderer::growingFiles() const { return impl_->growingFiles(); }

nlohmann::json BounceRenderer::state() const {
  json bounced = json::array();
  for (const auto& record : bouncedFiles()) {
    const auto type = record.fileType == BounceFileType::wav ? "WAV" : record.fileType == BounceFileType::aiff ? "AIFF" : "MP3";
    bounced.push_back(json{
        {"path", record.path.string()},
        {"format", json{{"type", type}, {"channels", record.channels}, {"sampleRate", record.sampleRate},
                        {"bitDepth", record.bitDepth}}},
        {"frames", record.frames},
        {"written", std::chrono::duration_cast<std::chrono::milliseconds>(record.written.time_since_epoch()).count()},
        {"complete", record.complete}});
  }
  json growing = json::array();
  for (const auto& path : growingFiles()) growing.push_back(path.string());
  return json{{"bounced", std::move(bounced)}, {"growing", std::move(growing)}};
}

void BounceRenderer::stop() { impl_->stop(); }

double BounceRenderer::realtimeFactor(const RenderingSwitches& switches) {
  if (switches.realtimeFactor) return *switches.realtimeFactor;
  return parseFactor(std::getenv(std::string(kRealtimeFactorVariable).c_str()));
}

}  // namespace standin
