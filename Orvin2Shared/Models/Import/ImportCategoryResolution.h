// ImportCategoryResolution: what the import category resolver decided for one recognised file.
//
// Three outcomes: the file belongs to one of the user's categories and takes its name, colour and
// import settings (`configured`); its sound was recognised confidently but none of the user's
// categories takes it, so it is shown under the recognised family's name (`unconfigured`); or
// nothing usable is known (`unclassified`). The home screen's intake names and colours each
// recognised track from it.
//
// A plain value; equal when the outcome and every field it carries are equal.
#pragma once

#include <optional>
#include <string>

#include "Orvin2Shared/Models/Import/ImportCategoryDefault.h"

namespace orvin2 {

struct ImportCategoryResolution {
  enum class Kind { configured, unconfigured, unclassified };

  Kind kind = Kind::unclassified;
  // configured: a copy of the chosen category; absent otherwise.
  std::optional<ImportCategoryDefault> category;
  // unconfigured: the verdict's label as received and its user-facing name; empty otherwise.
  std::string label;
  std::string displayName;

  static ImportCategoryResolution configured(ImportCategoryDefault category) {
    return ImportCategoryResolution{Kind::configured, std::move(category), {}, {}};
  }
  static ImportCategoryResolution unconfigured(std::string label, std::string displayName) {
    return ImportCategoryResolution{Kind::unconfigured, std::nullopt, std::move(label), std::move(displayName)};
  }
  static ImportCategoryResolution unclassified() { return ImportCategoryResolution{}; }

  friend bool operator==(const ImportCategoryResolution&, const ImportCategoryResolution&) = default;
};

}  // namespace orvin2
