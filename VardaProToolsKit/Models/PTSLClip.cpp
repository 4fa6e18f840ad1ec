/*
 * Converts one clip-list entry into a clip. Each position passes through seconds() separately, so
 * an unreadable one leaves the others intact, and duration() works from the converted source range
 * alone.
 */
#include "VardaProToolsKit/Models/PTSLClip.h"

#include <string_view>

#include "VardaProToolsKit/Models/PTSLReplyValue.h"

namespace varda::protools {
namespace {

// The seconds of one position object of a clip entry; absent unless it is a sample count and the
// rate is known.
std::optional<double> seconds(const platform::Value* position, double sampleRate) {
  // The negated comparison also refuses a NaN rate, which `sampleRate <= 0` would let through.
  if (!(sampleRate > 0) || position == nullptr) return std::nullopt;
  const platform::Dictionary* object = position->dictionaryIf();
  if (object == nullptr) return std::nullopt;
  const auto samples = PTSLReplyValue::int64(object->find("position"));
  if (!samples) return std::nullopt;
  const platform::Value* timeType = object->find("time_type");
  const std::string* unit = timeType != nullptr ? timeType->stringIf() : nullptr;
  // A case-sensitive substring match, so a prefixed spelling of the unit is accepted too.
  if (unit == nullptr || unit->find("Samples") == std::string::npos) return std::nullopt;
  // For example, 96000 samples at 48000 hertz give 2.0 seconds.
  return static_cast<double>(*samples) / sampleRate;
}

}  // namespace

PTSLClip PTSLClip::fromPtslEntry(const platform::Dictionary& entry, double sampleRate) {
  return PTSLClip{.fileID = PTSLReplyValue::text(entry.find("file_id")),
                  .name = PTSLReplyValue::text(entry.find("clip_full_name")),
                  .timelineStart = seconds(entry.find("start_point"), sampleRate),
                  .sourceStart = seconds(entry.find("src_start_point"), sampleRate),
                  .sourceEnd = seconds(entry.find("src_end_point"), sampleRate)};
}

std::optional<double> PTSLClip::duration() const {
  // An empty range has no duration: start and end both at 2.0 give no value, not 0.
  if (!sourceStart || !sourceEnd || !(*sourceEnd > *sourceStart)) return std::nullopt;
  return *sourceEnd - *sourceStart;
}

}  // namespace varda::protools
