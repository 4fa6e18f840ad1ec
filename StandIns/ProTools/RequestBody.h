// RequestBody: the stand-in workstation's reader of one scripting request body (a JSON object),
// with the checks a host makes: a missing or mistyped field, a token it does not know, a path that
// is not absolute or does not exist, too long a list. Every failed check is a CommandRefusal
// ("PT_InvalidParameter" unless said otherwise), which the host answers as an error payload.
//
// A view of a parsed body: it borrows the dictionary, which must outlive it. Tokens are read in
// their older spelling whichever spelling the client sent (see HostVocabulary).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Coding/Value.h"
#include "StandIns/ProTools/TimelineText.h"

namespace standin {

class RequestBody {
 public:
  // The most entries a list field may hold.
  static constexpr std::size_t kMaxListEntries = 4096;

  explicit RequestBody(const platform::Dictionary& fields) : fields_(fields) {}

  const platform::Value* find(std::string_view key) const { return fields_.find(key); }
  bool has(std::string_view key) const { return fields_.find(key) != nullptr; }

  std::string string(std::string_view key) const;
  std::optional<std::string> optionalString(std::string_view key) const;
  // The token under `key` in its older spelling; `fallback` when the key is absent (refused when
  // there is no fallback).
  std::string token(std::string_view key, std::string_view fallback = {}) const;
  bool boolean(std::string_view key, std::optional<bool> fallback = std::nullopt) const;
  std::int64_t integer(std::string_view key, std::optional<std::int64_t> fallback = std::nullopt) const;
  std::vector<std::string> strings(std::string_view key) const;
  RequestBody object(std::string_view key) const;
  std::optional<RequestBody> optionalObject(std::string_view key) const;
  // The objects of the list under `key`, in order; refused when the list or an entry is missing or
  // of another kind.
  std::vector<RequestBody> objects(std::string_view key) const;

  // A three-valued flag ("TB_True", "TB_False", "TB_None", either spelling, or a JSON boolean);
  // absent counts as false.
  bool tripleBool(std::string_view key) const;
  // The bounds [begin, end) of the page "pagination_request" asks for out of `total` entries; a
  // limit of 0 (or no request) means every entry from the offset on.
  std::pair<std::size_t, std::size_t> page(std::size_t total) const;
  // The timeline position under `key` in samples, read in `unit` (or by its shape without one).
  std::int64_t position(std::string_view key, std::optional<TimelineUnit> unit, std::int64_t sampleRate) const;
  // The same on the session's own scale (time code, tempo and meter).
  std::int64_t position(std::string_view key, std::optional<TimelineUnit> unit, const TimelineScale& scale) const;
  // The sample rate token under `key` in hertz; "SR_None" gives `fallback`.
  std::int32_t sampleRate(std::string_view key, std::int32_t fallback) const;
  // The bit-depth token under `key` ("Bit16", "Bit24", "Bit32Float"; "Bit_None" reads as "Bit24").
  std::string bitDepth(std::string_view key) const;
  // A plain file name under `key`: not empty, not "." or "..", no "/" or NUL, at most 255 bytes.
  std::string fileName(std::string_view key) const;

  // The bits of a bit-depth token read by bitDepth.
  static std::int32_t bits(const std::string& bitDepthToken);
  // `text` as an absolute path to an existing folder or regular file; refused otherwise ("PT_FileNotFound"
  // for a missing file). `what` names it in the message.
  static std::filesystem::path existingPath(const std::string& text, std::string_view what, bool folder);

 private:
  const platform::Dictionary& fields_;
};

}  // namespace standin
