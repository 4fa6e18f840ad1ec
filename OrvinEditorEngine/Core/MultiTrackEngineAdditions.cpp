// Adding tracks: decoding each distinct file once on the engine's workers (no more at once than the
// decode gate allows), building tracks in placement order, naming them apart, and landing them in
// coalesced batches.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <set>

#include "OrvinEditorEngine/Core/AudioFileLoading.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/MultiTrackPlaying.h"
#include "OrvinEditorEngine/Core/TrackDecodeGate.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/Clock.h"
#include "Platform/Concurrency/TaskGroup.h"
#include "Platform/Text/CaseMapping.h"

namespace orvin::editor {

namespace {

// Names of undo entries, handed to beginAdditionUndo. The overload that takes clip placements goes
// through addTracks, so it gives "Add Tracks" even for one track; the single-file overload is the
// one that gives "Add Track".
constexpr const char* kAddTracksAction = "Add Tracks";
constexpr const char* kAddTrackAction = "Add Track";
// The single-file addition's silence analysis.
constexpr double kAddMinSilence = 0.5;
// Goes with kAddMinSilence into both segments() and trimmedLeadingSilence(), so splitting and
// trimming judge silence by the same limits.
constexpr double kAddMinSegment = 0.3;
// Coalescing: the first wait, each further wait while tracks keep arriving, and the time after
// which no further wait starts.
constexpr std::chrono::nanoseconds kFirstFlushWait{10'000'000};
// With prompt timers the checks fall 10, 50, 90 ms and so on after the flush begins. The check at
// 290 ms may still start a wait, so a steady stream of arrivals lands at about 330 ms at the
// latest.
constexpr std::chrono::nanoseconds kFurtherFlushWait{40'000'000};
// One nanosecond under 300 ms, because flushStep compares with <=: a check at exactly 300 ms
// flushes instead of waiting again.
constexpr std::chrono::nanoseconds kLastFlushWaitStart{299'999'999};

std::string noAudioReason(const std::filesystem::path& file) {
  return "The file \"" + file.filename().string() + "\" holds no audio.";
}

// Names are compared by this key and stored as typed, so "Kick" and "kick" clash while each track
// keeps its own spelling.
std::string trackNameKey(const std::string& text) { return platform::CaseMapping::lowercased(text); }

// (stem, next number): a name ending in " <number>" continues from that number; any other from 1.
std::pair<std::string, std::int64_t> numberedTrackNameParts(const std::string& name) {
  const auto space = name.rfind(' ');
  // A space at position 0 is no separator, since cutting there would leave an empty stem: " 5"
  // stays whole and is numbered from 1.
  if (space == std::string::npos || space == 0) return {name, 1};
  const std::string_view tail = std::string_view(name).substr(space + 1);
  if (tail.empty()) return {name, 1};
  // Digits with at most one sign in front, and nothing else.
  const bool hasSign = tail.front() == '+' || tail.front() == '-';
  // The sign is set aside only for the digit check. "Take +7" continues at 8 and "Take -3" at -2,
  // while "Take 3b" fails the check and is numbered from 1 as a whole.
  const std::string_view digits = tail.substr(hasSign ? 1 : 0);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return {name, 1};
  }
  // from_chars reads a minus sign but not a plus sign.
  const std::string_view numberText = tail.front() == '+' ? digits : tail;
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(numberText.data(), numberText.data() + numberText.size(), number);
  // A number too large for 64 bits ends here, and the whole name, digits included, becomes the
  // stem: it gets " 1" appended rather than a wrong number.
  if (error != std::errc{} || end != numberText.data() + numberText.size()) return {name, 1};
  // The largest value has no successor, and adding 1 to it would be signed overflow.
  if (number == std::numeric_limits<std::int64_t>::max()) return {name, 1};
  return {name.substr(0, space), number + 1};
}

}  // namespace

