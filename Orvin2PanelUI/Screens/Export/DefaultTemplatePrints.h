// DefaultTemplatePrints: the automatic favourites a session made from the shipped template gets
// without the user creating them, and the rules that build the prints list from its three buckets.
//
// Four built-in mixes ("Accappella", "Instrumental", "TV Mix", "Full Mix") are planned against the
// user's export categories; a mix the user deleted is dismissed under "template-mix:" + its name.
// The export screen model's loader plans them, keeps the ids of the prints it already had, and its
// list rebuild merges session prints, saved favourites and automatic favourites by identity. Pure
// functions over values; any thread.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Orvin2Shared/Models/Export/ExportCategory.h"
#include "Orvin2Shared/Models/Export/Print.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

struct DefaultTemplateMix {
  std::string name;
  // The bus the print is bounced from; none is the session's default mix source.
  std::optional<std::string> source;
  // Export category names, matched ignoring case.
  std::vector<std::string> categories;
  // The print mutes its categories rather than soloing them.
  bool mutes = false;

  // "template-mix:" followed by the name, letter case kept.
  std::string dismissalKey() const;
};

// The template whose sessions get automatic favourites.
inline constexpr std::string_view kDefaultTemplateName = "Varda_Template";
inline constexpr std::string_view kTemplateMixKeyPrefix = "template-mix:";

const std::vector<DefaultTemplateMix>& defaultTemplateMixes();

struct CategoryPrintPlan {
  std::vector<Print> prints;
  // One line per mix, for the loader's diagnostics.
  std::vector<std::string> notes;
};

// Plans the automatic favourites. A final plan (provisional false) mints no print for a mix whose
// categories are not all in the settings; a provisional one mints it with those it found.
CategoryPrintPlan defaultTemplatePrintPlan(const std::vector<ExportCategory>& categories,
                                           const std::set<std::string>& dismissed, bool provisional);

// `planned`, each taking the id of the print of `current` with its identity, when there is one.
std::vector<Print> keepingIdentities(std::vector<Print> planned, const std::vector<Print>& current);

// Each print's tracks cut to those named in `sessionNames`; a print with none or all of them there
// is kept whole. Same length and order; ids kept.
std::vector<Print> prunedToSession(const std::vector<Print>& prints, const std::set<std::string>& sessionNames);

// The prints list: the session's own non-favourite prints, then the resolved saved favourites, then
// the resolved automatic favourites, the first of each identity winning.
std::vector<Print> mergedPrintList(const std::vector<Print>& sessionPrints, const std::vector<Print>& resolvedFavorites,
                                   const std::vector<Print>& resolvedCategoryPrints);

// Favourites first, then the custom prints, each in list order: the order the list shows and range
// clicks walk.
std::vector<platform::Uuid> printDisplayOrder(const std::vector<Print>& prints);

}  // namespace orvin2
