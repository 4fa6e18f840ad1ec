// ImportScreens: the pages of the import and organize workspace: the editor, where tracks are
// placed and named, and the session settings (routing, template, placement). The navigation state
// holds the page shown; the toolbar shows its routing group on the session settings only.
#pragma once

namespace orvin2 {

enum class ImportScreens { editor, sessionSettings };

}  // namespace orvin2
