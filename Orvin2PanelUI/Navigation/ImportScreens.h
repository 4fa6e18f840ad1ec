// ImportScreens: the pages of the import and organize workspace: the editor, where tracks are
// placed and named, and the session settings (routing, template, placement). The navigation state
// holds the page shown; the toolbar shows its routing group on the session settings only.
#pragma once

#include <string_view>

namespace orvin2 {

enum class ImportScreens { editor, sessionSettings };

// The page's name, as views read it: "editor", "sessionSettings".
constexpr std::string_view name(ImportScreens page) {
  return page == ImportScreens::editor ? "editor" : "sessionSettings";
}

}  // namespace orvin2
