/*
 * Finds which table suffix ends a title and cuts it off to leave the track name; the yes/no test
 * and the parse share one lookup.
 */
#include "Orvin2PanelDaemon/CoreAutomation/TrackStripTitle.h"

#include <algorithm>
#include <utility>

#include "Platform/Text/CharacterSet.h"

namespace orvin2 {

namespace {

const TrackStripTitle::Suffix* suffixOf(std::string_view title) {
  const auto found = std::find_if(TrackStripTitle::kSuffixes.begin(), TrackStripTitle::kSuffixes.end(),
                                  [title](const TrackStripTitle::Suffix& suffix) { return title.ends_with(suffix.text); });
  // Points into the static table, so the result stays valid after the call.
  return found == TrackStripTitle::kSuffixes.end() ? nullptr : &*found;
}

}  // namespace

bool TrackStripTitle::isStripTitle(std::string_view title) { return suffixOf(title) != nullptr; }

std::optional<TrackStripTitle> TrackStripTitle::parse(std::string_view title) {
  const Suffix* suffix = suffixOf(title);
  if (!suffix) return std::nullopt;
  std::string name =
      platform::CharacterSet::whitespaces().trim(title.substr(0, title.size() - suffix->text.size()));
  // The title " - Audio Track " passes isStripTitle, yet yields nothing here because no name
  // precedes the suffix.
  if (name.empty()) return std::nullopt;
  return TrackStripTitle{std::move(name), suffix->kind};
}

}  // namespace orvin2