// The form in which files are compared and used as keys in this code, so each lookup must go
// through it as well. The work is on the text of the path: "/a/./b/../c.wav" becomes "/a/c.wav",
// but symbolic links are not resolved, so a link and its target count as two files.
std::filesystem::path standardizedFilePath(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  std::filesystem::path normal = absolute.lexically_normal();
  // "a/b/" and "a/b" name one file.
  if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) normal = normal.parent_path();
  return normal;
}

// State of one addTracks call, kept alive by the workers, posts and waiters that share it. Workers
// touch only `files`, which must not change once the first worker is spawned, and the atomic
// `nextFile`. The other members belong to the main thread and need no lock.
struct MultiTrackEngine::Addition {
  std::vector<TrackPlacement> placements;
  std::vector<std::filesystem::path> files;  // distinct, in first-use order
  // The next file a decode worker takes; the workers take files themselves, so a worker goes on
  // to the next file without waiting for a turn of the main loop.
  std::atomic<std::size_t> nextFile = 0;
  // Holds only files that decoded to audio. `finished` also takes the failed and the skipped ones,
  // which is why readiness is judged by `finished` and clip building by `models`.
  std::map<std::filesystem::path, std::shared_ptr<const TrackModel>> models;
  std::set<std::filesystem::path> finished;
  // Placements before this index have been built or given up. It moves forward one at a time,
  // which keeps tracks in placement order whatever order the decodes finish in.
  std::size_t nextPlacement = 0;
  // Batches handed to the coalescing flush that have not landed yet.
  std::size_t landingBatches = 0;
  bool done = false;
  // The value of clearGeneration_ at the start. Once the two differ, the timeline has been
  // cleared, and the addition still runs to its end but publishes nothing.
  std::uint64_t generation = 0;
  std::stop_token cancel;
  std::vector<LoadFailure> failures;
  AdditionDone completion;
};

// The one coalescing wait in progress. It exists from the first append until the flush or the
// drop, and appends made meanwhile join it. `notedCount` is the size of pendingAppends_ at the
// last check, and `waiters` has one entry per appendCoalescing call.
struct MultiTrackEngine::PendingFlush {
  DelayedPost post;
  platform::Clock::TimePoint start{};
  std::size_t notedCount = 0;
  std::vector<std::function<void()>> waiters;
};

// ---- Naming and building ------------------------------------------------------------------------

std::string MultiTrackEngine::uniqueTrackName(const std::string& requested,
                                              const std::unordered_set<std::string>& unavailableNames) {
  if (!unavailableNames.contains(trackNameKey(requested))) return requested;
  // With "Kick" taken, the first candidate is "Kick 1"; with "Kick 2" taken, it is "Kick 3". The
  // loop then counts up to the first free name, so gaps below the starting number are not filled.
  auto [stem, number] = numberedTrackNameParts(requested);
  std::string candidate = stem + " " + std::to_string(number);
  while (unavailableNames.contains(trackNameKey(candidate))) {
    ++number;
    candidate = stem + " " + std::to_string(number);
  }
  return candidate;
}

// Expects clips in start order and walks them from last to first, so the later clip wins and the
// earlier one gives way. With A at 0 to 5 s and B at 3 to 4 s, A is cut to end at 3 and its part
// after B is not kept.
std::vector<TrackClip> MultiTrackEngine::resolvingOverlaps(const std::vector<TrackClip>& clips) {
  std::vector<TrackClip> survivors;
  double nextStart = std::numeric_limits<double>::infinity();
  for (auto it = clips.rbegin(); it != clips.rend(); ++it) {
    const TrackClip& clip = *it;
    const double start = clip.startTime;
    // Drops a clip that starts together with the one after it in the list, so the last of several
    // equal starts survives. The negated test also drops a start time that is NaN.
    if (!(start < nextStart)) continue;
    // A cut clip ends at the next start or at the end of its file's material, whichever comes
    // first. A clip at 2 s with source start 1 in a 4 s file has material up to 5 s; if the next
    // clip starts at 6, it gets 3 s, not 4.
    if (start + clip.duration > nextStart) {
      TrackClip cut = clip;
      const double modelDuration = clip.model ? clip.model->duration() : 0;
      // A source start beyond the file's end would give a negative length: such a clip is empty.
      cut.duration = std::max(0.0, std::min(start + modelDuration - clip.sourceStart, nextStart) - start);
      survivors.push_back(std::move(cut));
    } else {
      survivors.push_back(clip);
    }
    nextStart = start;
  }
  std::reverse(survivors.begin(), survivors.end());
  return survivors;
}

