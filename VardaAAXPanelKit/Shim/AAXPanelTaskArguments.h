// AAXPanelTaskArguments: the codec between a host drop task and the plug-in's task agent. It reads a
// task's arguments, checks every byte of them and turns them into one request per task family; it
// checks a handler's result and writes it back to the host task as result buffers; and it holds the
// text rules the task side shares: strict UTF-8, messages bounded to 512 bytes on a character
// boundary, the printable form of four-character codes.
//
// Nothing here keeps state or takes a lock; every function reports failure as false (or a non-zero
// result) plus one bounded message and never throws, except for running out of memory. Arguments
// come from the host and are treated as untrusted: sizes are checked before data is read, every
// argument is bounded to 1 MiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "VardaAAXPanelKit/AAXPanelBoundary/AAXPanelBoundary.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_Tasks.h"

namespace varda::panelkit::AAXPanelTask {

enum class Family : std::uint32_t {
  DropToFile = AAXPANEL_TASK_DROP_TO_FILE,
  DropToHost = AAXPANEL_TASK_DROP_TO_HOST,
  DropToTimeline = AAXPANEL_TASK_DROP_TO_TIMELINE,
  DropToTrack = AAXPANEL_TASK_DROP_TO_TRACK,
};

// Argument keys of host drop tasks (values little-endian).
inline constexpr AAX_CTypeID kTrackCountKey = AAX_FourCharCode("t__#");
inline constexpr AAX_CTypeID kTrackIDsKey = AAX_FourCharCode("t_id");
inline constexpr AAX_CTypeID kStemFormatsKey = AAX_FourCharCode("t_sf");
inline constexpr AAX_CTypeID kHostEditModeKey = AAX_FourCharCode("h_em");
inline constexpr AAX_CTypeID kTimeSamplesKey = AAX_FourCharCode("samp");
inline constexpr AAX_CTypeID kDragDataKey = AAX_FourCharCode("tdat");
inline constexpr AAX_CTypeID kFileDirectoryKey = AAX_FourCharCode("fpat");
// Result keys written to the host.
inline constexpr AAX_CTypeID kFileCountResultKey = AAX_FourCharCode("f__#");
inline constexpr AAX_CTypeID kFilePathsResultKey = AAX_FourCharCode("fpat");
inline constexpr AAX_CTypeID kSemitonesResultKey = AAX_FourCharCode("tsem");

inline constexpr std::size_t kMaxArgumentBytes = AAXPANEL_TASK_MAX_ARGUMENT_BYTES;
inline constexpr std::size_t kMaxMessageBytes = AAXPANEL_TASK_MAX_MESSAGE_BYTES;
inline constexpr std::int32_t kMaxTracks = AAXPANEL_TASK_MAX_TRACKS;
inline constexpr std::size_t kMaxFiles = AAXPANEL_TASK_MAX_FILES;

// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF. NUL bytes are
// characters. A null pointer is valid only with length 0.
bool IsValidUTF8(const void* bytes, std::size_t length);
bool IsValidUTF8(std::string_view text);
// A stem format below 0x04000000 whose channel count (the low 16 bits) is 1 to 512.
bool IsSupportedStemFormatRawValue(std::uint32_t rawValue);
// `message` without NUL bytes, cut to at most 512 bytes where a character starts.
std::string BoundedMessage(std::string_view message);
// The four bytes of `code` from the top down, each outside 0x20-0x7E shown as "?".
std::string Describe(std::uint32_t code);

bool FamilyFromTypeID(std::uint32_t type, Family* family);
// "DropToTrack", "DropToTimeline", "DropToHost", "DropToFile", or "unknown".
std::string_view FamilyName(Family family);
std::string_view FamilyName(std::uint32_t type);

enum class UnknownModifierPolicy { preserve = 0, reject = 1 };

// The host's edit mode word decoded: base in bits 0-15 (0 unknown, 1 slip, 2 shuffle, 3 spot,
// 4 grid), override bit 16, relative bit 17, snap-to-grid bit 18; the other upper bits are kept
// in place in unknownModifierBits (the upper half with its three known bits cleared).
struct HostEditMode {
  std::uint16_t base = 0;
  bool isOverride = false;
  bool isRelative = false;
  bool snapsToGrid = false;
  std::uint16_t unknownModifierBits = 0;

  std::uint32_t RawValue() const;
  friend bool operator==(const HostEditMode&, const HostEditMode&) = default;
};

bool DecodeHostEditMode(std::uint32_t raw, UnknownModifierPolicy policy, HostEditMode* mode, std::string* error);

struct TrackTarget {
  std::string identifier;
  std::uint32_t stemFormat = 0;
  friend bool operator==(const TrackTarget&, const TrackTarget&) = default;
};

struct DropToTrackRequest {
  std::vector<TrackTarget> tracks;
  HostEditMode hostEditMode;
  std::int64_t timeSamples = 0;
  std::string dragData;
};

struct DropToTimelineRequest {
  HostEditMode hostEditMode;
  std::int64_t timeSamples = 0;
  std::string dragData;
};

struct DropToHostRequest {
  HostEditMode hostEditMode;
  std::string dragData;
};

struct DropToFileRequest {
  bool hasDirectory = false;
  std::string directory;
  std::string dragData;
};

template <class Request>
struct Parsed {
  bool ok = false;
  Request value;
  std::string error;
};

struct RawArgument {
  bool present = false;
  std::vector<std::uint8_t> bytes;
};

enum class Presence { required = 0, optional = 1 };

// One argument of `task`: checked type, size (against the bound and `expectedSize` when not 0) and
// data, copied into `argument`. An absent optional argument succeeds as not present.
bool ReadArgument(const AAX_ITask& task, AAX_CTypeID key, Presence presence, std::size_t expectedSize,
                  RawArgument* argument, std::string* error);
// One NUL-terminated, non-empty UTF-8 text without an embedded NUL, without its final NUL.
bool ReadCString(const AAX_ITask& task, AAX_CTypeID key, Presence presence, bool* present, std::string* text,
                 std::string* error);

Parsed<DropToTrackRequest> ParseDropToTrack(const AAX_ITask& task);
Parsed<DropToTimelineRequest> ParseDropToTimeline(const AAX_ITask& task);
Parsed<DropToHostRequest> ParseDropToHost(const AAX_ITask& task);
Parsed<DropToFileRequest> ParseDropToFile(const AAX_ITask& task);

// How a task ended, in the agent's own terms.
struct TaskResult {
  std::uint32_t outcome = AAXPANEL_TASK_OUTCOME_FAILED;
  std::vector<std::string> files;
  bool hasTransposeSemitones = false;
  std::vector<float> semitones;
  std::int32_t code = AAXPANEL_TASK_FAILURE_INTERNAL_FAILURE;
  std::string message;

  static TaskResult Completed(std::vector<std::string> files);
  static TaskResult Failure(std::int32_t code, std::string_view message);
  static TaskResult Cancelled();
};

// Whether a completed result may go to the host for `family` (other outcomes always may).
bool ValidateResult(const TaskResult& result, Family family, std::string* error);
// Writes a validated completed result: f__# always, fpat with at least one file, tsem for a drop to
// file with transpose values. The first refusal ends the write with the host's result.
AAX_Result WriteResult(AAX_ITask& task, Family family, const TaskResult& result, std::string* error);

}  // namespace varda::panelkit::AAXPanelTask
