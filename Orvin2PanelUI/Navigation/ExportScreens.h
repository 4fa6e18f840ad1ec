// ExportScreens: the pages of the export screen: the list of prints and a print's settings. The
// navigation state holds the page shown; the toolbar shows its prints group on the list only.
#pragma once

namespace orvin2 {

enum class ExportScreens { prints, printSettings };

}  // namespace orvin2
