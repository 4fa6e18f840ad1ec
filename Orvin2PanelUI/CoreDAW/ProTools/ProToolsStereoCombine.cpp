/*
 * Joins tracks that are the left and right halves of one stereo sound, paired by name, into single
 * lanes. collapse() changes only the track list, keeping the left half under the pair's base name.
 * collapseMergingAudio() first plans merge jobs for each pair, runs them on a bounded set of
 * threads, and then calls collapse() for just the pairs whose jobs all succeeded, before pointing
 * the lane's clips at the new files. Plans and results are keyed by base name, which works because
 * detectPairs() yields the same bases for the same list of names.
 */
#include "Orvin2PanelUI/CoreDAW/ProTools/ProToolsStereoCombine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <set>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Orvin2PanelUI/CoreDAW/ProTools/StereoMergeError.h"
#include "Orvin2PanelUI/CoreDAW/ProTools/StereoPairMerger.h"
#include "Orvin2Shared/Models/Import/TrackNameDedupe.h"
#include "Platform/Logging/Logger.h"

namespace orvin2 {
namespace {

using varda::protools::SessionClipImport;
using varda::protools::SessionTrackImport;
using Path = std::filesystem::path;

// The static is initialised once even when several merge workers log at the same time.
const platform::Logger& combineAudioLog() {
  static const platform::Logger logger("com.varda.Orvin2", "audio");
  return logger;
}

// The first track of each name.
std::unordered_map<std::string, const SessionTrackImport*> combineFirstTrackByName(
    const std::vector<SessionTrackImport>& tracks) {
  std::unordered_map<std::string, const SessionTrackImport*> byName;
  for (const SessionTrackImport& track : tracks) byName.emplace(track.name, &track);
  return byName;
}

// Where a clip of a left half is found again after the collapse: its file and its start.
struct LeftClipKey {
  Path file;
  std::optional<std::int64_t> startMs;

