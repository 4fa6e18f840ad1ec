/*
 * Turns the state of the prints and the route catalogue into sentences for the user. The base is
 * printabilityProblem, which asks a caller-supplied test about routes; printabilityWarning feeds
 * it one built from WarningInputs, and the single-print and whole-list warnings build on that.
 * While the catalogue is empty or loading, that test answers unknown, so messages about absent
 * routes stay silent but those about folders or unset sources still appear. Nothing is cached:
 * every call works from the inputs it is given.
 */
#include "Orvin2PanelUI/Screens/Export/MixSourceWarnings.h"

#include "Orvin2PanelUI/Screens/Export/ExportNameRules.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {

namespace {

std::string curlyQuoted(const std::string& text) { return "\u201C" + text + "\u201D"; }
std::string routeDisplayName(const RouteOutput& route) { return RouteOutput::scrubbedName(route.name); }

// Callers compare the answer with absent, so unknown raises no warning while the catalogue is
// empty or still loading.
RoutePresence presenceIn(const RouteOutput& route, const WarningInputs& inputs) {
  if (!inputs.canValidate()) return RoutePresence::unknown;
  return isMixSourceAvailable(route, inputs.routes) ? RoutePresence::present : RoutePresence::absent;
}

// Counts over the whole list, whatever is selected. A print that only has an inherited source is
// not counted, because ownMixSource returns that source as its own.
std::size_t printsFollowingDefault(const WarningInputs& inputs) {
  std::size_t count = 0;
  for (const auto& print : inputs.prints) {
    if (!ownMixSource(print)) ++count;
  }
  return count;
}

// False when there is no default, and also while the catalogue cannot be validated, since presence
// is then unknown.
bool defaultSourceMissing(const WarningInputs& inputs) {
  return inputs.defaultSource && presenceIn(*inputs.defaultSource, inputs) == RoutePresence::absent;
}

}  // namespace

std::optional<std::string> printabilityProblem(const Print& print, ExportCategorySourceMode mode,
                                               const std::set<std::string>& sessionRows,
                                               const std::function<RoutePresence(const RouteOutput&)>& isSourcePresent) {
  // Only the first category decides, and every path in this block returns, so the print's own mix
  // source is tested only when it has no categories.
  if (!print.categories.empty()) {
    const auto& category = print.categories.front();
    const auto name = curlyQuoted(category.categoryName);
    if (mode == ExportCategorySourceMode::folders) {
      if (category.folders.empty()) {
        return name + " has no routing folders, so there\u2019s nothing to print. Pick one in Settings \u25B8 Export.";
      }
      std::vector<std::string> missing;
      for (const auto& folder : category.folders) {
        // sessionRows holds lower-cased names, so the folder is lowered for the lookup; the list
        // keeps its original spelling for the message.
        if (!sessionRows.contains(exportLowered(folder))) missing.push_back(folder);
      }
      if (missing.empty()) return std::nullopt;
      if (missing.size() == 1) {
        return "Routing folder " + curlyQuoted(missing.front()) + " isn\u2019t in this session, so " + name + " can\u2019t be printed.";
      }
      // With "Drums" and "Bass" both missing, this reads "2 routing folders aren't in this session
      // (Drums, Bass), so ...".
      return std::to_string(missing.size()) + " routing folders aren\u2019t in this session (" +
             platform::joined(missing, ", ") + "), so " + name + " can\u2019t be printed.";
    }
    if (!category.routeOutput) {
      return name + " has no routing source, so there\u2019s nothing to print. Pick a bus in Settings \u25B8 Export.";
    }
    // Only absent blocks the print; an unknown route falls through and counts as printable.
    if (isSourcePresent(*category.routeOutput) == RoutePresence::absent) {
      return "Routing source " + curlyQuoted(routeDisplayName(*category.routeOutput)) + " isn\u2019t in this session, so " + name +
             " can\u2019t be printed.";
    }
    return std::nullopt;
  }
  // A print without its own source follows the default, so it is no problem here: the default's
  // absence is reported elsewhere as a bounce of the main mix.
  const auto own = ownMixSource(print);
  if (own && isSourcePresent(*own) == RoutePresence::absent) {
    return curlyQuoted(routeDisplayName(*own)) + " isn\u2019t available in this session, so this print can\u2019t be printed.";
  }
  return std::nullopt;
}

std::optional<std::string> printabilityWarning(const Print& print, const WarningInputs& inputs) {
  return printabilityProblem(print, inputs.mode, inputs.sessionRows,
                             [&](const RouteOutput& route) { return presenceIn(route, inputs); });
}

// The printability problem comes first because it means the print cannot be made at all. For a
// print without categories it already covers an absent own source, so the own-source text further
// down is reached only by prints whose category is itself printable.
std::optional<std::string> mixSourceWarning(const Print& print, const WarningInputs& inputs) {
  if (auto problem = printabilityWarning(print, inputs)) return problem;
  if (!inputs.canValidate()) return std::nullopt;
  const auto own = ownMixSource(print);
  const auto source = own ? own : inputs.defaultSource;
  // With neither an own source nor a default there is nothing to look up, so no warning is given.
  if (!source || isMixSourceAvailable(*source, inputs.routes)) return std::nullopt;
  // The two outcomes differ: an absent own source skips the print, while an absent inherited
  // default bounces the main mix.
  if (own) {
    return curlyQuoted(routeDisplayName(*source)) + " isn\u2019t available in this session. " +
           "This print will be skipped rather than bounce the wrong audio under its name.";
  }
  return curlyQuoted(routeDisplayName(*source)) + " (from Print settings) isn\u2019t available in this session. " +
         "It\u2019ll bounce the main mix instead.";
}

