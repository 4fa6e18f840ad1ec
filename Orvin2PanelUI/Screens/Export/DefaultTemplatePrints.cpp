/*
 * Plans prints for the built-in mixes and supplies the list steps around them: carrying ids over,
 * cutting tracks to the session, merging the buckets and ordering for display. Apart from the
 * constant table of mixes no state is held, and each step returns new values. Prints are matched
 * by identity(), not by id, which is what lets a replanned print take back the id it had.
 */
#include "Orvin2PanelUI/Screens/Export/DefaultTemplatePrints.h"

#include <map>
#include <unordered_set>

#include "Orvin2PanelUI/Screens/Export/ExportNameRules.h"
#include "Orvin2Shared/ProTools/ProToolsNameMatching.h"
#include "Platform/Text/Joined.h"

namespace orvin2 {

std::string DefaultTemplateMix::dismissalKey() const { return std::string(kTemplateMixKeyPrefix) + name; }

const std::vector<DefaultTemplateMix>& defaultTemplateMixes() {
  static const std::vector<DefaultTemplateMix> mixes{
      {"Accappella", std::nullopt, {"ACCAPPELLA"}, false},
      {"Instrumental", std::nullopt, {"INSTRUMENTAL"}, false},
      {"TV Mix", std::nullopt, {"LV BUSS", "LV FX"}, true},
      {"Full Mix", std::nullopt, {}, false},
  };
  return mixes;
}

namespace {

Print mintedTemplatePrint(const DefaultTemplateMix& mix, std::int64_t index, std::vector<ExportCategory> found) {
  // A muting mix with none of its categories found becomes a solo print with isSetSoloExport set.
  // That happens only in a provisional plan, since a final one skips such a mix before it gets
  // here.
  const bool mutes = mix.mutes && !found.empty();
  Print print;
  print.index = index;
  print.name = mix.name;
  print.format = Format{Channel::stereo, false};
  print.categories = std::move(found);
  if (mix.source) print.inheritedSource = RouteOutput{*mix.source, RouteOutputType::bus, std::nullopt};
  print.mode = mutes ? Mode::mute : Mode::solo;
  print.favorite = true;
  print.fromShortcut = false;
  print.isSetSoloExport = !mutes;
  return print;
}

std::string templatePlanNote(const DefaultTemplateMix& mix, const std::vector<ExportCategory>& found) {
  std::string note = mix.name + " \u2192 capture '" + mix.source.value_or("general mix") + "'";
  if (found.empty()) return note + ", isolate nothing";
  std::vector<std::string> names;
  for (const auto& category : found) names.push_back(category.categoryName);
  return note + ", " + (mix.mutes ? "mute" : "solo") + " [" + platform::joined(names, ", ") + "]";
}

}  // namespace

CategoryPrintPlan defaultTemplatePrintPlan(const std::vector<ExportCategory>& categories,
                                           const std::set<std::string>& dismissed, bool provisional) {
  std::map<std::string, const ExportCategory*> byName;
  // Where names differ only in case, the first category wins. The pointers refer into
  // `categories`, so they hold only for this call.
  for (const auto& category : categories) byName.try_emplace(exportLowered(category.categoryName), &category);
  CategoryPrintPlan plan;
  for (const auto& mix : defaultTemplateMixes()) {
    // The key is compared with its case, unlike the category names: "template-mix:tv mix" would
    // not dismiss "TV Mix".
    if (dismissed.contains(mix.dismissalKey())) {
      plan.notes.push_back(mix.name + ": dismissed by the user, not minted");
      continue;
    }
    std::vector<ExportCategory> found;
    std::vector<std::string> missing;
    for (const auto& name : mix.categories) {
      if (auto hit = byName.find(exportLowered(name)); hit != byName.end()) {
        found.push_back(*hit->second);
      } else {
        missing.push_back(name);
      }
    }
    // With "LV BUSS" in the settings but not "LV FX", a final plan notes the gap and mints no "TV
    // Mix", while a provisional one mints it muting "LV BUSS" alone. "Full Mix" lists no
    // categories, so it can't be held back here.
    if (!missing.empty() && !provisional) {
      plan.notes.push_back(mix.name + ": no " + platform::joined(missing, ", ") + " category in Settings \u2014 no print");
      continue;
    }
    plan.notes.push_back(templatePlanNote(mix, found));
    // The index counts the prints minted so far, so skipped mixes leave no gap: with "Accappella"
    // dismissed, "Instrumental" gets 0. The note has to be built first, because `found` is moved
    // away here.
    plan.prints.push_back(mintedTemplatePrint(mix, static_cast<std::int64_t>(plan.prints.size()), std::move(found)));
  }
  return plan;
}

std::vector<Print> keepingIdentities(std::vector<Print> planned, const std::vector<Print>& current) {
  for (auto& print : planned) {
    for (const auto& existing : current) {
      // The first match in `current` wins; a print without a match keeps the id it came with.
      if (existing.identity() == print.identity()) {
        print.id = existing.id;
        break;
      }
    }
  }
  return planned;
}

std::vector<Print> prunedToSession(const std::vector<Print>& prints, const std::set<std::string>& sessionNames) {
  const std::unordered_set<std::string> names(sessionNames.begin(), sessionNames.end());
  std::vector<Print> result;
  for (const auto& print : prints) {
    // An empty set of session names skips the matching, so all prints come back whole.
    auto present = names.empty() ? std::vector<varda::protools::Track>{}
                                  : ProToolsNameMatching::tracksPresentInSession(print.tracks, names);
    // A print with 3 of its 5 tracks present is copied with those 3; with 0 present it keeps all 5
    // rather than becoming a print without tracks.
    if (!present.empty() && present.size() != print.tracks.size()) {
      Print cut = print;
      cut.tracks = std::move(present);
      result.push_back(std::move(cut));
    } else {
      result.push_back(print);
    }
  }
  return result;
}

std::vector<Print> mergedPrintList(const std::vector<Print>& sessionPrints, const std::vector<Print>& resolvedFavorites,
                                   const std::vector<Print>& resolvedCategoryPrints) {
  std::vector<Print> list;
  std::unordered_set<Print::Identity> seen;
  for (const auto& print : sessionPrints) {
    // Dropped before its identity is recorded, so a favourite among the session prints appears
    // only if one of the two buckets below still holds it.
    if (print.favorite) continue;
    if (seen.insert(print.identity()).second) list.push_back(print);
  }
  for (const auto* bucket : {&resolvedFavorites, &resolvedCategoryPrints}) {
    for (const auto& print : *bucket) {
      if (seen.insert(print.identity()).second) list.push_back(print);
    }
  }
  return list;
}

std::vector<platform::Uuid> printDisplayOrder(const std::vector<Print>& prints) {
  std::vector<platform::Uuid> order;
  // Two passes keep the list order within each group: a, B, c, D with B and D as favourites gives
  // B, D, a, c.
  for (const auto& print : prints) {
    if (print.favorite) order.push_back(print.id);
  }
  for (const auto& print : prints) {
    if (!print.favorite) order.push_back(print.id);
  }
  return order;
}

}  // namespace orvin2
