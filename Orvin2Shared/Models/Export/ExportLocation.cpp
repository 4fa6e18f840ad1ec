/*
 * Decides whether bounced files go to the chosen folder, and reads, writes and compares that
 * choice. Comparison covers a flag that the stored form leaves out.
 */
#include "Orvin2Shared/Models/Export/ExportLocation.h"

#include "Platform/Coding/Encoder.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {

bool ExportLocation::usesCustomDirectory() const {
  // The trim serves only this test and customDirectory keeps its white space: with isSessionFolder
  // false, " /Mixes" counts as a folder, while " \n" falls back to the session folder.
  return !isSessionFolder && !platform::CharacterSet::whitespacesAndNewlines().trim(customDirectory).empty();
}

ExportLocation ExportLocation::decode(const platform::Decoder& decoder) {
  decoder.container();
  ExportLocation location;
  location.isSessionFolder = decoder.decode("isSessionFolder", true);
  location.customDirectory = decoder.decode("customDirectory", std::string{});
  return location;
}

platform::Value ExportLocation::encode() const {
  return platform::KeyedEncoder()
      .encode("isSessionFolder", isSessionFolder)
      .encode("customDirectory", customDirectory)
      .value();
}

bool operator==(const ExportLocation& a, const ExportLocation& b) {
  return a.isSessionFolder == b.isSessionFolder && a.goingToVezori == b.goingToVezori &&
         platform::Normalization::canonicallyEqual(a.customDirectory, b.customDirectory);
}

}  // namespace orvin2
