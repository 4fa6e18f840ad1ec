// SessionTimelineBounds: where the open session starts and ends, for an export that renders up to
// the end of the session.
//
// Pro Tools states both in the header of its session-info text ("SESSION START TIMECODE:",
// "SESSION END TIMECODE:"), but the end is not always there; it is then the end of the last clip
// of the session arrangement, written as minutes:seconds.milliseconds. The bounce steps' reader of
// the session timeline obtains the text and the arrangement from Pro Tools and hands them in; the
// two fields may therefore be in different time formats, and the consumer interprets each.
//
// Pure functions of their arguments and a plain value; call from any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "VardaProToolsKit/Models/SessionTrackImport.h"

namespace orvin2 {

// Why a session's bounds could not be found. what() and localizedDescription() are the user text.
class SessionTimelineBoundsError : public std::runtime_error {
 public:
  enum class Kind {
    noSessionStart,  // the report has no session start
    noSessionEnd,    // neither an end in the report nor a clip that ends after 0 s
  };

  static constexpr std::string_view kNoSessionStartText = "Couldn’t read this session’s start from Pro Tools.";
  static constexpr std::string_view kNoSessionEndText =
      "This session has nothing on the timeline, so it has no end to render up to.";

  static SessionTimelineBoundsError noSessionStart() { return SessionTimelineBoundsError(Kind::noSessionStart); }
  static SessionTimelineBoundsError noSessionEnd() { return SessionTimelineBoundsError(Kind::noSessionEnd); }

  Kind kind() const noexcept { return kind_; }
  std::string localizedDescription() const { return what(); }

  friend bool operator==(const SessionTimelineBoundsError& a, const SessionTimelineBoundsError& b) noexcept {
    return a.kind_ == b.kind_;
  }

 private:
  explicit SessionTimelineBoundsError(Kind kind);

  Kind kind_;
};

struct SessionTimelineBounds {
  // The session start exactly as the report's start header gives it (for example a timecode).
  std::string start;
  // The report's end header value when present, otherwise the last clip's end as
  // minutes:seconds.milliseconds.
  std::string end;

  friend bool operator==(const SessionTimelineBounds&, const SessionTimelineBounds&) = default;

  // The bounds from Pro Tools' session-info text and the session arrangement. Throws
  // SessionTimelineBoundsError::noSessionStart when the report has no start (the end is then not
  // looked at), and noSessionEnd when it has no end and no clip ends after 0 s.
  static SessionTimelineBounds resolve(std::string_view report,
                                       const std::vector<varda::protools::SessionTrackImport>& arrangement);

  // The latest clip end (start plus duration, a missing duration counting as 0) in seconds, when
  // there is a clip and that end is after 0 s.
  static std::optional<double> lastClipEnd(const std::vector<varda::protools::SessionTrackImport>& arrangement);

  // Seconds as "M:SS.mmm", rounded to the nearest millisecond (halves away from zero); negative and
  // not-a-number values count as 0, minutes have no upper bound ("60:00.000" for an hour).
  static std::string minSecsString(double seconds);

 private:
  // The value of the first header line named `name` (compared in normalised form), trimmed of
  // spaces and tabs; nothing when no line is so named or that first line's value is empty.
  static std::optional<std::string> headerValue(std::string_view name, std::string_view report);
  // A header name's comparison form: upper-cased, keeping only letters and numbers.
  static std::string normalizedKey(std::string_view name);
};

}  // namespace orvin2

template <>
struct std::hash<orvin2::SessionTimelineBoundsError> {
  std::size_t operator()(const orvin2::SessionTimelineBoundsError& error) const noexcept {
    return std::hash<int>{}(static_cast<int>(error.kind()));
  }
};
