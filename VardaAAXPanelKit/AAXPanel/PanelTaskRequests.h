// The four drop requests a panel's task handler answers, one per family, with the track target a
// track drop names. Each request checks its rules when it is made (PanelTaskRequestError) and again
// when it is decoded, so a request that exists obeys them. The kit carries the stem formats, the
// time position and the drag data without interpreting them. Plain values; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"
#include "VardaAAXPanelKit/AAXPanel/PanelHostEditMode.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTaskFamily.h"
#include "VardaAAXPanelKit/AAXPanel/PanelURL.h"

namespace varda::panelkit {

// One target track: the host's identifier and its stem format code, unchecked.
struct PanelTrackTarget {
  std::string identifier;
  std::uint32_t stemFormatRawValue = 0;

  static PanelTrackTarget decode(const platform::Decoder& decoder);
  platform::Value encode() const;
  friend bool operator==(const PanelTrackTarget&, const PanelTrackTarget&) = default;
};

class PanelDropToTrackRequest {
 public:
  static constexpr PanelTaskFamily family = PanelTaskFamily::dropToTrack;
  // At least one target; identifiers non-empty without NUL; drag data without NUL.
  PanelDropToTrackRequest(std::vector<PanelTrackTarget> tracks, PanelHostEditMode hostEditMode,
                          std::int64_t timeSamples, std::string dragData);

  const std::vector<PanelTrackTarget>& tracks() const { return tracks_; }
  const PanelHostEditMode& hostEditMode() const { return hostEditMode_; }
  std::int64_t timeSamples() const { return timeSamples_; }
  const std::string& dragData() const { return dragData_; }

  static PanelDropToTrackRequest decode(const platform::Decoder& decoder);
  platform::Value encode() const;
  friend bool operator==(const PanelDropToTrackRequest&, const PanelDropToTrackRequest&) = default;

 private:
  std::vector<PanelTrackTarget> tracks_;
  PanelHostEditMode hostEditMode_;
  std::int64_t timeSamples_;
  std::string dragData_;
};

class PanelDropToTimelineRequest {
 public:
  static constexpr PanelTaskFamily family = PanelTaskFamily::dropToTimeline;
  PanelDropToTimelineRequest(PanelHostEditMode hostEditMode, std::int64_t timeSamples, std::string dragData);

  const PanelHostEditMode& hostEditMode() const { return hostEditMode_; }
  std::int64_t timeSamples() const { return timeSamples_; }
  const std::string& dragData() const { return dragData_; }

  static PanelDropToTimelineRequest decode(const platform::Decoder& decoder);
  platform::Value encode() const;
  friend bool operator==(const PanelDropToTimelineRequest&, const PanelDropToTimelineRequest&) = default;

 private:
  PanelHostEditMode hostEditMode_;
  std::int64_t timeSamples_;
  std::string dragData_;
};

class PanelDropToHostRequest {
 public:
  static constexpr PanelTaskFamily family = PanelTaskFamily::dropToHost;
  PanelDropToHostRequest(PanelHostEditMode hostEditMode, std::string dragData);

  const PanelHostEditMode& hostEditMode() const { return hostEditMode_; }
  const std::string& dragData() const { return dragData_; }

  static PanelDropToHostRequest decode(const platform::Decoder& decoder);
  platform::Value encode() const;
  friend bool operator==(const PanelDropToHostRequest&, const PanelDropToHostRequest&) = default;

 private:
  PanelHostEditMode hostEditMode_;
  std::string dragData_;
};

class PanelDropToFileRequest {
 public:
  static constexpr PanelTaskFamily family = PanelTaskFamily::dropToFile;
  // A folder, when given, is a file URL whose path begins with "/" and holds no NUL.
  PanelDropToFileRequest(std::optional<PanelURL> directoryURL, std::string dragData);

  const std::optional<PanelURL>& directoryURL() const { return directoryURL_; }
  const std::string& dragData() const { return dragData_; }

  static PanelDropToFileRequest decode(const platform::Decoder& decoder);
  platform::Value encode() const;
  friend bool operator==(const PanelDropToFileRequest&, const PanelDropToFileRequest&) = default;

 private:
  std::optional<PanelURL> directoryURL_;
  std::string dragData_;
};

}  // namespace varda::panelkit
