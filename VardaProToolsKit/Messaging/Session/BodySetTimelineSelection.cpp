/*
 * Stores a selection with its optional unit and rolls, and decides only at encoding time which
 * keys the host gets. Default rolls are filled in on a local copy, so encoding leaves the body as
 * the caller built it.
 */
#include "VardaProToolsKit/Messaging/Session/BodySetTimelineSelection.h"

#include <utility>

#include "Platform/Coding/Encoder.h"

namespace varda::protools {

// For a selection from "100" to "200", the pre-roll starts at "100" and the post-roll stops at
// "200", so neither reaches outside it.
BodySetTimelineSelection::Rolls BodySetTimelineSelection::Rolls::inert(std::string in, std::string out) {
  return Rolls{
      .preRollStart = std::move(in), .postRollStop = std::move(out), .preRollEnabled = false, .postRollEnabled = false};
}

BodySetTimelineSelection::BodySetTimelineSelection(std::string in_time, std::string out_time, std::string marker,
                                                   std::optional<PTSLTimelineLocationType> locationType,
                                                   std::optional<Rolls> rolls, HostVersion hostVersion)
    : play_start_marker_time(std::move(marker)),
      in_time(std::move(in_time)),
      out_time(std::move(out_time)),
      location_type(locationType),
      rolls(std::move(rolls)),
      hostVersion(hostVersion) {}

// Members are initialised in declaration order, and play_start_marker_time is declared before
// in_time. It therefore copies the parameter while the text is still there; with in_time declared
// first, the marker would copy a moved-from string.
BodySetTimelineSelection::BodySetTimelineSelection(std::string in_time, std::string out_time,
                                                   std::optional<Rolls> rolls, HostVersion hostVersion)
    : play_start_marker_time(in_time),
      in_time(std::move(in_time)),
      out_time(std::move(out_time)),
      rolls(std::move(rolls)),
      hostVersion(hostVersion) {}

platform::Value BodySetTimelineSelection::encode() const {
  platform::KeyedEncoder encoder;
  encoder.encode("play_start_marker_time", play_start_marker_time)
      .encode("in_time", in_time)
      .encode("out_time", out_time);
  // When the key is left out, the position texts are not converted, so the unit given here has no
  // effect on how they are written.
  if (PTSLVocabulary::hasTimelineLocationType(hostVersion)) encoder.encodeIfPresent("location_type", location_type);

  std::optional<Rolls> written = rolls;
  // The version is asked only when the caller gave no rolls, so given rolls are never replaced by
  // inert ones.
  if (!written && PTSLVocabulary::requiresTimelineRolls(hostVersion)) written = Rolls::inert(in_time, out_time);
  if (written) {
    encoder.encode("pre_roll_start_time", written->preRollStart)
        .encode("post_roll_stop_time", written->postRollStop)
        .encode("pre_roll_enabled", platform::Value(PTSLVocabulary::tripleBool(written->preRollEnabled, hostVersion)))
        .encode("post_roll_enabled",
                platform::Value(PTSLVocabulary::tripleBool(written->postRollEnabled, hostVersion)));
  }
  return std::move(encoder).value();
}

}  // namespace varda::protools
