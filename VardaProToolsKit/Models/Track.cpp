/*
 * Turns a PTSL track entry or a stored value into a Track, writes a Track back, and defines how
 * tracks compare and hash. Both readers start from a default-constructed Track, which supplies the
 * new id and the fallbacks, and then overwrite the fields they can read. The PTSL reader goes
 * through lookups that give null for a missing or mistyped key, while decode lets the decoder's
 * errors through. Equality and hashing both treat texts by canonical form and must stay matched,
 * and encode and decode must keep the same key spellings.
 */
#include "VardaProToolsKit/Models/Track.h"

#include <optional>
#include <string_view>

#include "Platform/Coding/Encoder.h"
#include "Platform/Text/Normalization.h"

namespace varda::protools {
namespace {

using platform::Dictionary;

// Null stands for both a missing key and a value that is not text, so callers need one check only.
// The pointer is borrowed from the dictionary and must not outlive it.
const std::string* stringAt(const Dictionary& dictionary, std::string_view key) {
  const platform::Value* value = dictionary.find(key);
  return value != nullptr ? value->stringIf() : nullptr;
}

const bool* boolAt(const Dictionary& dictionary, std::string_view key) {
  const platform::Value* value = dictionary.find(key);
  return value != nullptr ? value->boolIf() : nullptr;
}

std::string stringOrEmpty(const Dictionary& dictionary, std::string_view key) {
  const std::string* text = stringAt(dictionary, key);
  return text != nullptr ? *text : std::string();
}

// PTSL reports the hidden and inactive attributes as states such as "None", "SetExplicitly" or
// "SetImplicitly"; any state that mentions "Set" counts as set.
bool attributeStateIsSet(const Dictionary& attributes, std::string_view key) {
  const std::string* state = stringAt(attributes, key);
  return state != nullptr && state->find("Set") != std::string::npos;
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An unsigned 32-bit number in base 16: an optional sign, then one or more hexadecimal digits and
// nothing else. A negative number other than zero, or one past 32 bits, does not read.
std::optional<std::uint32_t> parseHexUInt32(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = hexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(digit);
    // Checking after every digit keeps the running value below 2^36, so the 64-bit sum cannot
    // overflow however long the text is. Leading zeros are accepted.
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  // "-0" still reads as zero; "-1" does not read.
  if (negative && value != 0) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// A PTSL colour text ("#RRGGBB", "RRGGBB" or "AARRGGBB", with or without "#") as ARGB. Texts of at
// most six characters carry no opacity and are made opaque; longer ones keep their own top byte.
// Anything unreadable is the default colour.
std::uint32_t parseHexColor(const std::string* text) {
  if (text == nullptr) return Track::kDefaultColor;
  std::string_view digits = *text;
  if (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
  if (digits.empty()) return Track::kDefaultColor;
  const auto value = parseHexUInt32(digits);
  if (!value) return Track::kDefaultColor;
  // "#FF8000" leaves six characters and becomes 0xFFFF8000; "80FF8000" has eight and stays
  // 0x80FF8000, half transparent.
  return digits.size() <= 6 ? (*value | 0xFF000000u) : *value;
}

// The shifted copies of the seed make the result depend on order, so the same text in two
// different fields contributes differently.
void hashCombine(std::size_t& seed, std::size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Hashes the canonical key and not the raw bytes: a composed and a decomposed accent compare equal
// in sameText and therefore must hash equally.
std::size_t hashText(const std::string& text) {
  return std::hash<std::string>{}(platform::Normalization::canonicalKey(text));
}

bool sameText(const std::string& a, const std::string& b) { return platform::Normalization::canonicallyEqual(a, b); }

}  // namespace

// Category, input and output are left at their empty defaults, and the id is the random one drawn
// when the local track is constructed.
Track Track::fromPtslEntry(const Dictionary& entry) {
  Track track;
  track.name = stringOrEmpty(entry, "name");
  // A missing type reaches the lookup as empty text, which matches no token there, so it is logged
  // and becomes audio.
  track.type = trackTypeFromString(stringOrEmpty(entry, "type"));
  track.format = trackFormatFromString(stringOrEmpty(entry, "format"));
  track.parent = stringOrEmpty(entry, "parent_folder_name");
  track.color = parseHexColor(stringAt(entry, "color"));
  track.isExportable = true;

  const platform::Value* attributesValue = entry.find("track_attributes");
  const Dictionary* attributes = attributesValue != nullptr ? attributesValue->dictionaryIf() : nullptr;
  // Without an attributes dictionary the flags get the same values that the code below gives for
  // an empty one.
  if (attributes == nullptr) {
    track.isOnline = false;
    track.isHidden = false;
    track.isInactive = false;
    track.isOpen = true;
    return track;
  }
  const bool* isOnline = boolAt(*attributes, "is_online");
  track.isOnline = isOnline != nullptr && *isOnline;
  track.isHidden = attributeStateIsSet(*attributes, "is_hidden");
  track.isInactive = attributeStateIsSet(*attributes, "is_inactive");
  const bool* isOpen = boolAt(*attributes, "is_open");
  // The fallback is the reverse of the one for is_online: a missing or non-boolean is_open counts
  // as open, and only an explicit false closes the track.
  track.isOpen = isOpen == nullptr || *isOpen;
  return track;
}

platform::Value Track::encode() const {
  return platform::KeyedEncoder()
      .encode("id", id.text())
      .encode("name", name)
      .encode("type", type)
      .encode("format", format)
      .encode("category", category)
      .encode("input", input)
      .encode("parent", parent)
      .encode("output", output)
      .encode("color", color)
      .encode("isExportable", isExportable)
      .encode("isOnline", isOnline)
      .encode("isHidden", isHidden)
      .encode("isInactive", isInactive)
      .encode("isOpen", isOpen)
      .value();
}

Track Track::decode(const platform::Decoder& decoder) {
  decoder.container();
  Track track;  // every fallback, a fresh id among them
  // The identity never fails a track: a stored id that does not read is replaced.
  const platform::Value storedId = decoder.decode<platform::Value>("id", platform::Value());
  // The id was fetched as an untyped value so that a number or a list there does not raise a type
  // error. Whatever is not readable UUID text leaves the id drawn at construction in place.
  if (const std::string* idText = storedId.stringIf()) {
    if (const auto parsed = platform::Uuid::parse(*idText)) track.id = *parsed;
  }
  track.name = decoder.decode<std::string>("name", track.name);
  // Numbers of kinds this build does not know read as the most common kind.
  if (const auto rawType = decoder.decodeIfPresent<std::uint8_t>("type")) {
    // The raw number is looked up here because the TrackType decoder throws on unknown numbers. A
    // stored 20 thus becomes audio and the rest of the track is still read.
    track.type = trackTypeFromRawValue(*rawType).value_or(TrackType::audio);
  }
  // Unlike the type, the format goes through its own decoder, so an unknown number such as 4 fails
  // the whole track.
  track.format = decoder.decode<TrackFormat>("format", track.format);
  track.category = decoder.decode<std::string>("category", track.category);
  track.input = decoder.decode<std::string>("input", track.input);
  track.parent = decoder.decode<std::string>("parent", track.parent);
  track.output = decoder.decode<std::string>("output", track.output);
  track.color = decoder.decode<std::uint32_t>("color", track.color);
  track.isExportable = decoder.decode<bool>("isExportable", track.isExportable);
  track.isOnline = decoder.decode<bool>("isOnline", track.isOnline);
  track.isHidden = decoder.decode<bool>("isHidden", track.isHidden);
  track.isInactive = decoder.decode<bool>("isInactive", track.isInactive);
  track.isOpen = decoder.decode<bool>("isOpen", track.isOpen);
  return track;
}

// A field added to the track belongs here and in the hash below. One that is hashed but not
// compared would let equal tracks hash differently and get lost in unordered containers.
bool operator==(const Track& a, const Track& b) {
  return a.id == b.id && sameText(a.name, b.name) && a.type == b.type && a.format == b.format &&
         sameText(a.category, b.category) && sameText(a.input, b.input) && sameText(a.parent, b.parent) &&
         sameText(a.output, b.output) && a.color == b.color && a.isExportable == b.isExportable &&
         a.isOnline == b.isOnline && a.isHidden == b.isHidden && a.isInactive == b.isInactive &&
         a.isOpen == b.isOpen;
}

}  // namespace varda::protools

std::size_t std::hash<varda::protools::Track>::operator()(const varda::protools::Track& track) const {
  using varda::protools::hashCombine;
  using varda::protools::hashText;
  std::size_t seed = std::hash<platform::Uuid>{}(track.id);
  hashCombine(seed, hashText(track.name));
  hashCombine(seed, static_cast<std::size_t>(track.type));
  hashCombine(seed, static_cast<std::size_t>(track.format));
  hashCombine(seed, hashText(track.category));
  hashCombine(seed, hashText(track.input));
  hashCombine(seed, hashText(track.parent));
  hashCombine(seed, hashText(track.output));
  hashCombine(seed, track.color);
  // Each flag is mixed in separately and in a fixed order, so a track that is only hidden and one
  // that is only inactive feed different sequences into the seed.
  for (const bool flag : {track.isExportable, track.isOnline, track.isHidden, track.isInactive, track.isOpen}) {
    hashCombine(seed, flag ? 1 : 0);
  }
  return seed;
}
