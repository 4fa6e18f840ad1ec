// Fuzz target for the plug-in's task argument parsers: arbitrary argument buffers handed to each
// drop-task family's parser through a real recording task.
//
// Input: one byte choosing the family, then argument records, each a key selector byte (0-6: the
// seven argument keys; anything else: the next four bytes are the key), a 16-bit little-endian
// length and that many bytes (cut short at the end of the input).
//
// A parse either succeeds with a value that keeps the parser's promises or fails with one bounded,
// valid UTF-8 message; it never crashes, reads out of bounds or leaks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "VardaAAXPanelKit/Shim/AAXPanelTaskArguments.h"
#include "VardaAAXPanelKit/Shim/SDK/AAX_CRecordingTask.h"

namespace {

using namespace varda::panelkit::AAXPanelTask;

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckError(const std::string& error) {
  Require(!error.empty());
  Require(error.size() <= kMaxMessageBytes);
  Require(IsValidUTF8(error));
  Require(error.find('\0') == std::string::npos);
}

void CheckText(const std::string& text) {
  Require(!text.empty());
  Require(IsValidUTF8(text));
  Require(text.find('\0') == std::string::npos);
}

template <class Request>
bool Settled(const Parsed<Request>& parsed) {
  if (!parsed.ok) CheckError(parsed.error);
  return parsed.ok;
}

std::uint32_t EditModeArgument(const std::map<AAX_CTypeID, std::vector<std::uint8_t>>& arguments) {
  const std::vector<std::uint8_t>& bytes = arguments.at(kHostEditModeKey);
  return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
         std::uint32_t(bytes[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const AAX_CTypeID kKeys[] = {kTrackCountKey, kTrackIDsKey,  kStemFormatsKey,  kHostEditModeKey,
                                      kTimeSamplesKey, kDragDataKey, kFileDirectoryKey};
  static const std::uint32_t kFamilies[] = {AAXPANEL_TASK_DROP_TO_TRACK, AAXPANEL_TASK_DROP_TO_TIMELINE,
                                            AAXPANEL_TASK_DROP_TO_HOST, AAXPANEL_TASK_DROP_TO_FILE};
  const std::uint32_t family = kFamilies[data[0] % 4];
  std::map<AAX_CTypeID, std::vector<std::uint8_t>> arguments;
  std::size_t at = 1;
  while (at < size) {
    const std::uint8_t selector = data[at++];
    AAX_CTypeID key = 0;
    if (selector < 7) {
      key = kKeys[selector];
    } else {
      for (int i = 0; i < 4 && at < size; ++i) key = (key << 8) | data[at++];
    }
    std::size_t length = 0;
    if (at < size) length = data[at++];
    if (at < size) length |= std::size_t(data[at++]) << 8;
    if (length > size - at) length = size - at;
    arguments[key].assign(data + at, data + at + length);
    at += length;
  }

  const AAX_CRecordingTask task(family, 1, arguments);
  switch (family) {
    case AAXPANEL_TASK_DROP_TO_TRACK: {
      const auto parsed = ParseDropToTrack(task);
      if (!Settled(parsed)) break;
      Require(!parsed.value.tracks.empty() && parsed.value.tracks.size() <= std::size_t(kMaxTracks));
      for (const TrackTarget& track : parsed.value.tracks) {
        CheckText(track.identifier);
        Require(IsSupportedStemFormatRawValue(track.stemFormat));
      }
      Require(parsed.value.hostEditMode.RawValue() == EditModeArgument(arguments));
      CheckText(parsed.value.dragData);
      break;
    }
    case AAXPANEL_TASK_DROP_TO_TIMELINE: {
      const auto parsed = ParseDropToTimeline(task);
      if (!Settled(parsed)) break;
      Require(parsed.value.hostEditMode.base <= 4);
      Require(parsed.value.hostEditMode.RawValue() == EditModeArgument(arguments));
      CheckText(parsed.value.dragData);
      break;
    }
    case AAXPANEL_TASK_DROP_TO_HOST: {
      const auto parsed = ParseDropToHost(task);
      if (!Settled(parsed)) break;
      Require(parsed.value.hostEditMode.RawValue() == EditModeArgument(arguments));
      CheckText(parsed.value.dragData);
      break;
    }
    default: {
      const auto parsed = ParseDropToFile(task);
      if (!Settled(parsed)) break;
      if (parsed.value.hasDirectory) {
        CheckText(parsed.value.directory);
        Require(parsed.value.directory.front() == '/');
      }
      CheckText(parsed.value.dragData);
      break;
    }
  }
  return 0;
}
