// ExportCategory: a named stem source the user sets up once in the export settings and the export
// screen turns into a favourite print: captured from one bus, or made by soloing one or more routing
// folders and capturing the main output (which of the two is ExportCategorySourceMode's choice).
//
// Categories are stored with the settings, travel inside prints and so inside export jobs on the
// panel socket, and are compared to detect changes. Read tolerantly: every key may be missing or null
// and takes its default, but a present value of the wrong kind, an unknown mode or a colour that does
// not fit 32 unsigned bits fails the category and whatever holds it. A plain value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/BounceFormat.h"
#include "Orvin2Shared/Models/Routes/RouteOutput.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct ExportCategory {
  // An opaque orange (red 255, green 107, blue 61): what a category read without a colour gets, and
  // what the settings screen gives a category it creates.
  static constexpr std::uint32_t kDefaultColorArgb = 0xFFFF6B3D;

  // The category's identity. Categories read without one all share the empty identity; reading never
  // assigns a new one.
  std::string id;
  // The name shown to the user.
  std::string categoryName;
  // The bus the category is captured from, under the `routing` source mode.
  std::optional<RouteOutput> routeOutput;
  // The routing folders the category solos, under the `folders` source mode, in order.
  std::vector<std::string> folders;
  // ARGB, alpha in the top byte; stored under the key "color".
  std::uint32_t colorArgb = kDefaultColorArgb;
  // Stored, sent and compared with the category; no behaviour of their own here.
  bool match = false;
  bool selected = false;
  // How the category's print isolates its sources.
  Mode mode = Mode::solo;

  // Defaults for a missing key or a null: empty id and name, no route, no folders, kDefaultColorArgb,
  // false flags, `solo`.
  static ExportCategory decode(const platform::Decoder& decoder);
  // "id", "categoryName", "routeOutput" (only when present), "folders", "color", "match", "selected",
  // "mode", in that order.
  platform::Value encode() const;

  // All eight fields; texts under canonical equivalence, `folders` element by element in order,
  // `routeOutput` by RouteOutput's equality.
  friend bool operator==(const ExportCategory& a, const ExportCategory& b);
};

}  // namespace orvin2