std::optional<std::string> projectMixSourceWarning(const WarningInputs& inputs) {
  if (!inputs.canValidate() || !inputs.defaultSource || isMixSourceAvailable(*inputs.defaultSource, inputs.routes)) {
    return std::nullopt;
  }
  const auto n = printsFollowingDefault(inputs);
  std::string text = curlyQuoted(routeDisplayName(*inputs.defaultSource));
  if (!inputs.isUserChosen) text += " (from your defaults)";
  text += " isn\u2019t available in this session. ";
  // The warning appears even when no print follows the default, since a print set to inherit later
  // would be affected.
  if (n == 0) return text + "No print uses it, but any left on Inherit would bounce the main mix.";
  if (n == 1) return text + "1 print inherits it and it\u2019ll bounce the main mix instead.";
  return text + std::to_string(n) + " prints inherit it and they\u2019ll bounce the main mix instead.";
}

// The order is fixed: automatic fallback, missing default, missing own sources, then the count of
// unprintable prints. The list covers all prints, not only the selected ones.
std::vector<std::string> mixSourceWarnings(const WarningInputs& inputs) {
  std::size_t unprintable = 0;
  for (const auto& print : inputs.prints) {
    if (printabilityWarning(print, inputs)) ++unprintable;
  }
  std::vector<std::string> warnings;
  // Without a usable catalogue the count can only come from unset sources or missing folders, so
  // the text leaves out missing routing sources and the route warnings are skipped.
  if (!inputs.canValidate()) {
    if (unprintable == 1) {
      warnings.emplace_back("1 print can\u2019t be printed: its routing folders aren\u2019t in this session, or it has none set.");
    } else if (unprintable > 1) {
      warnings.push_back(std::to_string(unprintable) +
                         " prints can\u2019t be printed: their routing folders aren\u2019t in this session, or they have none set.");
    }
    return warnings;
  }
  // The fallback is announced only while the source was picked automatically; a user's choice
  // silences it.
  if (!inputs.isUserChosen && inputs.fallback) {
    warnings.push_back("Mix source " + curlyQuoted(inputs.fallback->from) + " isn\u2019t available in this session. " +
                       "Orvin is using " + curlyQuoted(inputs.fallback->to) +
                       " instead \u2014 pick one in Print settings to choose for yourself.");
  }
  const auto following = printsFollowingDefault(inputs);
  // A missing default matters here only if some print follows it, unlike in
  // projectMixSourceWarning.
  if (following > 0 && defaultSourceMissing(inputs)) {
    warnings.push_back("Mix source " + curlyQuoted(routeDisplayName(*inputs.defaultSource)) + " isn\u2019t available in this session. " +
                       (following == 1 ? std::string("1 print inherits it and it\u2019ll bounce the main mix instead")
                                       : std::to_string(following) +
                                             " prints inherit it and they\u2019ll bounce the main mix instead") +
                       " \u2014 fix it in Print settings.");
  }
  std::vector<std::pair<std::string, std::string>> missingOwn;
  for (const auto& print : inputs.prints) {
    const auto own = ownMixSource(print);
    // A print without categories whose own source is absent is named here and is also part of the
    // unprintable count below.
    if (own && !isMixSourceAvailable(*own, inputs.routes)) missingOwn.emplace_back(print.name, routeDisplayName(*own));
  }
  if (missingOwn.size() == 1) {
    warnings.push_back(curlyQuoted(missingOwn.front().first) + " needs mix source " + curlyQuoted(missingOwn.front().second) +
                       ", which isn\u2019t available in this session. " +
                       "It\u2019ll be skipped \u2014 fix its source or the session\u2019s routing.");
  } else if (missingOwn.size() > 1) {
    std::vector<std::string> names;
    // At most three prints are named and the rest are counted: five missing give three names
    // followed by " and 2 more".
    for (std::size_t i = 0; i < missingOwn.size() && i < 3; ++i) names.push_back(curlyQuoted(missingOwn[i].first));
    std::string text = platform::joined(names, ", ");
    if (missingOwn.size() > 3) text += " and " + std::to_string(missingOwn.size() - 3) + " more";
    warnings.push_back(text + " use a mix source that isn\u2019t available in this session. " +
                       "They\u2019ll be skipped \u2014 fix their sources or the session\u2019s routing.");
  }
  if (unprintable == 1) {
    warnings.emplace_back(
        "1 print can\u2019t be printed: its routing source or folders aren\u2019t in this session, or it has none set.");
  } else if (unprintable > 1) {
    warnings.push_back(std::to_string(unprintable) +
                       " prints can\u2019t be printed: their routing sources or folders aren\u2019t in this session, or "
                       "they have none set.");
  }
  return warnings;
}

// The first reason that applies wins, so a session change notice is shown only once prints are
// selected, a format exists and reading has finished.
std::optional<std::string> printDisabledReason(const WarningInputs& inputs) {
  if (inputs.selected.empty()) return std::string(kSelectAtLeastOnePrint);
  if (!inputs.hasFormats) return std::string(kAddAtLeastOneFormat);
  if (inputs.readingSession) return std::string(kReadingTheSession);
  if (inputs.sessionChangeNotice) return inputs.sessionChangeNotice;
  return std::nullopt;
}

}  // namespace orvin2
