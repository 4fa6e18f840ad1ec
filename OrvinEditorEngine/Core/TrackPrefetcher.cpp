/*
 * Fills the lanes' rings through tasks on one queue, which alone touches the lane state. A
 * configure or seek is posted as a command, held in a single slot by enqueue, polled by drain
 * until its rings are released, then applied to the lanes. Applying starts a chain of passes that
 * repost themselves. In each pass a lane asks its timeline what lies at its fill frame and writes
 * silence or samples from the armed clip's stream. Tasks hold the shared State, so it outlives the
 * prefetcher object while any are queued.
 */
#include "OrvinEditorEngine/Core/TrackPrefetcher.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <optional>
#include <utility>

#include "OrvinEditorEngine/Core/DelayedTaskQueue.h"
#include "OrvinEditorEngine/Core/TimelineSampleSource.h"
#include "Platform/AudioFile/AudioFileError.h"
#include "Platform/AudioFile/AudioFileReader.h"
#include "Platform/AudioFile/SampleRateConverter.h"

namespace orvin::editor {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kReadBlockFrames = 4096;
constexpr int kMaxIdlePasses = 8;

// The playing clip of a lane: its file, read from the clip's source time on, converted to the
// output rate one channel at a time, with what has been converted but not yet taken.
struct ClipStream {
  std::shared_ptr<platform::AudioFileReader> reader;
  std::vector<std::unique_ptr<platform::SampleRateConverter>> converters;  // empty when the rates match
  std::vector<std::vector<float>> pending;                                 // per source channel
  std::size_t taken = 0;                                                   // frames of `pending` already used
  std::vector<float> block;                                                // interleaved read buffer
  std::vector<float> channel;                                              // one channel of `block`
  bool finished = false;

  // Every channel is fed the same frame counts, so the first one's length stands for them all.
  std::size_t available() const { return pending.empty() ? 0 : pending.front().size() - taken; }

  // Appends one block to the pending samples, split by channel. One call need not yield as many
  // frames as the caller wants, so take() repeats it until it has enough or the file is finished.
  void readMore() {
    const std::size_t channels = pending.size();
    block.resize(kReadBlockFrames * channels);
    const std::size_t frames = reader->read(block.data(), kReadBlockFrames);
    if (frames == 0) {
      // The converters get a last chance to append output before the stream counts as finished;
      // after that take() asks for no more.
      for (std::size_t c = 0; c < converters.size(); ++c) converters[c]->finish(pending[c]);
      finished = true;
      return;
    }
    channel.resize(frames);
    for (std::size_t c = 0; c < channels; ++c) {
      for (std::size_t k = 0; k < frames; ++k) channel[k] = block[k * channels + c];
      if (converters.empty()) {
        pending[c].insert(pending[c].end(), channel.begin(), channel.end());
      } else {
        converters[c]->process(channel.data(), frames, pending[c]);
      }
    }
  }

  // Up to `frames` frames into `out` (interleaved, `outChannels` wide): a mono file feeds every
  // output channel, otherwise channel c feeds channel c and the rest stay silent. Answers the frames
  // delivered; fewer only at the file's end.
  std::size_t take(std::size_t frames, std::size_t outChannels, float* out) {
    while (available() < frames && !finished) readMore();
    const std::size_t n = std::min(frames, available());
    const std::size_t sourceChannels = pending.size();
    for (std::size_t c = 0; c < outChannels; ++c) {
      const std::vector<float>* source = sourceChannels == 1 ? &pending[0] : c < sourceChannels ? &pending[c] : nullptr;
      for (std::size_t k = 0; k < n; ++k) out[k * outChannels + c] = source ? (*source)[taken + k] : 0.0F;
    }
    taken += n;
    // Erasing from the front shifts everything behind it, so used frames are left to pile up and
    // dropped in bulk. With takes of 1024 frames, the 65th brings the count to 66,560 and triggers
    // the erase.
    if (taken > 65'536) {
      for (auto& samples : pending)
        samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(taken));
      taken = 0;
    }
    return n;
  }
};

// The reader is shared with the ClipStream that plays from it. makeRoomForReader compares the two
// pointers to tell a playing file from an idle one.
struct OpenFile {
  std::filesystem::path url;
  std::shared_ptr<platform::AudioFileReader> reader;
  std::uint64_t lastUse = 0;  // the prefetcher's use count when the lane last armed a clip on it
};