  friend auto operator<=>(const LeftClipKey&, const LeftClipKey&) = default;
};

// One accepted pair's merge plan: its jobs, and which job each clip of its halves plays.
struct PairPlan {
  StereoTrackPair pair;
  std::vector<ProToolsStereoCombine::MergeJob> jobs;
  // Left clip (file, start) to the index of its job in `jobs`.
  std::map<LeftClipKey, std::size_t> jobOfLeftClip;
  // Right clips no left clip stands against, each with the index of its job.
  std::vector<std::pair<SessionClipImport, std::size_t>> rightOnlyClips;
};

// Returns the index of an equal job or appends a new one. A left and right file that repeat
// together at 0 ms and 2000 ms thus share one job and are merged once.
std::size_t combineJobIndex(PairPlan& plan, std::optional<Path> left, std::optional<Path> right) {
  ProToolsStereoCombine::MergeJob job{.base = plan.pair.base, .left = std::move(left), .right = std::move(right)};
  const auto found = std::find(plan.jobs.begin(), plan.jobs.end(), job);
  if (found != plan.jobs.end()) return static_cast<std::size_t>(found - plan.jobs.begin());
  plan.jobs.push_back(std::move(job));
  return plan.jobs.size() - 1;
}

// Plans one pair; nothing when no left clip has a right clip on the same millisecond.
std::optional<PairPlan> combinePlanPair(const StereoTrackPair& pair, const SessionTrackImport& left,
                                        const SessionTrackImport& right) {
  std::unordered_map<std::int64_t, std::size_t> rightClipByMs;  // the first right clip of a millisecond
  for (std::size_t i = 0; i < right.clips.size(); ++i) {
    if (const auto ms = ProToolsStereoCombine::startMilliseconds(right.clips[i].startTime)) rightClipByMs.emplace(*ms, i);
  }
  PairPlan plan{.pair = pair, .jobs = {}, .jobOfLeftClip = {}, .rightOnlyClips = {}};
  std::unordered_set<std::size_t> alignedRightClips;
  for (const SessionClipImport& clip : left.clips) {
    const std::optional<std::int64_t> ms = ProToolsStereoCombine::startMilliseconds(clip.startTime);
    const auto aligned = ms ? rightClipByMs.find(*ms) : rightClipByMs.end();
    LeftClipKey key{.file = clip.fileURL, .startMs = ms};
    // A repeat of the same file on the same millisecond already has its job.
    if (plan.jobOfLeftClip.contains(key)) continue;
    std::optional<Path> rightFile;
    if (aligned != rightClipByMs.end()) {
      rightFile = right.clips[aligned->second].fileURL;
      // Recorded by index, so a second right clip on the same millisecond, which the lookup above
      // never finds, still counts as right-only.
      alignedRightClips.insert(aligned->second);
    }
    plan.jobOfLeftClip.emplace(std::move(key), combineJobIndex(plan, clip.fileURL, std::move(rightFile)));
  }
  // Tracks that share no clip start are not treated as halves of one sound, so the pair stays two
  // lanes.
  if (alignedRightClips.empty()) return std::nullopt;
  for (std::size_t i = 0; i < right.clips.size(); ++i) {
    if (alignedRightClips.contains(i)) continue;
    plan.rightOnlyClips.emplace_back(right.clips[i], combineJobIndex(plan, std::nullopt, right.clips[i].fileURL));
  }
  return plan;
}

std::filesystem::path combineDefaultMerge(const ProToolsStereoCombine::MergeJob& job) {
  if (job.left && job.right) {
    return StereoPairMerger::run(*job.left, *job.right, job.base, StereoPairMerger::MergeMode::interleave);
  }
  if (job.left) return StereoPairMerger::runOneSided(*job.left, StereoPairMerger::SideKind::left, job.base);
  // Reached only without a left file. value() throws when the right one is missing too, and the
  // worker then records the job as failed.
  return StereoPairMerger::runOneSided(job.right.value(), StereoPairMerger::SideKind::right, job.base);
}

// Must be called from inside a catch block: the bare `throw` rethrows the exception in flight so
// that it can be sorted by type, and with none in flight it would end the program.
StereoMergeError combineMergeError(const std::string& base) {
  const std::string prefix = "StereoPairMerger '" + base + "': ";
  try {
    throw;
  } catch (const StereoMergeError& error) {
    return error;
  } catch (const std::exception& error) {
    return StereoMergeError::automationFailed(prefix + error.what());
  } catch (...) {
    return StereoMergeError::automationFailed(prefix + "unknown error");
  }
}

// Runs job(0) ... job(count - 1), at most `width` at once, each started in order as soon as a
// running one ends. Returns when all have ended; `job` must not throw.
void combineRunBounded(std::size_t count, std::size_t width, const std::function<void(std::size_t)>& job) {
  // Declared before the workers, so it is destroyed after them; the threads use it until they are
  // joined.
  std::atomic<std::size_t> next{0};
  std::vector<std::jthread> workers;
  // A width of 0 still gives one worker, and a count of 0 gives none. With 5 jobs and a width of
  // 8, five threads start.
  const std::size_t workerCount = std::min(std::max<std::size_t>(width, 1), count);
  workers.reserve(workerCount);
  for (std::size_t w = 0; w < workerCount; ++w) {
    workers.emplace_back([&next, count, &job] {
      // fetch_add hands each index to exactly one worker. Each worker draws one index past the end
      // before it stops, so the counter finishes above `count`.
      for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) job(i);
    });
  }
}

// The lane's clips: each left clip playing the file of its job, and the right-only clips inserted
// at their times (before the first clip that starts later), the left clips' order kept.
std::vector<SessionClipImport> combineLaneClips(const std::vector<SessionClipImport>& clips, const PairPlan& plan,
                                                const std::vector<Path>& mergedOfJob, bool withRightOnly,
                                                std::map<Path, Path>& merged) {
  std::vector<SessionClipImport> lane;
  lane.reserve(clips.size() + plan.rightOnlyClips.size());
  for (const SessionClipImport& clip : clips) {
    SessionClipImport rewritten = clip;
    const LeftClipKey key{.file = clip.fileURL, .startMs = ProToolsStereoCombine::startMilliseconds(clip.startTime)};
    // A second track with the left half's name was not planned, so its clips may have no job;
    // those keep their own file.
    if (const auto job = plan.jobOfLeftClip.find(key); job != plan.jobOfLeftClip.end()) {
      rewritten.fileURL = mergedOfJob[job->second];
      // Maps the new file back to the source it stands for: the left file here, even for a merge
      // of both sides, and the right file for right-only clips below.
      merged[rewritten.fileURL] = clip.fileURL;
    }
    lane.push_back(std::move(rewritten));
  }
  if (!withRightOnly) return lane;
  for (const auto& [clip, job] : plan.rightOnlyClips) {
    SessionClipImport added = clip;
    added.fileURL = mergedOfJob[job];
    merged[added.fileURL] = clip.fileURL;
    // The strict comparison places an added clip after those with an equal start. With lane clips
    // at 0 s and 4 s, one at 2 s goes between them, and one at 4 s goes last.
    const auto later = std::find_if(lane.begin(), lane.end(),
                                    [&clip](const SessionClipImport& other) { return other.startTime > clip.startTime; });
    lane.insert(later, std::move(added));
  }
  return lane;
}

}  // namespace

