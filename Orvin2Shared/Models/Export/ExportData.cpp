/*
 * Reads, writes and compares the complete settings of an export, including its prints, favourite
 * prints and session tracks. Decoding starts from a default-constructed record and replaces what
 * the stored value supplies; encoding writes the same 28 keys, leaving out the four optional
 * fields when they are absent. Equality covers the same 28 fields. The three lists are kept by
 * hand, so a new field has to be added to decode, encode and the comparison together, or it is
 * lost in transit or its changes go unnoticed.
 */
#include "Orvin2Shared/Models/Export/ExportData.h"

#include "Platform/Coding/Encoder.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {
namespace {

using platform::sameText;

// Presence is compared first, so an absent text differs from an empty one. Once both sides agree
// on presence, testing `a` alone is enough before both are dereferenced: two absent texts are
// equal without reaching sameText.
bool sameOptionalText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a.has_value() == b.has_value() && (!a || sameText(*a, *b));
}

}  // namespace

// Gives the custom folder only while the location is set to use it. A location that merely still
// holds a customDirectory yields nullopt, just as an absent location does, so the caller cannot
// tell those two cases apart.
std::optional<std::string> ExportData::customBounceDirectory() const {
  if (!location || !location->usesCustomDirectory()) return std::nullopt;
  return location->customDirectory;
}

ExportData ExportData::decode(const platform::Decoder& decoder) {
  decoder.container();
  ExportData data;
  // Here and down to namingStyle, the fallback is the field's own value in the fresh record. The
  // defaults therefore live only in the member initialisers, and changing one there also changes
  // how older stored settings without that key are read.
  data.baseFileName = decoder.decode("baseFileName", data.baseFileName);
  data.fileSuffixes = decoder.decode("fileSuffixes", data.fileSuffixes);
  data.audioFormat = decoder.decode("audioFormat", data.audioFormat);
  data.method = decoder.decode("method", data.method);
  data.includeMp3 = decoder.decode("includeMp3", data.includeMp3);
  data.includeMaster = decoder.decode("includeMaster", data.includeMaster);
  data.bounceSecondCyclePass = decoder.decode("bounceSecondCyclePass", data.bounceSecondCyclePass);
  data.includeAudioTail = decoder.decode("includeAudioTail", data.includeAudioTail);
  data.addToProject = decoder.decode("addToProject", data.addToProject);
  data.addToProjectPosition = decoder.decode("addToProjectPosition", data.addToProjectPosition);
  data.includeAutomations = decoder.decode("includeAutomations", data.includeAutomations);
  data.bypassEffects = decoder.decode("bypassEffects", data.bypassEffects);
  data.normalize = decoder.decode("normalize", data.normalize);
  data.fileFormat = decoder.decode("fileFormat", data.fileFormat);
  data.usePrefixSampleRate = decoder.decode("usePrefixSampleRate", data.usePrefixSampleRate);
  data.mp3Quality = decoder.decode("mp3Quality", data.mp3Quality);
  data.bitDepth = decoder.decode("bitDepth", data.bitDepth);
  data.sampleRate = decoder.decode("sampleRate", data.sampleRate);
  data.timelineRecall = decoder.decode("timelineRecall", data.timelineRecall);
  data.namingStyle = decoder.decode("namingStyle", data.namingStyle);
  // These four have no default to fall back on: a missing key stays nullopt, and encode then
  // writes no key for it.
  data.location = decoder.decodeIfPresent<ExportLocation>("location");
  data.selectedProjectID = decoder.decodeIfPresent<std::string>("selectedProjectID");
  data.selectedProjectName = decoder.decodeIfPresent<std::string>("selectedProjectName");
  data.routeOutput = decoder.decodeIfPresent<RouteOutput>("routeOutput");
  // A missing list reads as empty, yet encode always writes the key, so an absent list comes back
  // as an empty one after a round trip.
  data.multipleAudioFormats = decoder.decode("multipleAudioFormats", std::vector<MultipleAudioFormat>{});
  data.prints = decoder.decode("prints", std::vector<Print>{});
  data.favoritePrints = decoder.decode("favoritePrints", std::vector<Print>{});
  data.sessionTracks = decoder.decode("sessionTracks", std::vector<varda::protools::Track>{});
  return data;
}

// The writing order differs from the reading order: "usePrefixSampleRate", for one, is read right
// after "fileFormat" but written after "multipleAudioFormats". Reading goes by key, so the two
// orders need not match.
platform::Value ExportData::encode() const {
  return platform::KeyedEncoder()
      .encode("baseFileName", baseFileName)
      .encode("fileSuffixes", fileSuffixes)
      .encode("audioFormat", audioFormat)
      .encode("method", method)
      .encode("includeMp3", includeMp3)
      .encode("includeMaster", includeMaster)
      .encode("bounceSecondCyclePass", bounceSecondCyclePass)
      .encode("includeAudioTail", includeAudioTail)
      .encode("addToProject", addToProject)
      .encode("addToProjectPosition", addToProjectPosition)
      .encode("includeAutomations", includeAutomations)
      .encode("bypassEffects", bypassEffects)
      .encode("normalize", normalize)
      .encode("fileFormat", fileFormat)
      .encode("mp3Quality", mp3Quality)
      .encode("bitDepth", bitDepth)
      .encode("sampleRate", sampleRate)
      .encodeIfPresent("location", location)
      .encode("prints", prints)
      .encode("sessionTracks", sessionTracks)
      .encodeIfPresent("routeOutput", routeOutput)
      .encode("favoritePrints", favoritePrints)
      .encode("multipleAudioFormats", multipleAudioFormats)
      .encode("usePrefixSampleRate", usePrefixSampleRate)
      .encode("timelineRecall", timelineRecall)
      .encode("namingStyle", namingStyle)
      .encodeIfPresent("selectedProjectID", selectedProjectID)
      .encodeIfPresent("selectedProjectName", selectedProjectName)
      .value();
}

// Spelled out so that the texts go through sameText instead of a byte comparison. Lists compare
// element by element in order, so the same prints in another order make the settings unequal.
bool operator==(const ExportData& a, const ExportData& b) {
  return sameText(a.baseFileName, b.baseFileName) && sameText(a.fileSuffixes, b.fileSuffixes) &&
         a.audioFormat == b.audioFormat && a.method == b.method && a.includeMp3 == b.includeMp3 &&
         a.includeMaster == b.includeMaster && a.bounceSecondCyclePass == b.bounceSecondCyclePass &&
         a.includeAudioTail == b.includeAudioTail && a.addToProject == b.addToProject &&
         a.addToProjectPosition == b.addToProjectPosition && a.includeAutomations == b.includeAutomations &&
         a.bypassEffects == b.bypassEffects && a.normalize == b.normalize && a.fileFormat == b.fileFormat &&
         a.usePrefixSampleRate == b.usePrefixSampleRate && a.mp3Quality == b.mp3Quality &&
         a.bitDepth == b.bitDepth && a.sampleRate == b.sampleRate && a.timelineRecall == b.timelineRecall &&
         a.namingStyle == b.namingStyle && a.location == b.location &&
         sameOptionalText(a.selectedProjectID, b.selectedProjectID) &&
         sameOptionalText(a.selectedProjectName, b.selectedProjectName) &&
         a.routeOutput == b.routeOutput && a.multipleAudioFormats == b.multipleAudioFormats && a.prints == b.prints &&
         a.favoritePrints == b.favoritePrints && a.sessionTracks == b.sessionTracks;
}

}  // namespace orvin2
