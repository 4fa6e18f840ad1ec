/*
 * Turns the lists of an import report into one paragraph. Each list that has entries gives one
 * sentence, in a fixed order, and the sentences are then joined by single spaces.
 */
#include "Orvin2PanelUI/Models/Export/PrintImportPlan.h"

#include <functional>

namespace orvin2 {

namespace {

constexpr std::string_view kOpenQuote = "\u201C";
constexpr std::string_view kCloseQuote = "\u201D";

std::string quoted(const std::string& text) { return std::string(kOpenQuote) + text + std::string(kCloseQuote); }

// "<lead><entries joined with ", ">."
template <class T>
std::string sentence(std::string_view lead, const std::vector<T>& entries,
                     const std::function<std::string(const T&)>& entry) {
  // Callers pass a list with entries; an empty one would leave the lead followed by a bare full
  // stop.
  std::string text(lead);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += ", ";
    text += entry(entries[i]);
  }
  return text + ".";
}

}  // namespace

std::optional<std::string> PrintImportPlan::Report::summary() const {
  // Only these two lists decide whether there is a text; renames, missing tracks or routes alone
  // give none.
  if (imported.empty() && skipped.empty()) return std::nullopt;
  std::vector<std::string> sentences;
  if (!imported.empty()) {
    sentences.push_back(std::to_string(imported.size()) + (imported.size() == 1 ? " print" : " prints") + " imported.");
  }
  if (!renamed.empty()) {
    // The element type is spelled out because a lambda cannot be deduced as a std::function
    // parameter.
    sentences.push_back(sentence<Renamed>("Renamed to avoid a clash: ", renamed, [](const Renamed& r) {
      return quoted(r.requested) + " \u2192 " + quoted(r.assigned);
    }));
  }
  if (!missingTracks.empty()) {
    // Gives the number of missing tracks rather than their names, so a print lacking many tracks
    // stays short.
    sentences.push_back(sentence<PrintTracks>(
        "Imported without some tracks: ", missingTracks,
        [](const PrintTracks& p) { return quoted(p.print) + " (" + std::to_string(p.tracks.size()) + " missing)"; }));
  }
  if (!unresolvedRoutes.empty()) {
    sentences.push_back(
        sentence<UnresolvedRoute>("Mix source not in this session: ", unresolvedRoutes,
                                  [](const UnresolvedRoute& u) { return quoted(u.print) + " \u2192 " + u.route; }));
  }
  if (!skipped.empty()) {
    // Names the prints only; the track lists they carry are not shown.
    sentences.push_back(sentence<PrintTracks>("Skipped, none of their tracks are in this session: ", skipped,
                                              [](const PrintTracks& p) { return quoted(p.print); }));
  }
  std::string text;
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    if (i > 0) text += " ";
    text += sentences[i];
  }
  return text;
}

}  // namespace orvin2
