/*
 * Works out which mix source a print bounces from and builds the list its control offers.
 * effective(), options() and written() all ask inherited() for the source behind the print's own
 * one, so they agree on what following the session means.
 */
#include "Orvin2PanelUI/Screens/Export/PrintsTable/PrintSourceOptions.h"

#include <algorithm>

#include "Orvin2Shared/Models/Export/Print.h"

namespace orvin2 {

PrintSourceOptions::Option PrintSourceOptions::inherited(const Print& print, const Option& projectMixSource) {
  return print.inheritedSource ? print.inheritedSource : projectMixSource;
}

PrintSourceOptions::Option PrintSourceOptions::effective(const Print& print, const Option& projectMixSource) {
  return print.routeOutput ? print.routeOutput : inherited(print, projectMixSource);
}

std::vector<PrintSourceOptions::Option> PrintSourceOptions::options(const Print& print,
                                                                    const std::vector<RouteOutput>& routes,
                                                                    const Option& projectMixSource) {
  std::vector<Option> result(routes.begin(), routes.end());
  const Option source = inherited(print, projectMixSource);
  // Without this entry an inherited source missing from the routes could not be picked, and
  // picking it is how a print drops its own source.
  if (source && std::find(routes.begin(), routes.end(), *source) == routes.end()) result.insert(result.begin(), source);
  if (!source && !print.routeOutput) result.insert(result.begin(), std::nullopt);
  return result;
}

PrintSourceOptions::Option PrintSourceOptions::written(const Option& chosen, const Print& print,
                                                       const Option& projectMixSource) {
  // With "Main" inherited, choosing "Main" stores none and the print follows later changes of it;
  // choosing "Stems" stores "Stems".
  if (chosen == inherited(print, projectMixSource)) return std::nullopt;
  return chosen;
}

std::string PrintSourceOptions::title(const Option& option) {
  return option ? RouteOutput::scrubbedName(option->name) : std::string(kNoSourceTitle);
}

std::string PrintSourceOptions::help(const Option& option) {
  return option ? "Mix source \u2014 " + RouteOutput::scrubbedName(option->name) : std::string(kNoSourceHelp);
}

}  // namespace orvin2