// Clips whose file gave no model are left out, and a track with none left is not made. The index 0
// and the name are provisional: flushPendingAppends sets the final index and makes the name unique
// when the track lands.
std::optional<Track> MultiTrackEngine::makeTrack(
    const TrackPlacement& placement,
    const std::map<std::filesystem::path, std::shared_ptr<const TrackModel>>& models) const {
  std::vector<ClipPlacement> sorted = placement.clips;
  // resolvingOverlaps relies on this order. The sort is stable, so of clips with the same start
  // the one placed last is the one that stays.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ClipPlacement& a, const ClipPlacement& b) { return a.startTime < b.startTime; });
  std::vector<TrackClip> clips;
  for (const ClipPlacement& c : sorted) {
    const auto found = models.find(standardizedFilePath(c.fileURL));
    if (found == models.end() || !found->second) continue;
    const auto& model = found->second;
    double duration = 0;
    if (c.duration) {
      duration = *c.duration;
    } else {
      // Without a given duration the clip runs to the end of its file. A source start of 12 s in a
      // 10 s file gives -2, which becomes an empty clip of length 0.
      const double rest = model->duration() - c.sourceStart;
      duration = std::isnan(rest) || rest < 0 ? 0 : rest;
    }
    // The clip keeps the path as the caller wrote it, not the standardized key, so later
    // comparisons must standardize it first, as relinkClips does.
    clips.emplace_back(c.id, c.name.value_or(c.fileURL.stem().string()), c.startTime, c.fileURL, model,
                       c.sourceStart, duration);
  }
  if (clips.empty()) return std::nullopt;
  return Track(platform::Uuid::random(), placement.name, resolvingOverlaps(clips), 0, placement.category,
               placement.name);
}

// ---- Additions ----------------------------------------------------------------------------------

void MultiTrackEngine::replaceSource(const std::filesystem::path& from, std::filesystem::path to,
                                     std::function<void(bool)> done) {
  std::weak_ptr<int> alive = alive_;
  // The worker may use `this` because the destructor joins the workers. The posted task can
  // outlive the engine, so it checks `alive` first. The generation is taken now, at the call, so
  // that a clear during the decode is noticed.
  workers_->spawn([this, alive, generation = clearGeneration_, from = standardizedFilePath(from), to = std::move(to),
                   done = std::move(done)](std::stop_token stop) {
    // The engine's teardown ends a wait for a permit; nobody is left to tell.
    decodeGate_->acquire(stop);
    std::shared_ptr<const TrackModel> model;
    try {
      model = loader_->loadTrack(to, baseBinSize_, stop);
    } catch (const platform::CancellationError&) {
      // The permit has to go back on every way out, or later decodes would have one slot fewer.
      // Nothing is posted here, so `done` is not called.
      decodeGate_->release();
      return;
    } catch (const std::exception&) {
      // The clips keep the file they have.
    }
    decodeGate_->release();
    mainLoop_.post([this, alive, generation, from, to, model = std::move(model), done] {
      if (alive.expired()) return;
      // A failed decode arrives as a null model and still reaches `done`, with false. The
      // generation is tested before relinkClips, so a replacement begun before a clear cannot
      // touch clips added after it.
      const bool replaced =
          model && model->frameCount() > 0 && generation == clearGeneration_ && relinkClips(from, to, model);
      if (done) done(replaced);
    });
  });
}

