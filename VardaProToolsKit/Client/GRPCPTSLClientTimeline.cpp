// The timeline selection operations: reading the selection, and writing it so that Pro Tools'
// pre/post-roll lengths survive the write on hosts that would otherwise reset them.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Text/BlankTrimmed.h"
#include "VardaProToolsKit/Client/GRPCPTSLClient.h"
#include "VardaProToolsKit/Client/ReplyValueParsing.h"
#include "VardaProToolsKit/Messaging/Session/BodyGetTimelineSelection.h"
#include "VardaProToolsKit/Messaging/Session/BodySetTimelineSelection.h"
#include "VardaProToolsKit/Models/PTSLReplyValue.h"
#include "VardaProToolsKit/Models/PtslLog.h"

namespace varda::protools {

// Reads the timeline selection, and writes it in up to two ways. A write first goes out without
// roll fields; when the host needs them, the current roll lengths are measured, the selection is
// written with zero-length rolls, and the lengths are then put back by a second write in samples.
// The mutex-guarded hostWantsTimelineRolls_ remembers a host's refusal, so later writes skip the
// first attempt. This record carries one reply between those steps: its positions are texts in
// whatever unit the request named, and are turned into numbers only where lengths are computed.
struct GRPCPTSLClient::TimelineRecord {
  std::string marker;
  std::string start;
  std::string stop;
  BodySetTimelineSelection::Rolls rolls;
};

namespace {

// What Pro Tools says when a host that wants roll fields gets a selection body without them.
constexpr std::string_view kRollFieldsRefusal = "pre_roll_start_time";

// The note of a selection write after which the session's pre/post-roll stay at zero length.
std::string rollsResetNote(std::int64_t preRollLength, std::int64_t postRollLength) {
  return fmt::format(
      "Pro Tools reset the session's pre-roll and post-roll to zero when the timeline selection was set (they were "
      "{} and {} samples long); set them again in Pro Tools if you need them.",
      preRollLength, postRollLength);
}

std::string hostDescription(const HostVersion& version) {
  return version ? version->description() : std::string("unknown");
}

// The text under `key` with spaces and tabs trimmed from both ends; empty when the key is missing
// or holds anything but a text.
std::string trimmedText(const platform::Dictionary& reply, std::string_view key) {
  return std::string(platform::blankTrimmed(PTSLReplyValue::text(reply.find(key))));
}

// A missing key, or a value that is not a boolean (the text "true", for instance), counts as
// false.
bool isTrue(const platform::Dictionary& reply, std::string_view key) {
  const platform::Value* value = reply.find(key);
  const bool* flag = value != nullptr ? value->boolIf() : nullptr;
  return flag != nullptr && *flag;
}

// Adds without signed overflow, which would be undefined behaviour. A sum can overflow only when
// both operands have the same sign, so the sign of b alone tells which limit to return: the
// maximum plus 1 stays the maximum, the minimum plus -1 stays the minimum.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return sum;
}

}  // namespace

// Asks in time code and reports a bare insertion point as no selection. The empty tag selects the
// log wording that names no unit.
std::optional<TimelineRange> GRPCPTSLClient::getTimelineSelection(std::stop_token stop) {
  return readTimelineRange(PTSLTimelineLocationType::timeCode, false, {}, stop);
}

// Keeps an insertion point: equal in and out times come back as a range whose start equals its
// end.
std::optional<TimelineRange> GRPCPTSLClient::timelineSelection(PTSLTimelineLocationType type, std::stop_token stop) {
  return readTimelineRange(type, true, platform::rawValue(type), stop);
}

// An empty result stands for a body that is not an object, a missing or blank in or out time, or,
// unless keepingEmptyRange is set, two equal times. Only the first is logged. Failures of the
// request itself are not caught here and reach the caller as exceptions.
std::optional<TimelineRange> GRPCPTSLClient::readTimelineRange(PTSLTimelineLocationType unit, bool keepingEmptyRange,
                                                               std::string_view logTag, std::stop_token stop) {
  const PTSLResponse response = perform(
      PTSLCommand::getTimelineSelection, BodyGetTimelineSelection{.locationType = unit, .hostVersion = hostVersion()},
      stop);
  const platform::Value body = readReplyBody(response);
  const platform::Dictionary* reply = body.dictionaryIf();
  if (reply == nullptr) {
    if (logTag.empty()) {
      ptslLog().error("PTSL GetTimelineSelection: unreadable body: {}", bodyExcerpt(response.bodyJSON, 300));
    } else {
      ptslLog().error("PTSL GetTimelineSelection ({}): unreadable body: {}", logTag,
                      bodyExcerpt(response.bodyJSON, 300));
    }
    return std::nullopt;
  }
  std::string start = trimmedText(*reply, "in_time");
  std::string end = trimmedText(*reply, "out_time");
  if (start.empty() || end.empty()) return std::nullopt;
  // An insertion point has no extent: no selection, unless the caller asked for it as it is.
  if (start == end && !keepingEmptyRange) return std::nullopt;
  return TimelineRange{std::move(start), std::move(end)};
}