std::optional<std::int64_t> ProToolsStereoCombine::startMilliseconds(double seconds) {
  // Far beyond any session (about 285,000 years), and well inside what an int64 holds.
  static constexpr double kLongestSessionMs = 9.0e15;
  const double ms = seconds * 1000.0;
  // Checked before rounding, since llround has no defined result for NaN or for values too large
  // for its type.
  if (!std::isfinite(ms) || std::fabs(ms) > kLongestSessionMs) return std::nullopt;
  // Rounds to the nearest millisecond, so alignment is equality of rounded values, not a
  // tolerance: 1.0004 s gives 1000 and 1.0006 s gives 1001, although they are only 0.2 ms apart.
  return static_cast<std::int64_t>(std::llround(ms));
}

std::size_t ProToolsStereoCombine::mergeConcurrencyWidth(std::size_t activeProcessors) {
  // Half the processors but at least two: 8 gives 4, while 1, or the 0 that hardware_concurrency()
  // may report, gives 2.
  return std::max<std::size_t>(2, activeProcessors / 2);
}

std::size_t ProToolsStereoCombine::mergeConcurrencyWidth() {
  static const std::size_t width = mergeConcurrencyWidth(std::thread::hardware_concurrency());
  return width;
}

std::vector<StereoTrackPair> ProToolsStereoCombine::detectPairs(const std::vector<std::string>& names) {
  std::map<std::string, std::size_t> leftByStem;
  std::map<std::string, std::size_t> rightByStem;
  for (std::size_t index = 0; index < names.size(); ++index) {
    std::optional<StereoPairMerger::SideSuffix> suffix = StereoPairMerger::sideSuffix(names[index]);
    // A name that is nothing but a suffix has no stem to pair by.
    if (!suffix || suffix->stem.empty()) continue;
    auto& bySide = suffix->side == StereoPairMerger::SideKind::left ? leftByStem : rightByStem;
    bySide.emplace(std::move(suffix->stem), index);  // the earliest name of a stem and side wins
  }
  struct Candidate {
    // The earlier position of the two halves, which decides the pair's place in the result.
    std::size_t anchor;
    std::size_t left;
    std::size_t right;
    std::string root;
  };
  std::vector<Candidate> candidates;
  for (const auto& [stem, left] : leftByStem) {
    if (const auto right = rightByStem.find(stem); right != rightByStem.end()) {
      candidates.push_back({std::min(left, right->second), left, right->second, stem});
    }
  }
  // The maps yield stems alphabetically; this restores track order. Halves at positions 2 and 0
  // have anchor 0 and come before halves at 1 and 3. Anchors are distinct, as a position belongs
  // to one stem and side, so an unstable sort is enough.
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.anchor < b.anchor; });
  // Starts with every track name, so that a base is chosen with the existing tracks in view.
  std::vector<std::string> taken = names;
  std::vector<StereoTrackPair> pairs;
  pairs.reserve(candidates.size());
  for (const Candidate& candidate : candidates) {
    std::string base = TrackNameDedupe::names({candidate.root}, taken).front();
    // Later pairs must see the bases already given out.
    taken.push_back(base);
    // hasClips is provisional here, as only names are known; collapse() replaces it with the real
    // answer.
    pairs.push_back(StereoTrackPair{
        .base = std::move(base), .left = names[candidate.left], .right = names[candidate.right], .hasClips = true});
  }
  return pairs;
}

