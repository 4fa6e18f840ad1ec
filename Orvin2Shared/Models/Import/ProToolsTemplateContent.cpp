/*
 * Converts a template's folders, tracks and routes to and from keyed values, and picks out routing
 * folders and their routes. Each decode first asks the decoder for its container and then reads by
 * key; each encode chains a KeyedEncoder and ends with value(). The two sides share their key
 * texts only by spelling, so a key changed in one must be changed in the other.
 */
#include "Orvin2Shared/Models/Import/ProToolsTemplateContent.h"

#include "Platform/Coding/Encoder.h"
#include "Platform/Text/CharacterSet.h"

namespace orvin2 {

std::string ProToolsTemplateContent::Folder::storedRoute() const {
  // The trim serves only as a test, and the bus goes out untrimmed: " VOX " returns " VOX ", while
  // a bus of two spaces on a folder named "Drums" returns "Drums".
  if (inputBus && !platform::CharacterSet::whitespaces().trim(*inputBus).empty()) return *inputBus;
  return name;
}

ProToolsTemplateContent::Folder ProToolsTemplateContent::Folder::decode(const platform::Decoder& decoder) {
  decoder.container();
  Folder folder;
  folder.name = decoder.decode<std::string>("name");
  folder.inputBus = decoder.decodeIfPresent<std::string>("inputBus");
  folder.colorArgb = decoder.decode("colorArgb", kDefaultColorArgb);
  // An absent optional compares unequal to "basic", so a missing kind needs no test of its own.
  // The match is exact: "Basic" gives routing.
  folder.kind = decoder.decodeIfPresent<std::string>("kind") == "basic" ? Kind::basic : Kind::routing;
  return folder;
}

platform::Value ProToolsTemplateContent::Folder::encode() const {
  return platform::KeyedEncoder()
      .encode("name", name)
      .encodeIfPresent("inputBus", inputBus)
      .encode("colorArgb", colorArgb)
      .encode("kind", kind)
      .value();
}

ProToolsTemplateContent::TemplateTrack ProToolsTemplateContent::TemplateTrack::decode(const platform::Decoder& decoder) {
  decoder.container();
  TemplateTrack track;
  track.name = decoder.decode<std::string>("name");
  track.colorArgb = decoder.decode("colorArgb", kDefaultColorArgb);
  track.folder = decoder.decodeIfPresent<std::string>("folder");
  if (const auto kind = decoder.decodeIfPresent<std::string>("kind")) {
    // The older flag has no say once a kind text is present: kind "midi" with isAux true still
    // gives audio.
    track.kind = platform::fromRawValue<TemplateTrackKind>(*kind).value_or(TemplateTrackKind::audio);
  } else {
    // Tracks stored before kinds existed only said whether they were auxiliary inputs.
    track.kind = decoder.decode("isAux", false) ? TemplateTrackKind::aux : TemplateTrackKind::audio;
  }
  return track;
}

platform::Value ProToolsTemplateContent::TemplateTrack::encode() const {
  // The kind is written unconditionally, so a track once read from "isAux" takes the first branch
  // of decode after it has been stored again.
  return platform::KeyedEncoder()
      .encode("name", name)
      .encode("colorArgb", colorArgb)
      .encodeIfPresent("folder", folder)
      .encode("kind", kind)
      .value();
}

std::vector<ProToolsTemplateContent::Folder> ProToolsTemplateContent::routingFolders() const {
  std::vector<Folder> result;
  for (const Folder& folder : folders) {
    // Copies the folder, so changes to the result do not reach `folders`; without routing folders
    // the result is empty.
    if (folder.kind == Folder::Kind::routing) result.push_back(folder);
  }
  return result;
}

ProToolsTemplateContent ProToolsTemplateContent::decode(const platform::Decoder& decoder) {
  decoder.container();
  // The values fill the fields by position and must follow their declaration order. Both paths
  // have the same type, so swapping them would still compile. Braces evaluate left to right, so
  // with several bad keys the first in this order is the one that fails.
  return ProToolsTemplateContent{decoder.decode<platform::FileUrl>("sourcePath"), decoder.decode<platform::FileUrl>("sessionPath"),
                                 decoder.decode<std::vector<Folder>>("folders"),
                                 decoder.decode<std::vector<TemplateTrack>>("tracks"),
                                 decoder.decode<std::vector<RouteOutput>>("routes")};
}

platform::Value ProToolsTemplateContent::encode() const {
  return platform::KeyedEncoder()
      .encode("sourcePath", sourcePath)
      .encode("sessionPath", sessionPath)
      .encode("folders", folders)
      .encode("tracks", tracks)
      .encode("routes", routes)
      .value();
}

}  // namespace orvin2
