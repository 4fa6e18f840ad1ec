/*
 * Turns a host task's argument buffers into typed drop requests, and a handler's result back into
 * result buffers. The Parse functions share one path: ReadArgument copies a checked buffer out of
 * the task, ReadCString adds the text rules, and the little-endian and edit mode decoders produce
 * the fields; the first failure ends the parse with its message. On the way back, ValidateResult
 * has to accept a completed result before WriteResult sends it, because WriteResult repeats none
 * of those checks. Error texts pass through BoundedMessage before they are stored.
 */
#include "VardaAAXPanelKit/Shim/AAXPanelTaskArguments.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

namespace varda::panelkit::AAXPanelTask {

namespace {

std::string KeyText(AAX_CTypeID key) { return "argument '" + Describe(key) + "'"; }

// Deleter for the unique_ptr in ReadArgument: each early return there gives the buffer back
// through Release, not delete.
struct TaskArgumentBufferRelease {
  void operator()(AAX_IACFDataBuffer* buffer) const { buffer->Release(); }
};

// Assembles the value byte by byte, so neither the machine's byte order nor the alignment of the
// bytes matters. Bytes 02 01 00 00 give 0x02 + 0x0100 = 258. The work is done unsigned and cast at
// the end, which restores the sign. The caller must have checked that offset + sizeof(T) bytes
// exist.
template <class T>
T TaskArgumentLittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t offset = 0) {
  std::make_unsigned_t<T> value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    value |= static_cast<std::make_unsigned_t<T>>(bytes[offset + i]) << (8 * i);
  }
  return static_cast<T>(value);
}

// Leaves ok false and value default-constructed, so no half-read request travels with an error.
template <class T>
Parsed<T> Failed(std::string_view message) {
  Parsed<T> parsed;
  parsed.error = BoundedMessage(message);
  return parsed;
}

template <class T>
Parsed<T> Succeeded(T value) {
  Parsed<T> parsed;
  parsed.ok = true;
  parsed.value = std::move(value);
  return parsed;
}

// Returns false so that a check can fail with one return statement. A null error pointer drops the
// text but still fails.
bool SetError(std::string* error, std::string_view message) {
  if (error != nullptr) *error = BoundedMessage(message);
  return false;
}

// Unknown modifier bits are preserved here, so a host that sets a flag this code does not know
// still gets its drop, and the handler can see the bits.
bool ReadEditMode(const AAX_ITask& task, HostEditMode* mode, std::string* error) {
  RawArgument raw;
  if (!ReadArgument(task, kHostEditModeKey, Presence::required, 4, &raw, error)) return false;
  return DecodeHostEditMode(TaskArgumentLittleEndian<std::uint32_t>(raw.bytes), UnknownModifierPolicy::preserve, mode,
                            error);
}

// Only the size is checked; the position is signed, and a negative one passes through.
bool ReadTimeSamples(const AAX_ITask& task, std::int64_t* samples, std::string* error) {
  RawArgument raw;
  if (!ReadArgument(task, kTimeSamplesKey, Presence::required, 8, &raw, error)) return false;
  *samples = TaskArgumentLittleEndian<std::int64_t>(raw.bytes);
  return true;
}

// The presence flag can be dropped because a required text that reads successfully is always
// present.
bool ReadDragData(const AAX_ITask& task, std::string* dragData, std::string* error) {
  bool present = false;
  return ReadCString(task, kDragDataKey, Presence::required, &present, dragData, error);
}

// The track identifiers of t_id: `count` non-empty UTF-8 texts, each ended by one NUL.
bool SplitTrackIDs(const std::vector<std::uint8_t>& bytes, std::int32_t count, std::vector<std::string>* ids,
                   std::string* error) {
  const std::string key = KeyText(kTrackIDsKey);
  // With a NUL guaranteed at the end, the loop below closes the last identifier too and no
  // unterminated tail is left over.
  if (bytes.empty() || bytes.back() != 0) return SetError(error, key + " is not NUL-terminated");
  std::size_t start = 0;
  // Each NUL closes the entry that began at start. For "a", NUL, "bc", NUL with a count of 2, i =
  // 1 yields "a" and moves start to 2, then i = 4 yields "bc".
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != 0) continue;
    const std::size_t index = ids->size();
    if (i == start) return SetError(error, key + " entry " + std::to_string(index) + " is empty");
    if (!IsValidUTF8(bytes.data() + start, i - start)) {
      return SetError(error, key + " entry " + std::to_string(index) + " is not valid UTF-8");
    }
    // Tested before the append, so the list never grows past the count, which ParseDropToTrack has
    // already limited to 1 through kMaxTracks.
    if (ids->size() == static_cast<std::size_t>(count)) {
      return SetError(error, key + " holds more than " + std::to_string(count) + " strings");
    }
    ids->emplace_back(reinterpret_cast<const char*>(bytes.data() + start), i - start);
    start = i + 1;
  }
  if (ids->size() != static_cast<std::size_t>(count)) {
    return SetError(error, key + " holds " + std::to_string(ids->size()) + " strings for " + std::to_string(count) +
                               " tracks");
  }
  return true;
}

}  // namespace