ProToolsStereoCombine::Collapsed ProToolsStereoCombine::collapse(const std::vector<SessionTrackImport>& tracks,
                                                                 const PairPredicate& isEnabled) {
  const auto trackByName = combineFirstTrackByName(tracks);
  // Counts the clips of the first track with that name, or 0 for an unknown name.
  const auto clipCount = [&trackByName](const std::string& name) -> std::size_t {
    const auto track = trackByName.find(name);
    return track == trackByName.end() ? 0 : track->second->clips.size();
  };
  std::vector<std::string> names;
  names.reserve(tracks.size());
  for (const SessionTrackImport& track : tracks) names.push_back(track.name);
  Collapsed result;
  for (StereoTrackPair& pair : detectPairs(names)) {
    // The predicate sees the pair as detectPairs() built it, before hasClips is worked out.
    if (!isEnabled(pair)) continue;
    pair.hasClips = clipCount(pair.left) + clipCount(pair.right) > 0;
    result.pairs.push_back(std::move(pair));
  }
  if (result.pairs.empty()) return Collapsed{.tracks = tracks, .pairs = {}};
  std::unordered_map<std::string, std::string> baseOfLeft;
  std::unordered_set<std::string> rightNames;
  for (const StereoTrackPair& pair : result.pairs) {
    baseOfLeft.emplace(pair.left, pair.base);  // the first pair wins for a repeated left name
    rightNames.insert(pair.right);
  }
  for (const SessionTrackImport& track : tracks) {
    // Drops every track with a right half's name, repeated names included.
    if (rightNames.contains(track.name)) continue;
    SessionTrackImport kept = track;
    if (const auto base = baseOfLeft.find(track.name); base != baseOfLeft.end()) kept.name = base->second;
    result.tracks.push_back(std::move(kept));
  }
  return result;
}

// Undoes a collapse for one name: a base gives its left and right names in that order, and any
// other name gives itself.
std::vector<std::string> ProToolsStereoCombine::expand(std::string_view name,
                                                       const std::vector<StereoTrackPair>& pairs) {
  for (const StereoTrackPair& pair : pairs) {
    if (pair.base == name) return {pair.left, pair.right};
  }
  return {std::string(name)};
}

