/*
 * Turns the failures of a load into a title that counts them and a message with a line for each;
 * nothing is kept between calls.
 */
#include "Orvin2PanelUI/Screens/Editor/EditorLoadNotice.h"

namespace orvin2 {

std::string EditorLoadNotice::title(const std::vector<orvin::editor::LoadFailure>& failures) {
  if (failures.empty()) return {};
  const std::size_t count = failures.size();
  return "Couldn’t add " + std::to_string(count) + (count == 1 ? " file" : " files");
}

std::string EditorLoadNotice::message(const std::vector<orvin::editor::LoadFailure>& failures) {
  std::string text;
  for (const orvin::editor::LoadFailure& failure : failures) {
    if (!text.empty()) text += "\n";
    const std::string name = failure.file.filename().string();
    // A path that ends in a separator has an empty filename, so the whole path is shown instead.
    text += (name.empty() ? failure.file.string() : name) + " — " +
            (failure.reason.empty() ? std::string("The file could not be read.") : failure.reason);
  }
  return text;
}

}  // namespace orvin2
