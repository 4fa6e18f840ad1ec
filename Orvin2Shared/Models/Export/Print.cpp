/*
 * Names prints, tells them apart, and converts them to and from their stored form. Decoding is
 * more than a copy: it tolerates a bad id, derives the mode from the solo flag and adjusts the
 * format to match. Identity matches prints by name, or by id when unnamed, while full equality
 * compares every stored field, the id included.
 */
#include "Orvin2Shared/Models/Export/Print.h"

#include <limits>

#include "Platform/Coding/Encoder.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {
namespace {

using platform::sameText;

// A stored id when there is a readable one; the id never fails a print.
std::optional<platform::Uuid> storedId(const platform::Decoder& decoder) {
  // Reading the raw value instead of a string lets a number or other wrong type under "id" through
  // without an error.
  const platform::Value value = decoder.decode<platform::Value>("id", platform::Value());
  const std::string* text = value.stringIf();
  // Text that does not parse as a UUID counts as no id, just like a missing key.
  return text != nullptr ? platform::Uuid::parse(*text) : std::nullopt;
}

}  // namespace

Format Format::decode(const platform::Decoder& decoder) {
  decoder.container();
  // Braced initialisers run left to right, so "channel" is read first and its error is the one
  // reported when both keys are bad. Neither key has a default.
  return Format{decoder.decode<Channel>("channel"), decoder.decode<bool>("individualTracks")};
}

platform::Value Format::encode() const {
  return platform::KeyedEncoder().encode("channel", channel).encode("individualTracks", individualTracks).value();
}

bool operator==(const Print::Identity& a, const Print::Identity& b) {
  // Two named prints match on name alone, whatever their ids.
  if (a.name() != nullptr && b.name() != nullptr) return sameText(*a.name(), *b.name());
  if (a.id() != nullptr && b.id() != nullptr) return *a.id() == *b.id();
  // A named print never matches an unnamed one, so giving a print its first name changes its
  // identity.
  return false;
}

std::string Print::effectiveName() const {
  if (!name.empty()) return name;
  // The last index has no successor in 64 signed bits; its number still reads right unsigned.
  if (index == std::numeric_limits<std::int64_t>::max()) {
    return "Print " + std::to_string(static_cast<std::uint64_t>(index) + 1);
  }
  // The index counts from 0 and the label from 1: index 0 gives "Print 1".
  return "Print " + std::to_string(index + 1);
}

// Tests the stored name, not effectiveName, so unnamed prints sharing an index, and thus a label,
// stay distinct by id.
Print::Identity Print::identity() const { return name.empty() ? Identity::unnamed(id) : Identity::named(name); }

platform::Value Print::encode() const {
  // The mode is written as held but ignored on reading: a print with mode solo and isSetSoloExport
  // false comes back as mute, unequal to the one written.
  return platform::KeyedEncoder()
      .encode("id", id.text())
      .encode("index", index)
      .encode("name", name)
      .encode("format", format)
      .encode("tracks", tracks)
      .encode("categories", categories)
      .encodeIfPresent("routeOutput", routeOutput)
      .encodeIfPresent("inheritedSource", inheritedSource)
      .encode("mode", mode)
      .encode("favorite", favorite)
      .encode("fromShortcut", fromShortcut)
      .encode("isSetSoloExport", isSetSoloExport)
      .encode("startTime", startTime)
      .encode("stopTime", stopTime)
      .encodeIfPresent("markerRange", markerRange)
      .encodeIfPresent("formatOverrides", formatOverrides)
      .value();
}

Print Print::decode(const platform::Decoder& decoder) {
  decoder.container();
  Print print;  // every default, a fresh id among them
  // Without a stored id the print keeps its fresh one, so decoding the same record twice gives two
  // unequal prints.
  if (const auto id = storedId(decoder)) print.id = *id;
  print.index = decoder.decode<std::int64_t>("index", print.index);
  print.name = decoder.decode<std::string>("name", print.name);
  print.tracks = decoder.decode("tracks", std::vector<varda::protools::Track>{});
  print.routeOutput = decoder.decodeIfPresent<RouteOutput>("routeOutput");
  print.inheritedSource = decoder.decodeIfPresent<RouteOutput>("inheritedSource");
  print.categories = decoder.decode("categories", std::vector<ExportCategory>{});
  print.favorite = decoder.decode<bool>("favorite", print.favorite);
  print.fromShortcut = decoder.decode<bool>("fromShortcut", print.fromShortcut);
  print.isSetSoloExport = decoder.decode<bool>("isSetSoloExport", print.isSetSoloExport);
  // The stored mode is not trusted: the solo flag decides, and a mute print always bounces one
  // summed file.
  print.mode = print.isSetSoloExport ? Mode::solo : Mode::mute;
  // The one key here without a default: a print lacking "format" fails to decode.
  print.format = decoder.decode<Format>("format");
  // This must follow both the solo flag and the format, since reading the format would overwrite
  // it. A stored individualTracks of true survives only in a solo print.
  if (!print.isSetSoloExport) print.format.individualTracks = false;
  print.startTime = decoder.decode<std::string>("startTime", print.startTime);
  print.stopTime = decoder.decode<std::string>("stopTime", print.stopTime);
  print.markerRange = decoder.decodeIfPresent<MarkerRange>("markerRange");
  // An absent list and an empty one stay distinct, both here and in equality.
  print.formatOverrides = decoder.decodeIfPresent<std::vector<MultipleAudioFormat>>("formatOverrides");
  return print;
}

// The id takes part, so a copy given a new id is unequal even when its Identity still matches by
// name.
bool operator==(const Print& a, const Print& b) {
  return a.id == b.id && a.index == b.index && sameText(a.name, b.name) && a.format == b.format &&
         a.tracks == b.tracks && a.routeOutput == b.routeOutput && a.categories == b.categories &&
         a.inheritedSource == b.inheritedSource && a.mode == b.mode && a.favorite == b.favorite &&
         a.fromShortcut == b.fromShortcut && a.isSetSoloExport == b.isSetSoloExport &&
         sameText(a.startTime, b.startTime) && sameText(a.stopTime, b.stopTime) && a.markerRange == b.markerRange &&
         a.formatOverrides == b.formatOverrides;
}

}  // namespace orvin2

std::size_t std::hash<orvin2::Print::Identity>::operator()(const orvin2::Print::Identity& identity) const {
  if (const auto* name = identity.name()) {
    // Uses the canonical key so that names which Identity's equality treats as the same share a
    // hash.
    return std::hash<std::string>{}(platform::Normalization::canonicalKey(*name));
  }
  // An identity without a name must hold an id, because it is dereferenced unchecked.
  return std::hash<platform::Uuid>{}(*identity.id());
}