ProToolsStereoCombine::MergedCollapse ProToolsStereoCombine::collapseMergingAudio(
    const std::vector<SessionTrackImport>& tracks, const PairPredicate& isEnabled, const MergeOptions& options) {
  const MergedCollapse unchanged{.tracks = tracks, .pairs = {}, .merged = {}};
  std::vector<std::string> names;
  names.reserve(tracks.size());
  for (const SessionTrackImport& track : tracks) names.push_back(track.name);
  const auto trackByName = combineFirstTrackByName(tracks);

  // Plans in lane-name order, so jobs start in that order.
  std::map<std::string, PairPlan> plans;
  for (const StereoTrackPair& pair : detectPairs(names)) {
    if (!isEnabled(pair)) continue;
    const auto left = trackByName.find(pair.left);
    const auto right = trackByName.find(pair.right);
    if (left == trackByName.end() || right == trackByName.end()) continue;
    if (std::optional<PairPlan> plan = combinePlanPair(pair, *left->second, *right->second)) {
      plans.emplace(pair.base, std::move(*plan));
    }
  }
  if (plans.empty()) return unchanged;

  struct JobSlot {
    PairPlan* plan;
    std::size_t index;
  };
  // Jobs of all pairs go into one flat list, so the width limits the whole run and not each pair.
  std::vector<JobSlot> slots;
  for (auto& [base, plan] : plans) {
    for (std::size_t i = 0; i < plan.jobs.size(); ++i) slots.push_back({&plan, i});
  }
  // Whichever function is used runs on several threads at once and must allow that.
  const MergeFunction merge = options.merge ? options.merge : MergeFunction(combineDefaultMerge);
  // Sized in advance so that each worker writes only its own element; no lock is needed, and
  // reading starts after all workers are joined.
  std::vector<std::optional<Path>> results(slots.size());
  combineRunBounded(slots.size(), options.width != 0 ? options.width : mergeConcurrencyWidth(),
                    [&](std::size_t i) {
                      const MergeJob& job = slots[i].plan->jobs[slots[i].index];
                      // Nothing may escape into the worker thread, where an uncaught exception
                      // ends the program. An empty result marks the failure.
                      try {
                        results[i] = merge(job);
                      } catch (...) {
                        const StereoMergeError error = combineMergeError(job.base);
                        combineAudioLog().notice("stereoCombine: '{}' not interleaved ({}) — the pair stays two lanes",
                                                 job.base, error.description());
                      }
                    });

  // A pair collapses only when every one of its jobs wrote its file.
  std::map<std::string, std::vector<Path>> mergedByBase;
  std::set<std::string> failedBases;
  for (auto& [base, plan] : plans) mergedByBase[base].resize(plan.jobs.size());
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::string& base = slots[i].plan->pair.base;
    if (results[i]) {
      mergedByBase[base][slots[i].index] = *results[i];
    } else {
      failedBases.insert(base);
    }
  }
  // Erased only after the loop: doing it on the first failure would let operator[] recreate the
  // entry, with an empty vector, for a later job of the same pair.
  for (const std::string& base : failedBases) mergedByBase.erase(base);

  Collapsed collapsed = collapse(
      tracks, [&](const StereoTrackPair& pair) { return isEnabled(pair) && mergedByBase.contains(pair.base); });
  MergedCollapse result{.tracks = {}, .pairs = std::move(collapsed.pairs), .merged = {}};
  std::set<std::string> lanesGivenRightClips;
  for (SessionTrackImport& track : collapsed.tracks) {
    // A collapsed lane already bears its base name, so the track's name is the key.
    const auto mergedFiles = mergedByBase.find(track.name);
    if (mergedFiles != mergedByBase.end()) {
      // Only the lane's first track (the left half the pair was planned on) takes the right-only clips.
      const bool withRightOnly = lanesGivenRightClips.insert(track.name).second;
      // plans.at() finds its entry because the keys of mergedByBase were taken from `plans`.
      track.clips =
          combineLaneClips(track.clips, plans.at(track.name), mergedFiles->second, withRightOnly, result.merged);
    }
    result.tracks.push_back(std::move(track));
  }
  return result;
}

ProToolsStereoCombine::MergedCollapse ProToolsStereoCombine::collapseMergingAudio(
    const std::vector<SessionTrackImport>& tracks, const PairPredicate& isEnabled) {
  return collapseMergingAudio(tracks, isEnabled, MergeOptions{});
}

}  // namespace orvin2