// `from` must already be standardized, since only the clips' own paths are standardized here. Path
// and model change together, so a clip never plays one file while naming another.
bool MultiTrackEngine::relinkClips(const std::filesystem::path& from, const std::filesystem::path& to,
                                   const std::shared_ptr<const TrackModel>& model) {
  const auto relink = [&](std::vector<Track>& tracks) {
    bool any = false;
    for (Track& track : tracks) {
      for (TrackClip& clip : track.clips) {
        if (standardizedFilePath(clip.sourceURL) != from) continue;
        clip.sourceURL = to;
        clip.model = model;
        any = true;
      }
    }
    return any;
  };
  // The edit is made on a copy, because tracks_ has to change through assignTracks for its
  // observer steps and the announcement to run.
  std::vector<Track> tracks = tracks_;
  if (!relink(tracks)) return false;
  for (auto& snapshot : undoStack_) relink(snapshot.tracks);
  for (auto& snapshot : redoStack_) relink(snapshot.tracks);
  if (pendingUndo_) relink(pendingUndo_->tracks);
  // Keeps this assignment out of the undo history. The previous setting is put back rather than
  // true, as setUndoEnabled may have turned undo off.
  const bool wasEnabled = std::exchange(isUndoEnabled_, false);
  assignTracks(std::move(tracks));
  isUndoEnabled_ = wasEnabled;
  handTracksToPlayer();
  return true;
}

void MultiTrackEngine::addTrack(std::string name, TrackCategory category, std::vector<ClipPlacement> clips,
                                AdditionDone done, std::stop_token cancel) {
  std::vector<TrackPlacement> placements;
  placements.push_back(TrackPlacement{std::move(name), std::move(category), std::move(clips)});
  addTracks(std::move(placements), std::move(done), std::move(cancel));
}

void MultiTrackEngine::addTracks(std::vector<TrackPlacement> placements, AdditionDone done, std::stop_token cancel) {
  // Returns before beginAdditionUndo, so no addition run is left open without a finishAddition to
  // end it.
  if (placements.empty()) {
    if (done) done(AdditionOutcome{});
    return;
  }
  beginAdditionUndo(kAddTracksAction);
  auto addition = std::make_shared<Addition>();
  addition->placements = std::move(placements);
  addition->generation = clearGeneration_;
  addition->cancel = std::move(cancel);
  addition->completion = std::move(done);
  std::set<std::filesystem::path> seen;
  for (const TrackPlacement& placement : addition->placements) {
    for (const ClipPlacement& clip : placement.clips) {
      std::filesystem::path file = standardizedFilePath(clip.fileURL);
      if (seen.insert(file).second) addition->files.push_back(std::move(file));
    }
  }
  // Starts one worker per file up to the decode width, so 10 files at width 3 get three workers,
  // which share the list until it is used up.
  const std::size_t first = std::min<std::size_t>(addition->files.size(), static_cast<std::size_t>(decodeBatchWidth_));
  for (std::size_t i = 0; i < first; ++i) startDecode(addition);
  // Placements without clips need no decode.
  if (addition->files.empty()) emitPlacements(addition);
}

