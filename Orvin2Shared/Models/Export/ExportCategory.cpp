/*
 * Reads, writes and compares one export category. Decoding fills gaps with defaults, so a category
 * stored with fewer keys still loads, and encoding then writes those defaults out as ordinary
 * values.
 */
#include "Orvin2Shared/Models/Export/ExportCategory.h"

#include <algorithm>

#include "Platform/Coding/Encoder.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {
namespace {

using platform::sameText;

}  // namespace

ExportCategory ExportCategory::decode(const platform::Decoder& decoder) {
  decoder.container();
  ExportCategory category;
  category.id = decoder.decode("id", std::string{});
  category.categoryName = decoder.decode("categoryName", std::string{});
  category.routeOutput = decoder.decodeIfPresent<RouteOutput>("routeOutput");
  category.folders = decoder.decode("folders", std::vector<std::string>{});
  // The key is "color" although the field is colorArgb; encode must use the same spelling. The
  // default's 32-bit unsigned type also sets the type that is read.
  category.colorArgb = decoder.decode("color", kDefaultColorArgb);
  category.match = decoder.decode("match", false);
  category.selected = decoder.decode("selected", false);
  category.mode = decoder.decode("mode", Mode::solo);
  return category;
}

platform::Value ExportCategory::encode() const {
  return platform::KeyedEncoder()
      .encode("id", id)
      .encode("categoryName", categoryName)
      .encodeIfPresent("routeOutput", routeOutput)
      .encode("folders", folders)
      .encode("color", colorArgb)
      .encode("match", match)
      .encode("selected", selected)
      .encode("mode", mode)
      .value();
}

// Written out rather than defaulted because std::string compares bytes: an "é" stored as one code
// point must equal "e" plus a combining accent. A new field must be added here by hand.
bool operator==(const ExportCategory& a, const ExportCategory& b) {
  return sameText(a.id, b.id) && sameText(a.categoryName, b.categoryName) && a.routeOutput == b.routeOutput &&
         std::equal(a.folders.begin(), a.folders.end(), b.folders.begin(), b.folders.end(),
                    [](const std::string& x, const std::string& y) { return sameText(x, y); }) &&
         a.colorArgb == b.colorArgb && a.match == b.match && a.selected == b.selected && a.mode == b.mode;
}

}  // namespace orvin2
