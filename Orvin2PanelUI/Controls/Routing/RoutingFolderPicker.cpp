/*
 * Computes the field title, the search results and the next selection of a multiple-choice folder
 * list from plain vectors of names. Each function returns a new value and leaves its arguments
 * untouched, so the caller must store what toggling returns. Names are compared exactly when
 * toggling, but without regard to case when searching.
 */
#include "Orvin2PanelUI/Controls/Routing/RoutingFolderPicker.h"

#include <algorithm>
#include <set>

#include "Platform/Text/CaseInsensitive.h"
#include "Platform/Text/CharacterSet.h"

namespace orvin2 {

std::string RoutingFolderPicker::title(const std::vector<std::string>& selection, std::string_view placeholder) {
  if (selection.empty()) return std::string(placeholder);
  if (selection.size() == 1) return selection.front();
  return std::to_string(selection.size()) + " folders";
}

std::vector<std::string> RoutingFolderPicker::filtered(const std::vector<std::string>& options,
                                                       std::string_view query) {
  const std::string trimmed = platform::CharacterSet::whitespaces().trim(query);
  if (trimmed.empty()) return options;
  std::vector<std::string> kept;
  std::copy_if(options.begin(), options.end(), std::back_inserter(kept),
               [&trimmed](const std::string& option) { return platform::CaseInsensitive::contains(option, trimmed); });
  return kept;
}

std::vector<std::string> RoutingFolderPicker::toggling(const std::string& name,
                                                       const std::vector<std::string>& selection,
                                                       const std::vector<std::string>& options) {
  std::set<std::string> chosen(selection.begin(), selection.end());
  // erase returns 0 when the name was not chosen, and only then is it inserted; this one line is
  // the whole flip.
  if (!chosen.erase(name)) chosen.insert(name);

  std::vector<std::string> result;
  std::set<std::string> placed;
  for (const auto& option : options) {
    // The insert into placed succeeds once per name, so a name listed twice in the offer appears
    // once in the result.
    if (chosen.count(option) && placed.insert(option).second) result.push_back(option);
  }
  const std::set<std::string> offered(options.begin(), options.end());
  // With options A, B, C and selection X, C, a click on A makes the chosen set A, C, X. The first
  // loop yields A, C and this one appends X, which the offer lacks. Clicking X instead would leave
  // only C.
  for (const auto& old : selection) {
    if (chosen.count(old) && !offered.count(old) && placed.insert(old).second) result.push_back(old);
  }
  return result;
}

}  // namespace orvin2