// Spawns one worker, which takes files until none are left. Each file taken leads to one post to
// decodeFinished, also when it failed or was skipped, because emitPlacements waits for every file
// to be reported.
void MultiTrackEngine::startDecode(const std::shared_ptr<Addition>& addition) {
  std::weak_ptr<int> alive = alive_;
  workers_->spawn([this, alive, addition, cancel = addition->cancel](std::stop_token stop) {
    // The atomic increment gives each worker an index of its own, so no file is decoded twice
    // within an addition.
    for (std::size_t index = addition->nextFile++; index < addition->files.size(); index = addition->nextFile++) {
      const std::filesystem::path& file = addition->files[index];
      // The engine's teardown ends a wait for a permit; nobody is left to tell.
      decodeGate_->acquire(stop);
      std::shared_ptr<const TrackModel> model;
      std::optional<LoadFailure> failure;
      // A cancelled file is still posted, with neither model nor failure. Its placements are then
      // no longer blocked: they lose its clips, and the addition can finish.
      if (!cancel.stop_requested()) {
        try {
          model = loader_->loadTrack(file, baseBinSize_, stop);
          if (!model || model->frameCount() <= 0) {
            model.reset();
            failure = LoadFailure{file, noAudioReason(file)};
          }
        } catch (const platform::CancellationError&) {
          // The engine is going away: nobody is left to tell.
        } catch (const std::exception& error) {
          failure = LoadFailure{file, error.what()};
        }
      }
      decodeGate_->release();
      mainLoop_.post([this, alive, addition, file, model = std::move(model), failure = std::move(failure)] {
        if (alive.expired()) return;
        decodeFinished(addition, file, model, failure);
      });
      // Checked after the post and the release, so teardown lets the worker end after its current
      // file instead of taking another.
      if (stop.stop_requested()) return;
    }
  });
}

void MultiTrackEngine::decodeFinished(const std::shared_ptr<Addition>& addition, const std::filesystem::path& file,
                                      std::shared_ptr<const TrackModel> model, std::optional<LoadFailure> failure) {
  addition->finished.insert(file);
  if (failure) {
    addition->failures.push_back(*failure);
    // After a clear the failure still reaches the caller through the outcome, but it no longer
    // shows up as loadError on the emptied timeline.
    if (addition->generation == clearGeneration_) recordFailure(*failure);
  } else if (model) {
    addition->models[file] = std::move(model);
  }
  emitPlacements(addition);
}

void MultiTrackEngine::recordFailure(const LoadFailure& failure) {
  publish(loadError_, std::optional<LoadFailure>(failure), EngineProperty::loadError);
}

// Runs after each decode and again after each landed batch. It builds the placements that are
// ready, in order, and finishes the addition once nothing is left to wait for. If the second of
// three files is still decoding, the third track is held back even when its own file is done.
void MultiTrackEngine::emitPlacements(const std::shared_ptr<Addition>& addition) {
  if (addition->done) return;
  // Every placement ready in order goes into one batch, and the batch joins the flush that is
  // coalescing already, if there is one: the tracks decoded meanwhile land with the ones before
  // them, in one flush, rather than one flush each after the one before has landed.
  std::vector<Track> batch;
  bool blocked = false;
  while (addition->nextPlacement < addition->placements.size()) {
    const TrackPlacement& placement = addition->placements[addition->nextPlacement];
    blocked = std::any_of(placement.clips.begin(), placement.clips.end(), [&](const ClipPlacement& clip) {
      return !addition->finished.contains(standardizedFilePath(clip.fileURL));
    });
    if (blocked) break;
    std::optional<Track> track = makeTrack(placement, addition->models);
    // Moves on before the checks below, so a placement without a usable clip, or one from before a
    // clear, is used up rather than tried again.
    ++addition->nextPlacement;
    if (!track || addition->generation != clearGeneration_) continue;
    batch.push_back(std::move(*track));
  }
  if (!batch.empty()) {
    ++addition->landingBatches;
    appendCoalescing(std::move(batch), [this, addition] {
      --addition->landingBatches;
      emitPlacements(addition);
    });
    // The addition cannot finish on this pass. The waiter calls back here once the batch has
    // landed, and that later pass may finish it.
    return;
  }
  // The landing count keeps `done` from running while an earlier batch still waits in the flush,
  // even when all files are decoded.
  if (!blocked && addition->landingBatches == 0 && addition->finished.size() == addition->files.size()) {
    finishAddition(addition);
  }
}

