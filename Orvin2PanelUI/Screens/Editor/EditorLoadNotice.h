// EditorLoadNotice: the one notice the editor shows when files of an addition could not be decoded:
// it names each file and why, while the files that could be read land as tracks.
//
// The edit-session screen builds it from the engine's loadFailures(); no Qt, so the text is tested
// as a table.
#pragma once

#include <string>
#include <vector>

#include "OrvinEditorEngine/Core/LoadFailure.h"

namespace orvin2 {

struct EditorLoadNotice {
  // "Couldn’t add 1 file" / "Couldn’t add 3 files"; empty for no failures.
  static std::string title(const std::vector<orvin::editor::LoadFailure>& failures);
  // One line per failure, in the addition's order: the file's name, a dash and the reason.
  static std::string message(const std::vector<orvin::editor::LoadFailure>& failures);
};

}  // namespace orvin2
