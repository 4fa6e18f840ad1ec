/*
 * Places windows of a source on the timeline and cuts them. The edge trims shift startTime,
 * sourceStart and duration together so that the remaining material keeps its timeline position.
 * The silence trims look for sounding stretches in source time, turn the silent part into a
 * distance, and leave the actual cut and its limits to trimmedStart() and trimmedEnd(). split()
 * and segments() construct new clips instead, and all results share the one decoded model.
 */
#include "OrvinEditorEngine/Models/TrackClip.h"

#include <algorithm>

#include "OrvinEditorEngine/Models/SilenceDetector.h"
#include "OrvinEditorEngine/Models/TrackModel.h"
#include "OrvinEditorEngine/Models/ValueHash.h"

namespace orvin::editor {

namespace {

// Edits that shorten a clip never leave less than this much of it.
constexpr double kSilenceTrimMinDuration = 0.05;

double modelDuration(const std::shared_ptr<const TrackModel>& model) { return model ? model->duration() : 0; }

// The first channel's sounding stretches of the whole source, or nothing without peak data.
std::optional<std::vector<SilenceDetector::Segment>> sourceSegments(const TrackClip& clip,
                                                                    std::optional<float> threshold, double minSilence,
                                                                    double minSegment) {
  // An absent result means there is nothing to analyse, while an empty list means the source was
  // analysed and is silent; segments() answers the two differently.
  if (!clip.model || clip.model->pyramids().empty()) return std::nullopt;
  return SilenceDetector::segments(*clip.model->pyramids().front(), clip.model->sampleRate(), threshold, minSilence,
                                   minSegment);
}

}  // namespace

TrackClip::TrackClip(platform::Uuid id, std::string name, double startTime, std::filesystem::path sourceURL,
                     std::shared_ptr<const TrackModel> model, double sourceStart, std::optional<double> duration)
    : id(id),
      name(std::move(name)),
      startTime(startTime),
      sourceStart(sourceStart),
      sourceURL(std::move(sourceURL)),
      model(std::move(model)) {
  if (duration) {
    this->duration = *duration;
  } else {
    // Reads this->model because the parameter was moved from above. A 10 s source entered at 4 s
    // leaves 6 s; entered at 12 s, the negative rest becomes 0.
    const double rest = modelDuration(this->model) - sourceStart;
    this->duration = rest >= 0 ? rest : 0;
  }
}

TrackClip TrackClip::movedTo(double newStartTime) const {
  TrackClip moved = *this;
  moved.startTime = newStartTime;
  return moved;
}

TrackClip TrackClip::trimmedStart(double time, double minDuration) const {
  // The timeline time at which the source's first moment would fall; going further left would need
  // material from before the source begins. With startTime 10, sourceStart 2 and duration 5, a
  // drag to 6 stops at 8, delta is -2, and the clip becomes sourceStart 0 and duration 7, still
  // ending at 15.
  const double lower = startTime - sourceStart;
  const double upper = endTime() - minDuration;
  double newStart = time <= lower ? lower : time;
  // Applied after the lower limit, so the minimum duration wins when the two conflict.
  if (upper < newStart) newStart = upper;
  const double delta = newStart - startTime;
  TrackClip trimmed = *this;
  trimmed.startTime = newStart;
  trimmed.sourceStart = sourceStart + delta;
  trimmed.duration = duration - delta;
  return trimmed;
}

TrackClip TrackClip::trimmedEnd(double time, double minDuration) const {
  const double lower = startTime + minDuration;
  // The timeline time at which the source runs out: startTime 10 and sourceStart 2 in a 9 s source
  // give 17.
  const double upper = startTime + (modelDuration(model) - sourceStart);
  double newEnd = time <= lower ? lower : time;
  if (upper < newEnd) newEnd = upper;
  TrackClip trimmed = *this;
  trimmed.duration = newEnd - startTime;
  return trimmed;
}

std::optional<std::pair<TrackClip, TrackClip>> TrackClip::split(double time) const {
  // Cuts on either edge are refused, as they would leave an empty half. The negated test also
  // turns away NaN.
  if (!(time > startTime && time < endTime())) return std::nullopt;
  const double offset = time - startTime;
  TrackClip left(platform::Uuid::random(), name, startTime, sourceURL, model, sourceStart, offset);
  // The right half enters the source where the left one stops. Cutting startTime 10, sourceStart
  // 2, duration 5 at 12 gives source 2 to 4 on the left and 4 to 7 on the right.
  TrackClip right(platform::Uuid::random(), name, time, sourceURL, model, sourceStart + offset, duration - offset);
  return std::pair{std::move(left), std::move(right)};
}

TrackClip TrackClip::trimmedLeadingSilence(std::optional<float> threshold, double minSilence, double minSegment) const {
  const auto found = sourceSegments(*this, threshold, minSilence, minSegment);
  if (!found) return *this;
  const double windowEnd = sourceStart + duration;
  // Stretches are in source time, so they are tested against the clip's window on the source.
  // Taking the first overlap as the earliest sound relies on the list being in time order.
  const auto first = std::find_if(found->begin(), found->end(), [&](const SilenceDetector::Segment& segment) {
    return segment.end > sourceStart && segment.start < windowEnd;
  });
  // A window with no sound in it is left whole, not cut down to the minimum.
  if (first == found->end()) return *this;
  // A stretch that began before the window counts from the window's edge, giving a lead of 0 and
  // no cut. With sourceStart 2 and sound from 3.5, the lead is 1.5 and the left edge moves right
  // by that much.
  const double lead = std::max(first->start, sourceStart) - sourceStart;
  if (!(lead > 0)) return *this;
  return trimmedStart(startTime + lead, kSilenceTrimMinDuration);
}

TrackClip TrackClip::trimmedTrailingSilence(std::optional<float> threshold, double minSilence,
                                            double minSegment) const {
  const auto found = sourceSegments(*this, threshold, minSilence, minSegment);
  if (!found) return *this;
  const double windowEnd = sourceStart + duration;
  // Searches from the back, so the first match is the last stretch that overlaps the window.
  const auto last = std::find_if(found->rbegin(), found->rend(), [&](const SilenceDetector::Segment& segment) {
    return segment.start < windowEnd && segment.end > sourceStart;
  });
  if (last == found->rend()) return *this;
  // Sound running past the window is capped at its end, which makes the tail 0. For a window of 2
  // to 7 whose last sound ends at 6.2, the tail is 0.8.
  const double tail = windowEnd - std::min(windowEnd, last->end);
  if (!(tail > 0)) return *this;
  return trimmedEnd(endTime() - tail, kSilenceTrimMinDuration);
}

std::vector<TrackClip> TrackClip::segments(std::optional<float> threshold, double minSilence, double minSegment) const {
  const auto found = sourceSegments(*this, threshold, minSilence, minSegment);
  if (!found) return {*this};
  std::vector<TrackClip> pieces;
  pieces.reserve(found->size());
  for (const SilenceDetector::Segment& segment : *found) {
    // The stretch's start serves both as timeline offset and as source start: for a clip at 10, a
    // stretch from 3 to 4.5 becomes a clip at 13 with sourceStart 3 and duration 1.5. Without the
    // explicit duration, each piece would run on to the end of the source.
    pieces.emplace_back(platform::Uuid::random(), name, startTime + segment.start, sourceURL, model, segment.start,
                        segment.end - segment.start);
  }
  return pieces;
}

bool operator==(const TrackClip& a, const TrackClip& b) {
  // The model comes last because comparing it can mean walking peak data; a difference in any
  // earlier field ends the test first.
  return a.id == b.id && a.name == b.name && a.startTime == b.startTime && a.sourceStart == b.sourceStart &&
         a.duration == b.duration && a.sourceURL == b.sourceURL && sameModel(a.model, b.model);
}

}  // namespace orvin::editor

std::size_t std::hash<orvin::editor::TrackClip>::operator()(const orvin::editor::TrackClip& clip) const noexcept {
  using orvin::editor::valuehash::combine;
  using orvin::editor::valuehash::ofDouble;
  std::size_t seed = std::hash<platform::Uuid>{}(clip.id);
  combine(seed, std::hash<std::string>{}(clip.name));
  combine(seed, ofDouble(clip.startTime));
  combine(seed, ofDouble(clip.sourceStart));
  combine(seed, ofDouble(clip.duration));
  combine(seed, std::filesystem::hash_value(clip.sourceURL));
  // A missing model adds nothing to the seed. Clips with and without one are unequal anyway, so
  // equal clips still hash alike.
  if (clip.model) combine(seed, std::hash<orvin::editor::TrackModel>{}(*clip.model));
  return seed;
}
