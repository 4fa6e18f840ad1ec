/*
 * Duplicates the selected tracks, optionally with their clips, and leaves the copies selected in
 * place of the originals. Copies are prepared in full before the session is changed, so names are
 * checked against a set of pending ones as well as the session.
 */
#include "StandIns/ProTools/UI/TrackDuplication.h"

#include <algorithm>
#include <set>

#include "Platform/Uuid/Uuid.h"

namespace standin::ui {

std::string TrackDuplication::copyName(const SessionDocument& session, const std::string& name,
                                       const std::set<std::string>& pending) {
  // Takes the lowest free number: if "Bass.dup1" exists, the next copy of "Bass" is "Bass.dup2".
  for (std::int64_t n = 1;; ++n) {
    std::string candidate = name + ".dup" + std::to_string(n);
    if (!session.track(candidate) && !pending.contains(candidate)) return candidate;
  }
}

std::vector<std::string> TrackDuplication::duplicateSelected(SessionDocument& session, const Options& options) {
  if (options.count < 1) return {};
  std::vector<std::size_t> originals;
  for (std::size_t i = 0; i < session.tracks.size(); ++i) {
    if (session.tracks[i].selected) originals.push_back(i);
  }
  if (originals.empty()) return {};

  // The copies of each original, made (and named) in session order.
  std::vector<std::vector<StandInTrack>> copies(originals.size());
  std::vector<StandInClip> clips;
  std::set<std::string> pending;
  for (std::size_t o = 0; o < originals.size(); ++o) {
    const StandInTrack original = session.tracks[originals[o]];
    for (std::int64_t n = 0; n < options.count; ++n) {
      // Fields not set below, such as the parent, are kept from the original.
      StandInTrack copy = original;
      copy.id = platform::Uuid::random().text();
      copy.name = copyName(session, original.name, pending);
      pending.insert(copy.name);
      if (options.activePlaylist) {
        for (const auto& clip : session.clips) {
          if (clip.track != original.name) continue;
          StandInClip c = clip;
          c.id = platform::Uuid::random().text();
          c.track = copy.name;
          c.selected = false;
          // Collected apart, since growing session.clips inside this loop would invalidate its
          // iterators.
          clips.push_back(std::move(c));
        }
      }
      copies[o].push_back(std::move(copy));
    }
  }

  for (auto& t : session.tracks) t.selected = false;
  std::vector<std::string> names;
  // With A, B, C and both A and C selected, this branch gives A, B, C, A.dup1, C.dup1; the other
  // gives A, A.dup1, B, C, C.dup1.
  if (options.afterLastSelected) {
    std::vector<StandInTrack> all;
    for (auto& group : copies) std::move(group.begin(), group.end(), std::back_inserter(all));
    for (const auto& t : all) names.push_back(t.name);
    const auto at = session.tracks.begin() + static_cast<std::ptrdiff_t>(originals.back() + 1);
    session.tracks.insert(at, all.begin(), all.end());
  } else {
    // From the last original back, so that earlier positions stay valid.
    for (std::size_t o = originals.size(); o-- > 0;) {
      const auto at = session.tracks.begin() + static_cast<std::ptrdiff_t>(originals[o] + 1);
      session.tracks.insert(at, copies[o].begin(), copies[o].end());
    }
    // Gathered in a separate pass because the insertion ran backwards, while the returned names
    // follow session order.
    for (const auto& group : copies) {
      for (const auto& t : group) names.push_back(t.name);
    }
  }
  for (auto& t : session.tracks) {
    if (std::find(names.begin(), names.end(), t.name) != names.end()) t.selected = true;
  }
  session.clips.insert(session.clips.end(), clips.begin(), clips.end());
  return names;
}

}  // namespace standin::ui