struct Lane {
  platform::Uuid trackID;
  std::shared_ptr<SampleRingBuffer> ring;
  std::vector<TrackClip> clips;
  TimelineSampleSource timeline{{}, 1};
  // The timeline frame that the next write to the ring stands for. Subtracting the frames still
  // unread in the ring gives the frame the consumer reads next.
  std::int64_t fillFrame = 0;
  bool ended = false;
  // Stays set when the clip's file fails to open or read, with no stream beside it. That keeps the
  // clip silent instead of opening the file again on each pass; clearing it makes the next pass
  // arm the clip anew.
  std::optional<std::int64_t> activeClipIndex;
  std::optional<ClipStream> stream;
  // Least recently used first.
  std::deque<OpenFile> files;
  std::vector<float> output;
};

// A configure uses the tracks, rings and startFrame; a seek uses only the frame. Both carry the
// release check and the rearm.
struct Command {
  enum class Kind { configure, seek } kind;
  std::vector<Track> tracks;
  std::vector<std::shared_ptr<SampleRingBuffer>> rings;
  TrackPrefetcher::FrameSource startFrame;
  std::int64_t frame = 0;
  TrackPrefetcher::Check ringsReleased;
  std::function<void()> rearm;
};

}  // namespace

struct TrackPrefetcher::State : std::enable_shared_from_this<State> {
  State(double rate, std::int64_t channelCount, std::int64_t chunk, DelayedTaskQueue& taskQueue, std::size_t maxReaders)
      : outputRate(rate),
        channels(channelCount),
        chunkFrames(chunk),
        maxOpenReaders(std::max<std::size_t>(maxReaders, 1)),
        queue(taskQueue),
        silence(static_cast<std::size_t>(chunk * channelCount), 0.0F) {}

  const double outputRate;
  const std::int64_t channels;
  const std::int64_t chunkFrames;
  const std::size_t maxOpenReaders;
  DelayedTaskQueue& queue;
  // One chunk of zeros. It is long enough for any silent write because fill() never asks for more
  // than chunkFrames at once.
  const std::vector<float> silence;

  // Queue only from here on.
  std::vector<Lane> lanes;
  bool running = false;
  int idlePasses = 0;
  // The one command waiting for its rings to be released: a newer one takes its place.
  std::optional<Command> waiting;
  // True while a polling drain is queued, so that a newer command joins that poll instead of
  // starting a second one.
  bool drainScheduled = false;
  std::uint64_t chain = 0;
  std::function<void()> pendingRearm;
  std::uint64_t uses = 0;

  void enqueue(Command command);
  void drain();
  void apply(Command& command);
  void applyConfigure(Command& command);
  void applySeek(const Command& command);
  void restartChain();
  void fillOnce(std::uint64_t chainID);
  bool fill(Lane& lane);
  void produce(Lane& lane, std::int64_t index, double sourceTime, std::int64_t frames);
  void arm(Lane& lane, std::int64_t index, double sourceTime);
  void writeSilence(Lane& lane, std::int64_t frames);
  void makeRoomForReader();
  void rearmWhenFilled();
  std::int64_t chunkSamples(const Lane& lane) const;
};

void TrackPrefetcher::State::enqueue(Command command) {
  if (waiting && waiting->kind == Command::Kind::configure && command.kind == Command::Kind::seek) {
    // The configure reads its start frame when it applies, which then is the seek's: it serves
    // both, once the seek's rings are released, with the seek's rearm.
    waiting->ringsReleased = std::move(command.ringsReleased);
    waiting->rearm = std::move(command.rearm);
  } else {
    waiting = std::move(command);
  }
  if (!drainScheduled) drain();
}

void TrackPrefetcher::State::drain() {
  drainScheduled = false;
  // stop() may have emptied the slot while this poll was queued.
  if (!waiting) return;
  if (!waiting->ringsReleased()) {
    drainScheduled = true;
    queue.post(kReleasePoll, [self = shared_from_this()] { self->drain(); });
    return;
  }
  Command command = std::move(*waiting);
  waiting.reset();
  apply(command);
}

void TrackPrefetcher::State::apply(Command& command) {
  if (command.kind == Command::Kind::configure) {
    applyConfigure(command);
  } else {
    applySeek(command);
  }
  pendingRearm = std::move(command.rearm);
  idlePasses = 0;
  // With no lanes the first pass returns at once, so the rearm runs from here. Kept lanes that
  // already hold a chunk are also served without waiting for a pass.
  rearmWhenFilled();
  restartChain();
}

