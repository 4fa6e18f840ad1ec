// PTSLMemoryLocation: one memory location (a marker or a stored selection) of the open session, as
// the scripting kit reads it from PTSL's memory-location list.
//
// The client's memory-location operation builds them from the reply entries; callers list markers
// and find them by number, which is the location's identity. Start and end stay texts in whatever
// form Pro Tools reports them; nothing converts them.
//
// A plain value: build it with designated initializers; compare and copy it on any thread.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Coding/Value.h"

namespace varda::protools {

struct PTSLMemoryLocation {
  std::int64_t number = 0;
  std::string name;
  std::string startTime;
  std::string endTime;
  // True for a marker, false for a selection or anything else.
  bool isMarker = false;
  std::string trackName;
  std::int64_t colorIndex = 0;

  // The identity of a location: its number. Two locations with the same number have the same id
  // whatever their other fields.
  std::int64_t id() const { return number; }

  // The location one entry of PTSL's memory-location list describes. "number" and "color_index"
  // read as an integer number, a fractional number truncated toward zero or a decimal integer text,
  // else 0; "name" and "track_name" as texts, else empty; "start_time" and "end_time" as texts or
  // numbers written in decimal, else empty; `isMarker` when "time_properties", read like the times,
  // contains "Marker" ("TP_Marker", "TProperties_Marker"). Never fails; unknown keys are ignored.
  static PTSLMemoryLocation fromPtslEntry(const platform::Dictionary& entry);

  friend bool operator==(const PTSLMemoryLocation&, const PTSLMemoryLocation&) = default;
};

}  // namespace varda::protools
