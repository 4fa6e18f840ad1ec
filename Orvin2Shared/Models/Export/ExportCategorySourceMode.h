// ExportCategorySourceMode: how the export categories of the export settings take their sound.
//
// With `routing` each category is captured from its bus (ExportCategory::routeOutput), one bus per
// category, so only what is routed to that bus ends up in its stem. With `folders` each category solos
// its routing folders (ExportCategory::folders), the workstation carries the solo down each folder's
// chain, and the stem is captured from the main output. Stored in the settings as its raw value alone,
// read case-sensitively; its identity is its raw value.
#pragma once

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

enum class ExportCategorySourceMode { routing, folders };
inline constexpr platform::RawValueTable<ExportCategorySourceMode, 2> kExportCategorySourceModeCases{
    "ExportCategorySourceMode",
    {{{ExportCategorySourceMode::routing, "routing"}, {ExportCategorySourceMode::folders, "folders"}}}};
constexpr const auto& rawValueTable(ExportCategorySourceMode) { return kExportCategorySourceModeCases; }

}  // namespace orvin2