bool IsValidUTF8(const void* data, std::size_t length) {
  if (data == nullptr) return length == 0;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t i = 0;
  while (i < length) {
    const std::uint8_t lead = bytes[i];
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t continuations = 0;
    std::uint32_t codePoint = 0;
    std::uint32_t minimum = 0;
    // Leads 0xC0 and 0xC1 could only start overlong forms of ASCII, and leads above 0xF4 only
    // values past U+10FFFF, so both fall through to the refusal.
    if (lead >= 0xC2 && lead <= 0xDF) {
      continuations = 1;
      codePoint = lead & 0x1F;
      minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      continuations = 2;
      codePoint = lead & 0x0F;
      minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      continuations = 3;
      codePoint = lead & 0x07;
      minimum = 0x10000;
    } else {
      return false;
    }
    // Must come before the continuation bytes are read, or a sequence cut off at the end would
    // read past the buffer. The subtraction cannot wrap because i < length.
    if (continuations > length - i - 1) return false;
    for (std::size_t k = 1; k <= continuations; ++k) {
      const std::uint8_t next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Catches what the byte patterns alone let through: E0 80 80 decodes to 0, below its minimum
    // of 0x800; ED A0 80 is the surrogate 0xD800; F4 90 80 80 is 0x110000.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return false;
    i += continuations + 1;
  }
  return true;
}

bool IsValidUTF8(std::string_view text) { return IsValidUTF8(text.data(), text.size()); }

// The upper half is bounded but not matched against known layouts: 0x00010002 passes with 2
// channels, while 0x00010000 fails with none.
bool IsSupportedStemFormatRawValue(std::uint32_t rawValue) {
  const std::uint32_t channels = rawValue & 0xFFFF;
  return rawValue < 0x04000000 && channels >= 1 && channels <= 512;
}

std::string BoundedMessage(std::string_view message) {
  std::string copy;
  copy.reserve(message.size());
  for (char c : message) {
    if (c != '\0') copy.push_back(c);
  }
  // NULs are already gone here, so only bytes that are kept count towards the limit.
  if (copy.size() <= kMaxMessageBytes) return copy;
  // Cut where the first dropped byte starts a character.
  std::size_t cut = kMaxMessageBytes;
  while (cut > 0 && (static_cast<std::uint8_t>(copy[cut]) & 0xC0) == 0x80) --cut;
  // If a three-byte character starts at offset 511, the byte at 512 is a continuation, so the cut
  // steps back to 511 and the whole character is dropped.
  copy.resize(cut);
  return copy;
}

std::string Describe(std::uint32_t code) {
  std::string text(4, '?');
  for (int i = 0; i < 4; ++i) {
    const auto byte = static_cast<std::uint8_t>(code >> (24 - 8 * i));
    if (byte >= 0x20 && byte <= 0x7E) text[static_cast<std::size_t>(i)] = static_cast<char>(byte);
  }
  return text;
}

// The switch keeps an unknown number from ever being cast to Family. A null family pointer is
// allowed and makes this a plain test.
bool FamilyFromTypeID(std::uint32_t type, Family* family) {
  switch (type) {
    case AAXPANEL_TASK_DROP_TO_TRACK:
    case AAXPANEL_TASK_DROP_TO_TIMELINE:
    case AAXPANEL_TASK_DROP_TO_HOST:
    case AAXPANEL_TASK_DROP_TO_FILE:
      if (family != nullptr) *family = static_cast<Family>(type);
      return true;
    default:
      return false;
  }
}

std::string_view FamilyName(Family family) { return FamilyName(static_cast<std::uint32_t>(family)); }

// Takes the raw number so that a type FamilyFromTypeID refuses can still be named. The views point
// at literals and never expire.
std::string_view FamilyName(std::uint32_t type) {
  switch (type) {
    case AAXPANEL_TASK_DROP_TO_TRACK:
      return "DropToTrack";
    case AAXPANEL_TASK_DROP_TO_TIMELINE:
      return "DropToTimeline";
    case AAXPANEL_TASK_DROP_TO_HOST:
      return "DropToHost";
    case AAXPANEL_TASK_DROP_TO_FILE:
      return "DropToFile";
    default:
      return "unknown";
  }
}

// Undoes DecodeHostEditMode under the preserve policy. 0x000A0002 decodes to base 2, relative,
// unknown bits 0x8, and comes back as 2 | 0x80000 | 0x20000 = 0x000A0002. After a reject decode
// the unknown bits are 0.
std::uint32_t HostEditMode::RawValue() const {
  const std::uint32_t upper = static_cast<std::uint32_t>(isOverride ? 1 : 0) | unknownModifierBits;
  return base | (upper << 16) | (static_cast<std::uint32_t>(isRelative ? 1 : 0) << 17) |
         (static_cast<std::uint32_t>(snapsToGrid ? 1 : 0) << 18);
}

bool DecodeHostEditMode(std::uint32_t raw, UnknownModifierPolicy policy, HostEditMode* mode, std::string* error) {
  const auto base = static_cast<std::uint16_t>(raw & 0xFFFF);
  if (base >= 5) {
    // The base has 16 bits, so at most four hex digits and the NUL go in here.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(base));
    return SetError(error, std::string("host_edit_mode names base 0x") + hex + ", which this build does not implement");
  }
  // The mask clears the override, relative and snap bits, which are the low three of the upper
  // half.
  const auto unknown = static_cast<std::uint16_t>((raw >> 16) & 0xFFF8);
  if (policy == UnknownModifierPolicy::reject && unknown != 0) {
    return SetError(error, "host_edit_mode carries modifier bits this build does not implement");
  }
  // Filled on the side and copied out last, so a refused word leaves the caller's mode untouched.
  HostEditMode decoded;
  decoded.base = base;
  decoded.isOverride = (raw >> 16) & 1;
  decoded.isRelative = (raw >> 17) & 1;
  decoded.snapsToGrid = (raw >> 18) & 1;
  decoded.unknownModifierBits = policy == UnknownModifierPolicy::preserve ? unknown : 0;
  if (mode != nullptr) *mode = decoded;
  return true;
}

// The argument is reset first, so a caller that reuses one RawArgument for several keys never sees
// bytes of the previous one after a failure or an absent key.
bool ReadArgument(const AAX_ITask& task, AAX_CTypeID key, Presence presence, std::size_t expectedSize,
                  RawArgument* argument, std::string* error) {
  *argument = RawArgument{};
  const std::string name = KeyText(key);
  std::unique_ptr<AAX_IACFDataBuffer, TaskArgumentBufferRelease> buffer(task.GetArgumentOfType(key));
  if (!buffer) {
    // Success does not mean there is data: for an optional key the caller has to look at present.
    if (presence == Presence::optional) return true;
    return SetError(error, name + " is missing");
  }
  AAX_CTypeID type = 0;
  if (buffer->Type(&type) != AAX_SUCCESS) return SetError(error, name + " would not report its type");
  if (type != key) return SetError(error, name + " arrived declaring type '" + Describe(type) + "'");
  std::int64_t size = 0;
  if (buffer->Size(&size) != AAX_SUCCESS) return SetError(error, name + " would not report its size");
  // The sign is ruled out first so that the unsigned casts in the next two checks keep the value.
  if (size < 0) return SetError(error, name + " declares a negative size");
  // Runs before anything is copied, so a declared size cannot force an allocation past the bound.
  if (static_cast<std::uint64_t>(size) > kMaxArgumentBytes) {
    return SetError(error, name + " declares " + std::to_string(size) + " bytes, past this build's bound");
  }
  // 0 stands for any length, so a caller that needs a non-empty argument has to check that itself,
  // as ReadCString does.
  if (expectedSize != 0 && static_cast<std::uint64_t>(size) != expectedSize) {
    return SetError(error, name + " is " + std::to_string(size) + " bytes, expected " + std::to_string(expectedSize));
  }
  const void* data = nullptr;
  if (buffer->Data(&data) != AAX_SUCCESS) return SetError(error, name + " would not report its data");
  // Zero bytes with a null pointer is accepted and becomes a present, empty argument.
  if (size > 0 && data == nullptr) {
    return SetError(error, name + " declares " + std::to_string(size) + " bytes but has no data");
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Copied because the buffer is released on return and its data pointer must not be used after
  // that.
  argument->bytes.assign(bytes, bytes + size);
  argument->present = true;
  return true;
}

bool ReadCString(const AAX_ITask& task, AAX_CTypeID key, Presence presence, bool* present, std::string* text,
                 std::string* error) {
  *present = false;
  text->clear();
  RawArgument raw;
  if (!ReadArgument(task, key, presence, 0, &raw, error)) return false;
  if (!raw.present) return true;
  const std::string name = KeyText(key);
  const std::vector<std::uint8_t>& bytes = raw.bytes;
  // The empty test has to come first, since back() on an empty vector is undefined.
  if (bytes.empty() || bytes.back() != 0) return SetError(error, name + " is not NUL-terminated");
  if (bytes.size() == 1) return SetError(error, name + " is empty");
  // Needed on its own because IsValidUTF8 accepts NUL as a character. The search leaves out the
  // final byte, which is the terminator.
  if (std::memchr(bytes.data(), 0, bytes.size() - 1) != nullptr) return SetError(error, name + " contains an embedded NUL");
  if (!IsValidUTF8(bytes.data(), bytes.size() - 1)) return SetError(error, name + " is not valid UTF-8");
  text->assign(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 1);
  *present = true;
  return true;
}

// The track count is read first because the other two track arguments are checked against it: with
// 2 tracks, t_id must hold two strings and t_sf exactly 8 bytes.
Parsed<DropToTrackRequest> ParseDropToTrack(const AAX_ITask& task) {
  std::string error;
  RawArgument raw;
  if (!ReadArgument(task, kTrackCountKey, Presence::required, 4, &raw, &error)) {
    return Failed<DropToTrackRequest>(error);
  }
  const auto count = TaskArgumentLittleEndian<std::int32_t>(raw.bytes);
  if (count < 1) {
    return Failed<DropToTrackRequest>("num_tracks is " + std::to_string(count) +
                                      "; a drop to track with no track is not a drop");
  }
  // Bounding the count here also keeps the size computed from it for t_sf small.
  if (count > kMaxTracks) {
    return Failed<DropToTrackRequest>("num_tracks is " + std::to_string(count) + ", past this build's bound");
  }
  std::vector<std::string> ids;
  if (!ReadArgument(task, kTrackIDsKey, Presence::required, 0, &raw, &error) ||
      !SplitTrackIDs(raw.bytes, count, &ids, &error)) {
    return Failed<DropToTrackRequest>(error);
  }
  if (!ReadArgument(task, kStemFormatsKey, Presence::required, 4 * static_cast<std::size_t>(count), &raw, &error)) {
    return Failed<DropToTrackRequest>(error);
  }
  DropToTrackRequest request;
  // SplitTrackIDs has made ids.size() equal to the count, so the offset 4 * i stays inside the
  // bytes just checked.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto stem = TaskArgumentLittleEndian<std::uint32_t>(raw.bytes, 4 * i);
    if (!IsSupportedStemFormatRawValue(stem)) {
      return Failed<DropToTrackRequest>(KeyText(kStemFormatsKey) + " entry " + std::to_string(i) +
                                        " is not a stem format");
    }
    // Identifier and stem format are paired by position. The identifier is moved out, so ids[i]
    // must not be read afterwards.
    request.tracks.push_back(TrackTarget{std::move(ids[i]), stem});
  }
  // The || chain stops at the first failure, so error holds that reader's message and the later
  // arguments are not fetched.
  if (!ReadEditMode(task, &request.hostEditMode, &error) || !ReadTimeSamples(task, &request.timeSamples, &error) ||
      !ReadDragData(task, &request.dragData, &error)) {
    return Failed<DropToTrackRequest>(error);
  }
  return Succeeded(std::move(request));
}

Parsed<DropToTimelineRequest> ParseDropToTimeline(const AAX_ITask& task) {
  std::string error;
  DropToTimelineRequest request;
  if (!ReadEditMode(task, &request.hostEditMode, &error) || !ReadTimeSamples(task, &request.timeSamples, &error) ||
      !ReadDragData(task, &request.dragData, &error)) {
    return Failed<DropToTimelineRequest>(error);
  }
  return Succeeded(std::move(request));
}

// No sample position is read for this family, so a task that lacks one is still accepted.
Parsed<DropToHostRequest> ParseDropToHost(const AAX_ITask& task) {
  std::string error;
  DropToHostRequest request;
  if (!ReadEditMode(task, &request.hostEditMode, &error) || !ReadDragData(task, &request.dragData, &error)) {
    return Failed<DropToHostRequest>(error);
  }
  return Succeeded(std::move(request));
}

Parsed<DropToFileRequest> ParseDropToFile(const AAX_ITask& task) {
  std::string error;
  DropToFileRequest request;
  if (!ReadCString(task, kFileDirectoryKey, Presence::optional, &request.hasDirectory, &request.directory, &error)) {
    return Failed<DropToFileRequest>(error);
  }
  // front() is valid here because ReadCString refuses empty text whenever it reports it as
  // present.
  if (request.hasDirectory && request.directory.front() != '/') {
    return Failed<DropToFileRequest>("file_directory is not an absolute path");
  }
  if (!ReadDragData(task, &request.dragData, &error)) {
    return Failed<DropToFileRequest>(error);
  }
  return Succeeded(std::move(request));
}

// The code field keeps its internal-failure default, so it means something only when the outcome
// is failed. Transpose values are not set here; the caller adds them to the returned result.
TaskResult TaskResult::Completed(std::vector<std::string> files) {
  TaskResult result;
  result.outcome = AAXPANEL_TASK_OUTCOME_COMPLETED;
  result.files = std::move(files);
  return result;
}

TaskResult TaskResult::Failure(std::int32_t code, std::string_view message) {
  TaskResult result;
  result.outcome = AAXPANEL_TASK_OUTCOME_FAILED;
  result.code = code;
  result.message = BoundedMessage(message);
  return result;
}

TaskResult TaskResult::Cancelled() {
  TaskResult result;
  result.outcome = AAXPANEL_TASK_OUTCOME_CANCELLED;
  return result;
}

// Results that failed or were cancelled pass without a look at their files.
bool ValidateResult(const TaskResult& result, Family family, std::string* error) {
  if (result.outcome != AAXPANEL_TASK_OUTCOME_COMPLETED) return true;
  if (result.files.size() > kMaxFiles) {
    return SetError(error, "the handler returned " + std::to_string(result.files.size()) +
                               " files, past this build's bound");
  }
  for (std::size_t i = 0; i < result.files.size(); ++i) {
    const std::string& file = result.files[i];
    // The NUL search is separate because a std::string can hold one and IsValidUTF8 allows it; in
    // WriteResult's packed list it would split one path into two.
    if (file.empty() || file.front() != '/' || file.find('\0') != std::string::npos || !IsValidUTF8(file)) {
      return SetError(error, "result file " + std::to_string(i) + " is not an absolute UTF-8 path");
    }
  }
  if (result.hasTransposeSemitones) {
    if (family != Family::DropToFile) {
      return SetError(error, std::string(FamilyName(family)) + " has no transpose_semitones result field");
    }
    // Values belong to files by position, so the two lists must have the same length.
    if (result.semitones.size() != result.files.size()) {
      return SetError(error, std::to_string(result.semitones.size()) + " semitone values for " +
                                 std::to_string(result.files.size()) + " files");
    }
    for (std::size_t i = 0; i < result.semitones.size(); ++i) {
      if (!std::isfinite(result.semitones[i])) {
        return SetError(error, "semitone value " + std::to_string(i) + " is not finite");
      }
    }
  }
  return true;
}

// Writes the count, then the paths, then the transpose values. Results added before a refusal are
// not taken back, so the caller has to treat any non-success as a failed task.
AAX_Result WriteResult(AAX_ITask& task, Family family, const TaskResult& result, std::string* error) {
  // Drops this side's reference whether or not the host accepted the buffer, and does not touch
  // the buffer afterwards.
  const auto add = [&](AAX_CDataBuffer* buffer, std::string_view refusal) {
    const AAX_Result written = task.AddResult(buffer);
    buffer->Release();
    if (written != AAX_SUCCESS) SetError(error, refusal);
    return written;
  };
  AAX_Result written = add(new AAX_CValueDataBufferOfType<std::int32_t>(kFileCountResultKey,
                                                                        static_cast<std::int32_t>(result.files.size())),
                           "the host refused the num_files result");
  if (written != AAX_SUCCESS) return written;
  // With no files the host gets only a count of 0 and no path buffer.
  if (!result.files.empty()) {
    // Every path is followed by one NUL, the last one included: "/a" and "/b" pack into 6 bytes.
    // This is the same layout SplitTrackIDs reads.
    std::string paths;
    for (const std::string& file : result.files) {
      paths += file;
      paths.push_back('\0');
    }
    written = add(new AAX_CDataBufferOfType(kFilePathsResultKey, paths.data(), paths.size()),
                  "the host refused the file_path result");
    if (written != AAX_SUCCESS) return written;
  }
  if (family == Family::DropToFile && result.hasTransposeSemitones) {
    written = add(new AAX_CArrayDataBufferOfType<float>(kSemitonesResultKey, result.semitones),
                  "the host refused the transpose_semitones result");
    if (written != AAX_SUCCESS) return written;
  }
  return AAX_SUCCESS;
}

}  // namespace varda::panelkit::AAXPanelTask
