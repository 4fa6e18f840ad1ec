// TrackPrefetcher: keeps one sample ring per playing track full of audio ready to mix, so that the
// mix player's render callback only ever copies samples out of rings.
//
// For each lane it walks the track's timeline at the output rate, reads the playing clip's source
// file, converts it to the output rate and channel count (interleaved), and writes it into the
// lane's ring; where no clip plays, and after the last clip, it writes silence. A missing or
// unreadable file, a failed read or a conversion that cannot be made plays as silence for that
// clip; the prefetcher never stops because of one. Each lane keeps at most four source files open,
// and all lanes together at most `maxOpenReaders` (kMaxOpenReaders: one per lane the mix player
// can have, well inside the process's descriptor limit): opening one more closes the least
// recently used anywhere, and a lane whose playing file was closed opens it again where it left
// off on its next pass. A configure() with no tracks closes every file.
//
// All its work runs on one DelayedTaskQueue (the player's prefetch thread): fill passes one chunk
// per lane each, 2 ms apart while some ring had room, backing off to 30 ms and then by 10 ms per
// idle pass up to 100 ms while every ring is full.
//
// A configure() or seek() resets rings, which is safe only once the render thread has stopped
// reading them: each carries a `ringsReleased` check, and its step waits (looking again every
// kReleasePoll) until that holds; the owner bounds that wait (the mix player stops an output that
// stops calling back, which releases the rings). One command waits at a time: a newer one replaces
// it (a seek after a waiting configure joins it: the configure's start frame is read when it
// applies), so only the newest command's rearm runs. After the step the lanes refill, and `rearm`
// runs on the queue once every lane holds a chunk or has reached the end of its content, so
// playback resumes without an underrun at its first cycle.
//
// Thread safety: the public members are called from the owner's (main) thread and only post work.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "OrvinEditorEngine/Core/SampleRingBuffer.h"
#include "OrvinEditorEngine/Models/Track.h"

namespace orvin::editor {

class DelayedTaskQueue;

class TrackPrefetcher {
 public:
  using Check = std::function<bool()>;
  using FrameSource = std::function<std::int64_t()>;

  static constexpr std::chrono::milliseconds kReleasePoll{1};
  static constexpr std::size_t kMaxOpenFiles = 4;
  static constexpr std::size_t kMaxOpenReaders = 512;

  // `queue` must outlive the prefetcher's work: the owner keeps it beyond the prefetcher.
  TrackPrefetcher(double outputRate, std::int64_t channels, std::int64_t chunkFrames, DelayedTaskQueue& queue,
                  std::size_t maxOpenReaders = kMaxOpenReaders);
  // stop().
  ~TrackPrefetcher();
  TrackPrefetcher(const TrackPrefetcher&) = delete;
  TrackPrefetcher& operator=(const TrackPrefetcher&) = delete;

  // Serves tracks[i] into rings[i] (the longer list's extra entries are ignored). Once
  // `ringsReleased` holds: a lane whose ring, track id and clips (sorted by start) are unchanged
  // and whose ring is still in step with `startFrame()` keeps its fill position and open files;
  // every other lane starts afresh at startFrame() with its ring emptied. Then filling runs.
  void configure(std::vector<Track> tracks, std::vector<std::shared_ptr<SampleRingBuffer>> rings,
                 FrameSource startFrame, Check ringsReleased, std::function<void()> rearm);
  // Once `ringsReleased` holds: empties every lane's ring and refills it from `frame`. Does not
  // restart a stopped prefetcher.
  void seek(std::int64_t frame, Check ringsReleased, std::function<void()> rearm);
  // Ends the fill passes and drops the steps not yet taken; the lanes remain until the next
  // configure().
  void stop();

  struct State;

 private:
  std::shared_ptr<State> state_;
  DelayedTaskQueue& queue_;
};

}  // namespace orvin::editor
