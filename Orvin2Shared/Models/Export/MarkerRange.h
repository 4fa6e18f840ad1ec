// MarkerRange: the stretch of a session a print covers when the print is limited by markers rather
// than by start and stop times: from one MarkerEndpoint to another.
//
// A field of a print, so it is stored with the saved prints and favourites, sent with export jobs
// to the helper, edited in the print editor and resolved by the export run against the session's
// markers. The record does not check that the start lies before the end; the print editor and the
// export run judge the order (TimeStringOrder).
//
// A plain value: copy, compare and hash it on any thread.
#pragma once

#include <cstddef>
#include <functional>

#include "Orvin2Shared/Models/Export/MarkerEndpoint.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct MarkerRange {
  MarkerEndpoint start;
  MarkerEndpoint end;

  // Writes "start" then "end", each a marker endpoint; the older keys are never written.
  platform::Value encode() const;
  // Reads {"start":…,"end":…} when both keys are present. Otherwise (a lone "start" is dropped)
  // reads the older form, which kept two markers as "startNumber", "startName", "endNumber" and
  // "endName", each defaulting to 0 or the empty text; the older form never yields the session's
  // start or end, so {} reads as marker 0 to marker 0, both unnamed. Fails for a value that is not
  // a dictionary, a present "start" or "end" that is no valid endpoint, and an older key of the
  // wrong kind.
  static MarkerRange decode(const platform::Decoder& decoder);

  friend bool operator==(const MarkerRange&, const MarkerRange&) = default;
};

}  // namespace orvin2

template <>
struct std::hash<orvin2::MarkerRange> {
  std::size_t operator()(const orvin2::MarkerRange& range) const;
};