void TrackPrefetcher::State::applyConfigure(Command& command) {
  const std::int64_t from = command.startFrame();
  const std::size_t count = std::min(command.tracks.size(), command.rings.size());
  std::vector<Lane> next(count);
  for (std::size_t i = 0; i < count; ++i) {
    Track& track = command.tracks[i];
    std::vector<TrackClip> clips = std::move(track.clips);
    // The timeline needs ascending starts, and its clip indices must match lane.clips, so both are
    // built from this sorted list. The stable sort keeps clips with equal starts in their given
    // order, so the same input compares equal to the old lane.
    std::stable_sort(clips.begin(), clips.end(),
                     [](const TrackClip& a, const TrackClip& b) { return a.startTime < b.startTime; });
    if (i < lanes.size()) {
      Lane& old = lanes[i];
      // The frame the render thread will read next from the old ring: a lane is kept only when it
      // is still in step with the playhead.
      const std::int64_t consumerFrame = old.fillFrame - old.ring->availableToRead() / channels;
      // For example, a fill frame of 48000 with 8192 unread samples in a stereo ring puts the
      // consumer at 48000 - 4096 = 43904. The lane is kept only if playback is to start at exactly
      // that frame.
      if (old.ring == command.rings[i] && old.trackID == track.id && old.clips == clips && consumerFrame == from) {
        next[i] = std::move(old);
        continue;
      }
    }
    Lane& lane = next[i];
    lane.trackID = track.id;
    lane.ring = command.rings[i];
    std::vector<ClipTiming> timings;
    timings.reserve(clips.size());
    for (const TrackClip& clip : clips) timings.push_back({clip.startTime, clip.duration, clip.sourceStart});
    lane.timeline = TimelineSampleSource(std::move(timings), outputRate);
    lane.clips = std::move(clips);
    lane.fillFrame = from;
    // Unread samples belong to the old position or old clips and would otherwise be played first.
    lane.ring->reset();
  }
  // Lanes that were not moved across are destroyed here, which lets go of their readers.
  lanes = std::move(next);
  running = true;
}

// Leaves each lane's files open, so a clip whose file is still listed is armed again without
// reopening it. Clearing the active index forces that arming, which moves the reader to the new
// source time.
void TrackPrefetcher::State::applySeek(const Command& command) {
  for (Lane& lane : lanes) {
    lane.ring->reset();
    lane.fillFrame = command.frame;
    lane.ended = false;
    lane.activeClipIndex.reset();
    lane.stream.reset();
  }
}

void TrackPrefetcher::State::restartChain() {
  // One chain of passes: a pass of an older chain finds itself replaced and ends.
  fillOnce(++chain);
}

void TrackPrefetcher::State::fillOnce(std::uint64_t chainID) {
  // A pass that stops here posts no successor, which is how an old chain, a stopped prefetcher or
  // an empty lane list goes quiet.
  if (chainID != chain || !running || lanes.empty()) return;
  bool progress = false;
  // fill() stands on the left of the || so that it runs for every lane; the other way round, the
  // first lane to make progress would keep the later ones from being filled.
  for (Lane& lane : lanes) progress = fill(lane) || progress;
  rearmWhenFilled();
  std::chrono::nanoseconds delay = 2ms;
  if (progress) {
    idlePasses = 0;
  } else {
    idlePasses = std::min(idlePasses + 1, kMaxIdlePasses);
    delay = std::min<std::chrono::nanoseconds>(100ms, 20ms + 10ms * idlePasses);
  }
  queue.post(delay, [self = shared_from_this(), chainID] { self->fillOnce(chainID); });
}

// The samples a lane must hold before playback may resume. A ring smaller than a chunk could never
// reach a full one, so its capacity in whole frames is the limit: a 1024-frame chunk and a stereo
// ring of 1500 samples give 750 frames, or 1500 samples.
std::int64_t TrackPrefetcher::State::chunkSamples(const Lane& lane) const {
  return std::min(chunkFrames, lane.ring->capacity() / channels) * channels;
}

void TrackPrefetcher::State::rearmWhenFilled() {
  if (!pendingRearm) return;
  // After stop() the lanes remain but nothing fills them, so a seek's rearm is held back. An empty
  // lane list has nothing to wait for.
  if (!running && !lanes.empty()) return;
  for (const Lane& lane : lanes) {
    if (!lane.ended && lane.ring->availableToRead() < chunkSamples(lane)) return;
  }
  auto rearm = std::move(pendingRearm);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly to make the
  // rearm run once.
  pendingRearm = nullptr;
  rearm();
}

