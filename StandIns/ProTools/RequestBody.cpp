/*
 * Turns loosely typed JSON fields into checked C++ values for the commands. The keyed readers look
 * a field up in the borrowed dictionary and test its kind before reading it; a failed check ends
 * in refuse, so no error value has to be handled by the caller. Readers of vocabulary words build
 * on token, which builds on optionalString, so they share its treatment of null and of older
 * spellings. Nested objects come back as further views into the same parsed tree and live no
 * longer than it does.
 */
#include "StandIns/ProTools/RequestBody.h"

#include <fmt/format.h>
#include <algorithm>
#include <system_error>

#include "StandIns/ProTools/CommandRefusal.h"
#include "StandIns/ProTools/HostVocabulary.h"

namespace standin {
namespace {

// Never returns, which lets a reader dereference its pointer straight after the check, or end on
// this call without a return value.
[[noreturn]] void refuseField(std::string_view key) {
  refuse("PT_InvalidParameter", fmt::format("Missing or invalid field '{}'", key));
}

}  // namespace

std::string RequestBody::string(std::string_view key) const {
  const auto* v = fields_.find(key);
  if (!v || !v->stringIf()) refuseField(key);
  return *v->stringIf();
}

// An explicit null counts as absent here, whereas string refuses it. A value of another kind, such
// as 5, is refused and not passed off as missing.
std::optional<std::string> RequestBody::optionalString(std::string_view key) const {
  const auto* v = fields_.find(key);
  if (!v || v->isNull()) return std::nullopt;
  if (!v->stringIf()) refuseField(key);
  return *v->stringIf();
}

// An empty `fallback` stands for none, so an absent or null key is then refused. The fallback is
// returned without going through olderSpelling, so callers must pass it in the older spelling
// already.
std::string RequestBody::token(std::string_view key, std::string_view fallback) const {
  const auto text = optionalString(key);
  if (text) return HostVocabulary::olderSpelling(*text);
  if (fallback.empty()) refuseField(key);
  return std::string(fallback);
}

bool RequestBody::boolean(std::string_view key, std::optional<bool> fallback) const {
  const auto* v = fields_.find(key);
  if (v && v->boolIf()) return *v->boolIf();
  // The fallback covers an absent key only: null, or "true" as a string, is refused even when
  // there is one.
  if (!v && fallback) return *fallback;
  refuseField(key);
}

std::int64_t RequestBody::integer(std::string_view key, std::optional<std::int64_t> fallback) const {
  const auto* v = fields_.find(key);
  if (!v && fallback) return *fallback;
  if (v && v->isInteger()) {
    // A whole number for which asInt64 gives nothing falls through to the refusal.
    if (const auto n = v->asInt64()) return *n;
  }
  refuseField(key);
}

std::vector<std::string> RequestBody::strings(std::string_view key) const {
  const auto* v = fields_.find(key);
  if (!v || !v->arrayIf()) refuseField(key);
  // Checked before reserve and the copying, so an overlong list costs no allocation here: 4096
  // entries pass, 4097 are refused.
  if (v->arrayIf()->size() > kMaxListEntries) {
    refuse("PT_ArgumentOutOfRange", fmt::format("Too many entries in '{}'", key));
  }
  std::vector<std::string> result;
  result.reserve(v->arrayIf()->size());
  for (const auto& entry : *v->arrayIf()) {
    // One bad entry refuses the whole list, and the message names the list's key, not the entry.
    if (!entry.stringIf()) refuseField(key);
    result.push_back(*entry.stringIf());
  }
  return result;
}

RequestBody RequestBody::object(std::string_view key) const {
  const auto* v = fields_.find(key);
  if (!v || !v->dictionaryIf()) refuseField(key);
  return RequestBody(*v->dictionaryIf());
}

// Unlike optionalString, a value of another kind also gives nullopt, so page treats a request that
// is not an object as no request.
std::optional<RequestBody> RequestBody::optionalObject(std::string_view key) const {
  const auto* v = fields_.find(key);
  if (!v || !v->dictionaryIf()) return std::nullopt;
  return RequestBody(*v->dictionaryIf());
}

std::vector<RequestBody> RequestBody::objects(std::string_view key) const {
  const auto* v = fields_.find(key);
  if (!v || !v->arrayIf()) refuseField(key);
  if (v->arrayIf()->size() > kMaxListEntries) {
    refuse("PT_ArgumentOutOfRange", fmt::format("Too many entries in '{}'", key));
  }
  std::vector<RequestBody> result;
  result.reserve(v->arrayIf()->size());
  for (const auto& entry : *v->arrayIf()) {
    if (!entry.dictionaryIf()) refuseField(key);
    result.emplace_back(*entry.dictionaryIf());
  }
  return result;
}

bool RequestBody::tripleBool(std::string_view key) const {
  const auto* v = fields_.find(key);
  if (v && v->boolIf()) return *v->boolIf();
  // An absent or null field becomes "TB_False"; a number is refused inside token.
  const std::string value = token(key, "TB_False");
  if (value == "TB_True") return true;
  if (value == "TB_False" || value == "TB_None") return false;
  refuse("PT_InvalidParameter", fmt::format("Invalid value '{}' for field '{}'", value, key));
}

std::pair<std::size_t, std::size_t> RequestBody::page(std::size_t total) const {
  const auto request = optionalObject("pagination_request");
  const std::int64_t limit = request ? request->integer("limit", 0) : 0;
  const std::int64_t offset = request ? request->integer("offset", 0) : 0;
  // Must come before the casts below: a negative value turned into size_t would become a huge
  // count.
  if (limit < 0 || offset < 0) refuse("PT_ArgumentOutOfRange", "Negative pagination");
  // Clamping keeps both bounds within `total`. With 10 entries, offset 8 and limit 5 give [8, 10),
  // and offset 20 gives the empty page [10, 10).
  const std::size_t begin = std::min(static_cast<std::size_t>(offset), total);
  const std::size_t count = limit == 0 ? total - begin : std::min(static_cast<std::size_t>(limit), total - begin);
  return {begin, begin + count};
}

std::int64_t RequestBody::position(std::string_view key, std::optional<TimelineUnit> unit,
                                   std::int64_t sampleRate) const {
  return position(key, unit, TimelineScale{.sampleRate = sampleRate});
}

std::int64_t RequestBody::position(std::string_view key, std::optional<TimelineUnit> unit,
                                   const TimelineScale& scale) const {
  const std::string text = string(key);
  const auto samples = TimelineText::parse(text, unit, scale);
  if (!samples) refuse("PT_InvalidParameter", fmt::format("Invalid time '{}' for field '{}'", text, key));
  return *samples;
}

std::int32_t RequestBody::sampleRate(std::string_view key, std::int32_t fallback) const {
  static constexpr std::pair<std::string_view, std::int32_t> rates[] = {{"SR_44100", 44100},   {"SR_48000", 48000},
                                                                        {"SR_88200", 88200},   {"SR_96000", 96000},
                                                                        {"SR_176400", 176400}, {"SR_192000", 192000}};
  // An absent field reads as "SR_None", so it ends in `fallback` too.
  const std::string value = token(key, "SR_None");
  for (const auto& [name, rate] : rates) {
    if (value == name) return rate;
  }
  if (value == "SR_None") return fallback;
  refuse("PT_InvalidParameter", fmt::format("Invalid sample rate '{}'", value));
}

std::string RequestBody::bitDepth(std::string_view key) const {
  const std::string value = token(key, "Bit24");
  // Called only for its refusal of an unknown token; the number is dropped.
  bits(value);
  return value == "Bit_None" ? "Bit24" : value;
}

std::int32_t RequestBody::bits(const std::string& bitDepthToken) {
  if (bitDepthToken == "Bit16") return 16;
  if (bitDepthToken == "Bit24" || bitDepthToken == "Bit_None") return 24;
  if (bitDepthToken == "Bit32Float") return 32;
  refuse("PT_InvalidParameter", fmt::format("Invalid bit depth '{}'", bitDepthToken));
}

std::string RequestBody::fileName(std::string_view key) const {
  std::string name = string(key);
  // A slash would make the name reach into another folder, and a NUL would end it early in system
  // calls that take C strings.
  if (name.empty() || name.size() > 255 || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    refuse("PT_InvalidParameter", fmt::format("Invalid name '{}' for field '{}'", name, key));
  }
  return name;
}

std::filesystem::path RequestBody::existingPath(const std::string& text, std::string_view what, bool folder) {
  const std::filesystem::path path(text);
  if (text.empty() || !path.is_absolute()) {
    refuse("PT_InvalidParameter", fmt::format("{} must be an absolute path: '{}'", what, text));
  }
  // Given an error_code, these calls report a failed lookup as false and do not throw, so a path
  // that cannot be examined is refused as not found. Both follow symbolic links.
  std::error_code error;
  const bool exists =
      folder ? std::filesystem::is_directory(path, error) : std::filesystem::is_regular_file(path, error);
  if (!exists) refuse(folder ? "PT_InvalidParameter" : "PT_FileNotFound", fmt::format("{} not found: {}", what, text));
  return path;
}

}  // namespace standin
