// ExportLocation: where an export puts its bounced files: the session's own bounce folder, or a
// folder the user chose instead.
//
// The `location` of the export settings; it travels with them inside export jobs and is kept in the
// panel's stored default export settings. The bounce step reads it through usesCustomDirectory. A
// plain value.
#pragma once

#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct ExportLocation {
  // Put the bounced files into the session's own bounce folder.
  bool isSessionFolder = true;
  // The path of the folder chosen instead, as the user gave it.
  std::string customDirectory;
  // Never stored or sent: every read sets it false, so a location that had it set is not equal to
  // itself after a round trip.
  bool goingToVezori = false;

  // Whether the files go to `customDirectory`, taken as a folder path as stored: only when
  // `isSessionFolder` is false and the path holds something other than white space and line breaks.
  // Otherwise they go to the session's bounce folder.
  bool usesCustomDirectory() const;

  // "isSessionFolder" (default true) and "customDirectory" (default empty) may be missing or null; a
  // value of the wrong kind fails. `goingToVezori` is always false.
  static ExportLocation decode(const platform::Decoder& decoder);
  // "isSessionFolder" then "customDirectory"; `goingToVezori` is not written.
  platform::Value encode() const;

  // All three fields; the directory under canonical equivalence.
  friend bool operator==(const ExportLocation& a, const ExportLocation& b);
};

}  // namespace orvin2