bool TrackPrefetcher::State::fill(Lane& lane) {
  const std::int64_t freeFrames = lane.ring->availableToWrite() / channels;
  if (freeFrames <= 0) return false;
  // A pass writes from one segment only. With a 1024-frame chunk and 300 frames of gap left, it
  // writes 300 frames of silence and the clip begins on the next pass.
  std::int64_t n = std::min(chunkFrames, freeFrames);
  const TimelineSampleSource::Segment segment = lane.timeline.segment(lane.fillFrame);
  switch (segment.kind) {
    case TimelineSampleSource::Segment::Kind::clip:
      n = std::min(n, segment.frames);
      produce(lane, segment.index, segment.sourceTime, n);
      break;
    case TimelineSampleSource::Segment::Kind::silence:
      n = std::min(n, segment.frames);
      writeSilence(lane, n);
      break;
    case TimelineSampleSource::Segment::Kind::endOfContent:
      // Releases rearmWhenFilled from waiting for this lane, while silence keeps flowing so the
      // ring does not run dry.
      lane.ended = true;
      writeSilence(lane, n);
      break;
  }
  // Advances for silence after the end as well, so the consumer's frame can still be worked out
  // from it.
  lane.fillFrame += n;
  return true;
}

void TrackPrefetcher::State::writeSilence(Lane& lane, std::int64_t frames) {
  if (frames > 0) lane.ring->write(silence.data(), frames * channels);
}

// Writes exactly the requested number of frames whatever happens to the file, because fill()
// advances the lane by that number.
void TrackPrefetcher::State::produce(Lane& lane, std::int64_t index, double sourceTime, std::int64_t frames) {
  // The source time matters only when a clip is armed. After that the stream is read on in
  // sequence, so chunks join without a new seek.
  if (lane.activeClipIndex != index) arm(lane, index, sourceTime);
  std::size_t delivered = 0;
  if (lane.stream) {
    lane.output.resize(static_cast<std::size_t>(frames * channels));
    try {
      delivered =
          lane.stream->take(static_cast<std::size_t>(frames), static_cast<std::size_t>(channels), lane.output.data());
    } catch (const platform::AudioFileError&) {
      lane.stream.reset();  // the rest of the clip plays as silence
    }
    if (delivered > 0) lane.ring->write(lane.output.data(), static_cast<std::int64_t>(delivered) * channels);
  }
  // Covers a missing stream, a failed read, where delivered is still 0, and a file shorter than
  // its clip.
  writeSilence(lane, frames - static_cast<std::int64_t>(delivered));
}

void TrackPrefetcher::State::arm(Lane& lane, std::int64_t index, double sourceTime) {
  lane.activeClipIndex = index;
  // Done before makeRoomForReader runs, so this lane's previous file counts as idle and can be
  // closed ahead of files still playing.
  lane.stream.reset();
  const std::filesystem::path& url = lane.clips[static_cast<std::size_t>(index)].sourceURL;
  std::shared_ptr<platform::AudioFileReader> reader;
  const auto open = std::find_if(lane.files.begin(), lane.files.end(), [&](const OpenFile& entry) { return entry.url == url; });
  if (open != lane.files.end()) {
    reader = open->reader;
    // Taken out here and appended again below, which moves the file to the most recently used end.
    lane.files.erase(open);
  } else {
    makeRoomForReader();
    try {
      reader = std::make_shared<platform::AudioFileReader>(url);
    } catch (const platform::AudioFileError&) {
      return;  // the clip plays as silence
    }
    if (lane.files.size() >= kMaxOpenFiles) lane.files.pop_front();
  }
  lane.files.push_back({url, reader, ++uses});

  const platform::AudioFileInfo& info = reader->info();
  // Without a stream, the clip plays as silence.
  if (info.channels < 1 || info.sampleRate <= 0) return;
  try {
    // Converts seconds to a source frame: 1.5 s at 44100 Hz is frame 66150. A non-finite time
    // becomes 0, and the clamp on the next line keeps the value within the file before it is cast
    // to an integer.
    const double position = std::isfinite(sourceTime) ? std::trunc(sourceTime * info.sampleRate) : 0.0;
    reader->seek(static_cast<std::int64_t>(std::clamp(position, 0.0, static_cast<double>(info.frames))));
    ClipStream stream;
    stream.reader = reader;
    stream.pending.resize(static_cast<std::size_t>(info.channels));
    if (static_cast<double>(info.sampleRate) != outputRate) {
      for (int c = 0; c < info.channels; ++c) {
        stream.converters.push_back(std::make_unique<platform::SampleRateConverter>(
            info.sampleRate, outputRate, platform::SampleRateConverter::Quality::high));
      }
    }
    // Assigned only once the seek and all converters have succeeded, so a lane never holds a
    // half-built stream.
    lane.stream = std::move(stream);
  } catch (const platform::AudioFileError&) {
    lane.stream.reset();
  }
}

