// ExportScreens: the pages of the export screen: the list of prints and a print's settings. The
// navigation state holds the page shown; the toolbar shows its prints group on the list only.
#pragma once

#include <string_view>

namespace orvin2 {

enum class ExportScreens { prints, printSettings };

// The page's name, as views read it: "prints", "printSettings".
constexpr std::string_view name(ExportScreens page) { return page == ExportScreens::prints ? "prints" : "printSettings"; }

}  // namespace orvin2
