/*
 * Builds a memory location from one reply entry, reading each field on its own through the
 * PTSLReplyValue functions.
 */
#include "VardaProToolsKit/Models/PTSLMemoryLocation.h"

#include "VardaProToolsKit/Models/PTSLReplyValue.h"

namespace varda::protools {

// The fallbacks leave no trace: a `number` of 0 can be a reported 0 or a missing or unreadable
// value.
PTSLMemoryLocation PTSLMemoryLocation::fromPtslEntry(const platform::Dictionary& entry) {
  return PTSLMemoryLocation{
      .number = PTSLReplyValue::int64(entry.find("number")).value_or(0),
      .name = PTSLReplyValue::text(entry.find("name")),
      .startTime = PTSLReplyValue::scalarText(entry.find("start_time")),
      .endTime = PTSLReplyValue::scalarText(entry.find("end_time")),
      .isMarker = PTSLReplyValue::scalarText(entry.find("time_properties")).find("Marker") != std::string::npos,
      .trackName = PTSLReplyValue::text(entry.find("track_name")),
      .colorIndex = PTSLReplyValue::int64(entry.find("color_index")).value_or(0)};
}

}  // namespace varda::protools