void TrackPrefetcher::State::makeRoomForReader() {
  // Called before a lane opens one more file: closes the least recently used files of every lane
  // until that fits, those no lane is playing from first. A lane whose playing file is closed opens
  // it again on its next pass, at the place its timeline has reached.
  for (;;) {
    std::size_t open = 0;
    struct Candidate {
      Lane* lane = nullptr;
      std::size_t index = 0;
      bool playing = false;
      std::uint64_t lastUse = 0;
    } oldest;
    for (Lane& lane : lanes) {
      for (std::size_t i = 0; i < lane.files.size(); ++i) {
        ++open;
        const bool playing = lane.stream && lane.stream->reader == lane.files[i].reader;
        // Idle files go before playing ones, and lastUse decides only between files of the same
        // sort: an idle file last used at 9 is closed before a playing one last used at 3.
        const bool older = oldest.lane == nullptr || (oldest.playing && !playing) ||
                           (oldest.playing == playing && lane.files[i].lastUse < oldest.lastUse);
        if (older) oldest = {&lane, i, playing, lane.files[i].lastUse};
      }
    }
    // Stops strictly below the limit, which leaves space for the file about to be opened.
    if (open < maxOpenReaders || oldest.lane == nullptr) return;
    if (oldest.playing) {
      // The stream shares ownership of the reader, so erasing the list entry alone would leave the
      // file open. The index is cleared with it because produce() arms only when the index
      // differs.
      oldest.lane->stream.reset();
      oldest.lane->activeClipIndex.reset();
    }
    oldest.lane->files.erase(oldest.lane->files.begin() + static_cast<std::ptrdiff_t>(oldest.index));
  }
}

TrackPrefetcher::TrackPrefetcher(double outputRate, std::int64_t channels, std::int64_t chunkFrames,
                                 DelayedTaskQueue& queue, std::size_t maxOpenReaders)
    : state_(std::make_shared<State>(outputRate, channels, chunkFrames, queue, maxOpenReaders)), queue_(queue) {}

TrackPrefetcher::~TrackPrefetcher() { stop(); }

void TrackPrefetcher::configure(std::vector<Track> tracks, std::vector<std::shared_ptr<SampleRingBuffer>> rings,
                                FrameSource startFrame, Check ringsReleased, std::function<void()> rearm) {
  Command command{.kind = Command::Kind::configure,
                  .tracks = std::move(tracks),
                  .rings = std::move(rings),
                  .startFrame = std::move(startFrame),
                  .ringsReleased = std::move(ringsReleased),
                  .rearm = std::move(rearm)};
  queue_.post(std::chrono::nanoseconds{0},
              [state = state_, command = std::move(command)]() mutable { state->enqueue(std::move(command)); });
}

void TrackPrefetcher::seek(std::int64_t frame, Check ringsReleased, std::function<void()> rearm) {
  Command command{.kind = Command::Kind::seek,
                  .frame = frame,
                  .ringsReleased = std::move(ringsReleased),
                  .rearm = std::move(rearm)};
  queue_.post(std::chrono::nanoseconds{0},
              [state = state_, command = std::move(command)]() mutable { state->enqueue(std::move(command)); });
}

// The task captures the state rather than the prefetcher, so it can run after the destructor has
// returned. A command still waiting is dropped together with its rearm, and passes or polls
// already queued find nothing to do.
void TrackPrefetcher::stop() {
  queue_.post(std::chrono::nanoseconds{0}, [state = state_] {
    state->running = false;
    state->waiting.reset();
    state->pendingRearm = nullptr;
    ++state->chain;
  });
}

}  // namespace orvin::editor