// Unlike readTimelineRange, this keeps a selection whose start equals its stop, because an
// insertion point can have rolls too. Only the in and out times are required; the other positions
// have fallbacks.
std::optional<GRPCPTSLClient::TimelineRecord> GRPCPTSLClient::timelineRecord(PTSLTimelineLocationType unit,
                                                                             std::stop_token stop) {
  const PTSLResponse response = perform(
      PTSLCommand::getTimelineSelection, BodyGetTimelineSelection{.locationType = unit, .hostVersion = hostVersion()},
      stop);
  const platform::Value body = readReplyBody(response);
  const platform::Dictionary* reply = body.dictionaryIf();
  if (reply == nullptr) return std::nullopt;
  TimelineRecord record;
  record.start = trimmedText(*reply, "in_time");
  record.stop = trimmedText(*reply, "out_time");
  if (record.start.empty() || record.stop.empty()) return std::nullopt;
  record.marker = trimmedText(*reply, "play_start_marker_time");
  if (record.marker.empty()) record.marker = record.start;
  record.rolls.preRollStart = trimmedText(*reply, "pre_roll_start_time");
  // Falling back to the selection's own edge makes a missing roll measure as zero: with start
  // 48000 and no pre-roll position, both ends are 48000. The post-roll does the same with the
  // stop.
  if (record.rolls.preRollStart.empty()) record.rolls.preRollStart = record.start;
  record.rolls.postRollStop = trimmedText(*reply, "post_roll_stop_time");
  if (record.rolls.postRollStop.empty()) record.rolls.postRollStop = record.stop;
  record.rolls.preRollEnabled = isTrue(*reply, "pre_roll_enabled");
  record.rolls.postRollEnabled = isTrue(*reply, "post_roll_enabled");
  return record;
}

// The play marker goes to the start of the selection, and no unit is stated for the positions.
PTSLNotes GRPCPTSLClient::setTimelineSelection(const std::string& start, const std::string& stop,
                                               std::stop_token stopToken) {
  return writeTimelineSelection(start, stop, start, std::nullopt, stopToken);
}

PTSLNotes GRPCPTSLClient::setTimelineSelection(const std::string& start, const std::string& stop,
                                               const std::string& marker, PTSLTimelineLocationType type,
                                               std::stop_token stopToken) {
  return writeTimelineSelection(start, stop, marker, type, stopToken);
}

bool GRPCPTSLClient::statesTimelineUnits() const { return PTSLVocabulary::hasTimelineLocationType(hostVersion()); }

PTSLNotes GRPCPTSLClient::writeTimelineSelection(const std::string& start, const std::string& stop,
                                                 const std::string& marker,
                                                 std::optional<PTSLTimelineLocationType> unit,
                                                 std::stop_token stopToken) {
  // False means the selection still has to be written, with roll fields this time. Any other
  // failure of the direct attempt leaves as an exception, so the second path never runs after it.
  if (writeTimelineSelectionDirectly(start, stop, marker, unit, stopToken)) return {};
  return writeTimelineSelectionWithRolls(start, stop, marker, unit, stopToken);
}

bool GRPCPTSLClient::writeTimelineSelectionDirectly(const std::string& start, const std::string& stop,
                                                    const std::string& marker,
                                                    std::optional<PTSLTimelineLocationType> unit,
                                                    std::stop_token stopToken) {
  HostVersion version;
  bool wantsRolls = false;
  {
    // Version and flag are copied together under one lock, which is released before the request so
    // that no other user of the mutex waits for Pro Tools to answer.
    std::lock_guard lock(mutex_);
    version = hostVersion_;
    wantsRolls = hostWantsTimelineRolls_;
  }
  if (PTSLVocabulary::requiresTimelineRolls(version) || wantsRolls) return false;
  try {
    perform(PTSLCommand::setTimelineSelection,
            BodySetTimelineSelection(start, stop, marker, unit, std::nullopt, version), stopToken);
    return true;
  } catch (const PTSLError& error) {
    // Only a commandFailed error whose message names pre_roll_start_time counts as a refusal of
    // the short body. Everything else, such as a rejected position, is rethrown, since adding
    // rolls would not cure it.
    if (error.kind() != PTSLError::Kind::commandFailed || error.message().find(kRollFieldsRefusal) == std::string::npos) {
      throw;
    }
  }
  ptslLog().notice("PTSL SetTimelineSelection: host {} refused the body without roll fields — sending them from now on",
                   hostDescription(version));
  std::lock_guard lock(mutex_);
  // Set only after a refusal was seen, so this costs one failed request; the next write goes
  // straight to the path with rolls.
  hostWantsTimelineRolls_ = true;
  return false;
}