void MultiTrackEngine::finishAddition(const std::shared_ptr<Addition>& addition) {
  addition->done = true;
  // The run ends before the completion is called, so an addition started from inside the callback
  // is not counted on top of this one.
  endAdditionUndo();
  if (addition->generation == clearGeneration_) {
    publish(loadFailures_, addition->failures, EngineProperty::loadFailures);
  }
  // Taking the callback out first means it can run only once, and what it captured is released
  // after the call.
  if (addition->completion) std::exchange(addition->completion, nullptr)(AdditionOutcome{addition->failures});
}

void MultiTrackEngine::addTrack(std::filesystem::path file, std::string name, double startTime, bool splitOnSilence,
                                bool trimLeadingSilence, TrackCategory category, AdditionDone done) {
  beginAdditionUndo(kAddTrackAction);
  const std::filesystem::path standardized = standardizedFilePath(file);
  const std::uint64_t generation = clearGeneration_;
  std::weak_ptr<int> alive = alive_;
  // Failure, clear and landing all end through here, which pairs each beginAdditionUndo with one
  // endAdditionUndo.
  auto finish = [this, generation](std::vector<LoadFailure> failures, const AdditionDone& completion) {
    endAdditionUndo();
    if (generation == clearGeneration_) publish(loadFailures_, failures, EngineProperty::loadFailures);
    if (completion) completion(AdditionOutcome{std::move(failures)});
  };
  // The main-loop half of the addition. Clips keep `file` as given, while decoding and failure
  // reports use the standardized path.
  auto landed = [this, generation, file, name, startTime, splitOnSilence, trimLeadingSilence, category, finish,
                 done = std::move(done)](std::shared_ptr<const TrackModel> model, std::optional<LoadFailure> failure) {
    if (failure) {
      if (generation == clearGeneration_) recordFailure(*failure);
      finish({*failure}, done);
      return;
    }
    const double duration = std::isnan(model->duration()) || model->duration() < 0 ? 0 : model->duration();
    TrackClip whole(platform::Uuid::random(), name, startTime, file, model, 0, duration);
    std::vector<TrackClip> clips;
    if (splitOnSilence) {
      clips = whole.segments(std::nullopt, kAddMinSilence, kAddMinSegment);
    } else if (trimLeadingSilence) {
      clips.push_back(whole.trimmedLeadingSilence(std::nullopt, kAddMinSilence, kAddMinSegment));
    } else {
      clips.push_back(std::move(whole));
    }
    // A clear during the decode drops the track. The caller still gets its completion, with no
    // failures.
    if (generation != clearGeneration_) {
      finish({}, done);
      return;
    }
    std::vector<Track> batch;
    batch.emplace_back(platform::Uuid::random(), name, std::move(clips), 0, category, name);
    appendCoalescing(std::move(batch), [finish, done] { finish({}, done); });
  };
  // Not cancelled with its caller: once asked for, the file is decoded.
  workers_->spawn([this, alive, standardized, landed = std::move(landed)](std::stop_token stop) mutable {
    decodeGate_->acquire(stop);
    std::shared_ptr<const TrackModel> model;
    std::optional<LoadFailure> failure;
    try {
      model = loader_->loadTrack(standardized, baseBinSize_, stop);
      if (!model || model->frameCount() <= 0) {
        model.reset();
        failure = LoadFailure{standardized, noAudioReason(standardized)};
      }
    } catch (const platform::CancellationError&) {
      // The engine is going away: nobody is left to tell.
    } catch (const std::exception& error) {
      failure = LoadFailure{standardized, error.what()};
    }
    decodeGate_->release();
    mainLoop_.post([alive, landed = std::move(landed), model = std::move(model), failure = std::move(failure)] {
      if (!alive.expired()) landed(model, failure);
    });
  });
}

// ---- Coalescing ---------------------------------------------------------------------------------

