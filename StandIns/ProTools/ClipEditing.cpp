/*
 * Cutting and pasting both work on copies and touch the session only once the outcome is certain.
 * Cut sorts the session's clips into the clipboard's pieces and the clips that stay, then swaps in
 * the latter; paste settles its targets and any refusal first, then appends the new clips. Between
 * the two, a clip's start is relative to the selection's start.
 */
#include "StandIns/ProTools/ClipEditing.h"

#include <algorithm>

#include "Platform/Uuid/Uuid.h"

namespace standin {
namespace {

constexpr std::string_view kStereo = "TF_Stereo";

// The part of `clip` within [from, to) on the timeline; the clip must overlap the range.
StandInClip trimmed(const StandInClip& clip, std::int64_t from, std::int64_t to) {
  StandInClip part = clip;
  const std::int64_t start = std::max(clip.start, from);
  const std::int64_t end = std::min(clip.start + clip.length(), to);
  // Moving the left edge moves the source by the same amount. A clip at 100 with length 50 and
  // sourceStart 10, trimmed to [120, 130), gets sourceStart 30, sourceEnd 40 and start 120.
  part.sourceStart = clip.sourceStart + (start - clip.start);
  part.sourceEnd = part.sourceStart + (end - start);
  part.start = start;
  return part;
}

}  // namespace

bool Clipboard::empty() const {
  return std::all_of(tracks.begin(), tracks.end(), [](const auto& t) { return t.clips.empty(); });
}

Clipboard ClipEditing::cut(SessionDocument& session) {
  const std::int64_t in = session.selection.in;
  const std::int64_t out = session.selection.out;
  Clipboard clipboard;
  if (out <= in) return clipboard;
  for (const auto& track : session.tracks) {
    if (track.selected) clipboard.tracks.push_back(ClipboardTrack{track.name, track.format, {}});
  }
  if (clipboard.tracks.empty()) return clipboard;

  std::vector<StandInClip> kept;
  for (const auto& clip : session.clips) {
    // A clip without a track belongs to nobody, even if a selected track has an empty name.
    const auto taker = std::find_if(clipboard.tracks.begin(), clipboard.tracks.end(),
                                    [&](const auto& t) { return !clip.track.empty() && t.source == clip.track; });
    const std::int64_t end = clip.start + clip.length();
    if (taker == clipboard.tracks.end() || end <= in || clip.start >= out) {
      kept.push_back(clip);
      continue;
    }
    StandInClip inside = trimmed(clip, in, out);
    inside.start -= in;
    taker->clips.push_back(std::move(inside));
    if (clip.start < in) kept.push_back(trimmed(clip, clip.start, in));
    if (end > out) {
      StandInClip after = trimmed(clip, out, end);
      // The part before the selection keeps the old id, so the part after it needs its own.
      after.id = platform::Uuid::random().text();
      kept.push_back(std::move(after));
    }
  }
  // Drops the entries of tracks that gave nothing, and leaves the session as it was because kept
  // is discarded.
  if (clipboard.empty()) return Clipboard{};
  session.clips = std::move(kept);
  return clipboard;
}

ClipEditing::PasteRefusal ClipEditing::paste(SessionDocument& session, const Clipboard& clipboard) {
  if (clipboard.empty()) return PasteRefusal::emptyClipboard;
  std::vector<const StandInTrack*> targets;
  for (const auto& track : session.tracks) {
    // These pointers stay valid because paste changes the session's clips, not its tracks.
    if (track.selected) targets.push_back(&track);
  }
  if (targets.empty()) return PasteRefusal::noTrackSelected;
  const bool splitOntoStereo = targets.size() == 1 && clipboard.tracks.size() == 2 && targets[0]->format == kStereo;
  if (!splitOntoStereo && clipboard.tracks.size() > targets.size()) return PasteRefusal::tooFewTracks;

  std::vector<StandInClip> pasted;
  for (std::size_t i = 0; i < clipboard.tracks.size(); ++i) {
    const StandInTrack& target = *targets[splitOntoStereo ? 0 : i];
    for (StandInClip clip : clipboard.tracks[i].clips) {
      clip.id = platform::Uuid::random().text();
      clip.track = target.name;
      clip.start += session.selection.in;
      clip.selected = true;
      if (splitOntoStereo) {
        clip.channel = static_cast<std::int32_t>(i + 1);
      } else if (target.format != kStereo || clipboard.tracks[i].format != kStereo) {
        // Only a stereo to stereo paste keeps the channel the clip was cut with.
        clip.channel = 0;
      }
      pasted.push_back(std::move(clip));
    }
  }
  for (auto& clip : session.clips) clip.selected = false;
  session.clips.insert(session.clips.end(), pasted.begin(), pasted.end());
  return PasteRefusal::none;
}

}  // namespace standin