// The measuring has to come before the write, because the write itself sets both rolls to zero
// length. Once that write succeeds the selection is in place, so lengths that cannot be restored
// are reported as a note, not as an exception.
PTSLNotes GRPCPTSLClient::writeTimelineSelectionWithRolls(const std::string& start, const std::string& stop,
                                                          const std::string& marker,
                                                          std::optional<PTSLTimelineLocationType> unit,
                                                          std::stop_token stopToken) {
  // Measure the pre/post-roll Pro Tools has now; an unreadable selection counts as none.
  std::int64_t preRollLength = 0;
  std::int64_t postRollLength = 0;
  bool preRollEnabled = false;
  bool postRollEnabled = false;
  try {
    // Samples are requested whatever unit the caller writes in, so that the positions are plain
    // integers that can be subtracted.
    if (const auto current = timelineRecord(PTSLTimelineLocationType::samples, stopToken)) {
      // The pre-roll runs from its start up to the selection start, the post-roll from the
      // selection stop to its end. A pre-roll start of 48000 with a selection start of 96000 gives
      // 48000. A distance that cannot be computed counts as 0.
      preRollLength = sampleDistance(current->rolls.preRollStart, current->start).value_or(0);
      postRollLength = sampleDistance(current->stop, current->rolls.postRollStop).value_or(0);
      preRollEnabled = current->rolls.preRollEnabled;
      postRollEnabled = current->rolls.postRollEnabled;
    }
  } catch (const platform::CancellationError&) {
    // Cancellation must end the call here; treated as an unreadable selection, it would let the
    // write below go ahead.
    throw;
  } catch (const std::exception&) {
    // Lengths 0 and both switches off: the write below then keeps nothing, which is all it can do.
  }

  // The new selection with zero-length rolls and the session's switches.
  perform(PTSLCommand::setTimelineSelection,
          BodySetTimelineSelection(start, stop, marker, unit,
                                   BodySetTimelineSelection::Rolls{.preRollStart = start,
                                                                   .postRollStop = stop,
                                                                   .preRollEnabled = preRollEnabled,
                                                                   .postRollEnabled = postRollEnabled},
                                   hostVersion()),
          stopToken);
  // With no length to put back, the work is done: the switches already went out with the write
  // above.
  if (preRollLength == 0 && postRollLength == 0) return {};

  const HostVersion version = hostVersion();
  if (!PTSLVocabulary::hasTimelineLocationType(version)) {
    // Such a host cannot be told that positions are samples, so the lengths cannot be put back.
    ptslLog().notice(
        "PTSL SetTimelineSelection: host {} cannot take samples on a write — pre/post-roll lengths ({}/{} samples) "
        "reset to zero",
        hostDescription(version), preRollLength, postRollLength);
    return {rollsResetNote(preRollLength, postRollLength)};
  }
  if (!restoreTimelineRolls(preRollLength, postRollLength, preRollEnabled, postRollEnabled, stopToken)) {
    return {rollsResetNote(preRollLength, postRollLength)};
  }
  return {};
}

// Reads the new selection back in samples, because the caller's start and stop may be in another
// unit and the roll positions are computed from them. Returns false on failure instead of
// throwing, so that the caller can add its note; only cancellation is passed on.
bool GRPCPTSLClient::restoreTimelineRolls(std::int64_t preRollLength, std::int64_t postRollLength,
                                          bool preRollEnabled, bool postRollEnabled, std::stop_token stopToken) {
  try {
    const auto written = timelineRecord(PTSLTimelineLocationType::samples, stopToken);
    const auto newStart = written ? PTSLReplyValue::parseInt64(written->start) : std::nullopt;
    const auto newStop = written ? PTSLReplyValue::parseInt64(written->stop) : std::nullopt;
    if (!newStart || !newStop) {
      ptslLog().error("PTSL SetTimelineSelection: selection unreadable after the write — pre/post-roll lengths not "
                      "restored");
      return false;
    }
    // A pre-roll cannot begin before sample 0: a new start of 24000 with a length of 48000 gives
    // -24000, which becomes 0, so the restored pre-roll is shorter than the old one.
    const std::int64_t preRollStart = std::max<std::int64_t>(0, saturatingAdd(*newStart, -preRollLength));
    // A new stop of 96000 with a length of 24000 gives 120000.
    const std::int64_t postRollStop = saturatingAdd(*newStop, postRollLength);
    // Start, stop and marker are sent back exactly as they were read, so that this second write
    // changes only the rolls. All positions in the body must be samples, to match the stated unit.
    perform(PTSLCommand::setTimelineSelection,
            BodySetTimelineSelection(written->start, written->stop, written->marker, PTSLTimelineLocationType::samples,
                                     BodySetTimelineSelection::Rolls{.preRollStart = std::to_string(preRollStart),
                                                                     .postRollStop = std::to_string(postRollStop),
                                                                     .preRollEnabled = preRollEnabled,
                                                                     .postRollEnabled = postRollEnabled},
                                     hostVersion()),
            stopToken);
    return true;
  } catch (const platform::CancellationError&) {
    // The selection has already been written by now, so a cancelled call can leave it in place
    // with zero-length rolls and no note.
    throw;
  } catch (const std::exception& error) {
    ptslLog().error("PTSL SetTimelineSelection: couldn't restore pre/post-roll lengths: {}", describeFailure(error));
    return false;
  }
}

}  // namespace varda::protools