void MultiTrackEngine::appendCoalescing(std::vector<Track> tracks, std::function<void()> landed) {
  for (Track& track : tracks) pendingAppends_.push_back(std::move(track));
  // Only the first append schedules a flush. Its zero delay starts the clock on a later turn, so
  // all appends of the current turn are in the first count.
  if (!pendingFlush_) {
    pendingFlush_ = std::make_shared<PendingFlush>();
    // The flush notes the time and the count when it begins, on the next turn, as appends of this
    // turn have joined.
    pendingFlush_->post = mainLoop_.postDelayed(MainLoop::Duration::zero(), whileAlive([](MultiTrackEngine& engine) {
      PendingFlush& flush = *engine.pendingFlush_;
      flush.start = engine.clock_.now();
      flush.notedCount = engine.pendingAppends_.size();
      flush.post = engine.mainLoop_.postDelayed(kFirstFlushWait, engine.whileAlive([](MultiTrackEngine& e) { e.flushStep(); }));
    }));
  }
  pendingFlush_->waiters.push_back(std::move(landed));
}

void MultiTrackEngine::flushStep() {
  PendingFlush& flush = *pendingFlush_;
  const auto elapsed = clock_.now() - flush.start;
  // Waits again only if tracks arrived since the last check. If 1 track was noted and 4 are there
  // at 10 ms, it waits; if there are still 4 at 50 ms, it flushes.
  if (pendingAppends_.size() != flush.notedCount && elapsed <= kLastFlushWaitStart) {
    flush.notedCount = pendingAppends_.size();
    flush.post = mainLoop_.postDelayed(kFurtherFlushWait, whileAlive([](MultiTrackEngine& e) { e.flushStep(); }));
    return;
  }
  flushPendingAppends();
}

void MultiTrackEngine::flushPendingAppends() {
  // The batch, the waiters and the pending flush are taken out before anything else runs, so an
  // append made by a waiter starts a new flush instead of joining the one being finished.
  std::vector<Track> batch = std::exchange(pendingAppends_, {});
  std::vector<std::function<void()>> waiters = std::move(pendingFlush_->waiters);
  pendingFlush_.reset();
  if (!batch.empty()) {
    std::unordered_set<std::string> names;
    for (const Track& track : tracks_) names.insert(trackNameKey(track.name));
    const auto firstIndex = static_cast<std::int64_t>(tracks_.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
      batch[i].name = uniqueTrackName(batch[i].name, names);
      // Each name is reserved as soon as it is given, so two new tracks called "Kick" land as
      // "Kick" and "Kick 1".
      names.insert(trackNameKey(batch[i].name));
      batch[i].index = firstIndex + static_cast<std::int64_t>(i);
    }
    std::vector<Track> all = tracks_;
    for (Track& track : batch) all.push_back(std::move(track));
    // The landing is the additions' undo entry, never a part of what the user did meanwhile.
    const bool wasLanding = std::exchange(isLandingAdditions_, true);
    assignTracks(std::move(all));
    isLandingAdditions_ = wasLanding;
    // assignTracks does not tell the player, so the new tracks are handed over here, once per
    // batch rather than once per file.
    handTracksToPlayer();
    scheduleAutomaticTempoDetection();
  }
  // Waiters run last, so a completion they set off finds its tracks in the timeline and with the
  // player.
  for (auto& waiter : waiters) waiter();
}

void MultiTrackEngine::dropPendingFlush() {
  if (!pendingFlush_) return;
  // The post is cancelled before the flush is reset, because the posted steps use pendingFlush_
  // without a null check.
  pendingFlush_->post.cancel();
  // The waiters must still run: without them landingBatches would never return to zero, and the
  // additions would never finish or end their undo run.
  std::vector<std::function<void()>> waiters = std::move(pendingFlush_->waiters);
  pendingFlush_.reset();
  // The additions waiting for the dropped batch go on, on a later turn, and find themselves
  // cleared away.
  for (auto& waiter : waiters) mainLoop_.post(whileAlive([waiter = std::move(waiter)](MultiTrackEngine&) { waiter(); }));
}

}  // namespace orvin::editor
