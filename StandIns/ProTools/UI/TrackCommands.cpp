/*
 * Applies the interface's track commands directly to a SessionDocument, keeping no state between
 * calls. Two kinds of number run through it: an index into session.tracks, and a position among
 * the tracks that shownTracks lists, which is what findShown returns and scrollIntoView takes.
 * Folders and clips refer to tracks by name, so deleting, colouring and clearing first collect a
 * set of names and then filter by it. Clips with an empty track name are on no track, and these
 * commands leave them alone.
 */
#include "StandIns/ProTools/UI/TrackCommands.h"

#include <algorithm>
#include <set>

#include "Platform/Text/CaseMapping.h"
#include "Platform/Uuid/Uuid.h"

namespace standin::ui {
namespace {

// The selected tracks' names, and every member of a selected folder.
std::set<std::string> selectedWithMembers(const SessionDocument& session) {
  std::set<std::string> chosen;
  for (const auto& t : session.tracks) {
    if (t.selected) chosen.insert(t.name);
  }
  // Repeats until a pass adds nothing, since a nested folder may be listed after its own members.
  // Every further pass needs a newly inserted name, so the loop ends even when folders refer to
  // each other in a circle.
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& t : session.tracks) {
      if (!t.parent.empty() && chosen.contains(t.parent) && chosen.insert(t.name).second) grew = true;
    }
  }
  return chosen;
}

}  // namespace

// A track disappears when any folder above it is closed or hidden, not just its direct parent. The
// result is in ascending order, and its positions are what the view's firstVisibleTrack counts.
std::vector<std::size_t> TrackCommands::shownTracks(const SessionDocument& session) {
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < session.tracks.size(); ++i) {
    const auto& track = session.tracks[i];
    if (track.hidden) continue;
    bool visible = true;
    // Walk up the folders; a cycle (a damaged session) stops after as many steps as tracks.
    std::string folder = track.parent;
    for (std::size_t steps = 0; visible && !folder.empty() && steps < session.tracks.size(); ++steps) {
      const auto* parent = session.track(folder);
      // A parent name that matches no track ends the walk and leaves the track visible.
      if (!parent) break;
      if (!parent->open || parent->hidden) visible = false;
      folder = parent->parent;
    }
    if (visible) shown.push_back(i);
  }
  return shown;
}

// Two full passes let an exact match win over an earlier loose one: with "drums" at position 0 and
// "Drums" at 2, asking for "Drums" gives 2. The result must go through shownTracks to reach
// session.tracks.
std::optional<std::size_t> TrackCommands::findShown(const SessionDocument& session, std::string_view name) {
  const auto shown = shownTracks(session);
  for (std::size_t p = 0; p < shown.size(); ++p) {
    if (session.tracks[shown[p]].name == name) return p;
  }
  const std::string wanted = platform::CaseMapping::folded(name);
  for (std::size_t p = 0; p < shown.size(); ++p) {
    if (platform::CaseMapping::folded(session.tracks[shown[p]].name) == wanted) return p;
  }
  return std::nullopt;
}

void TrackCommands::selectOnly(SessionDocument& session, std::size_t index) {
  for (std::size_t i = 0; i < session.tracks.size(); ++i) session.tracks[i].selected = i == index;
}

bool TrackCommands::anySelected(const SessionDocument& session) {
  return std::any_of(session.tracks.begin(), session.tracks.end(), [](const auto& t) { return t.selected; });
}

// Uses the same set of names as deleteSelected, so it answers whether that call would remove
// clips.
bool TrackCommands::selectedHoldClips(const SessionDocument& session) {
  const auto chosen = selectedWithMembers(session);
  return std::any_of(session.clips.begin(), session.clips.end(),
                     [&](const auto& c) { return !c.track.empty() && chosen.contains(c.track); });
}

std::vector<std::string> TrackCommands::deleteSelected(SessionDocument& session) {
  const auto doomed = selectedWithMembers(session);
  std::vector<std::string> names;
  // The names are gathered before the erase, in session order, and include members that were not
  // selected themselves.
  for (const auto& t : session.tracks) {
    if (doomed.contains(t.name)) names.push_back(t.name);
  }
  std::erase_if(session.tracks, [&](const auto& t) { return doomed.contains(t.name); });
  std::erase_if(session.clips, [&](const auto& c) { return !c.track.empty() && doomed.contains(c.track); });
  // Counted after the erase, so the view cannot start past the last remaining strip: from a first
  // position of 8, with five strips left, it moves to 4. With none left it becomes 0.
  const auto shown = static_cast<std::int64_t>(shownTracks(session).size());
  session.view.firstVisibleTrack = std::clamp<std::int64_t>(session.view.firstVisibleTrack, 0, std::max<std::int64_t>(0, shown - 1));
  return names;
}

// Hidden tracks and those in closed folders are selected too. If no clip lies on a track, the
// timeline selection ends up empty at 0.
void TrackCommands::selectAll(SessionDocument& session) {
  for (auto& t : session.tracks) t.selected = true;
  std::int64_t end = 0;
  for (const auto& c : session.clips) {
    if (!c.track.empty()) end = std::max(end, c.start + c.length());
  }
  session.selection.in = 0;
  session.selection.marker = 0;
  session.selection.out = end;
}

std::size_t TrackCommands::applyColor(SessionDocument& session, std::optional<std::size_t> cell) {
  std::int64_t index = SessionDocument::kNoColorIndex;
  // Palette indices start at 1 for a cell, so cell 0 becomes index 1. A cell the palette does not
  // have yields no colour, and the function returns before touching anything.
  if (cell) index = static_cast<std::int64_t>(*cell) + 1;
  const auto color = session.paletteColor(index);
  if (!color) return 0;
  std::size_t changed = 0;
  if (session.view.paletteApplyTo == StandInViewState::kApplyToClipsInTracks) {
    std::set<std::string> tracks;
    for (const auto& t : session.tracks) {
      if (t.selected) tracks.insert(t.name);
    }
    for (auto& c : session.clips) {
      if (c.track.empty() || !tracks.contains(c.track)) continue;
      // "None" removes a clip's own colour, whereas a track below stores the palette's colour for
      // that index. Items are counted even if they already had the colour.
      c.color = cell ? std::optional(*color) : std::nullopt;
      ++changed;
    }
    return changed;
  }
  for (auto& t : session.tracks) {
    if (!t.selected) continue;
    t.colorIndex = index;
    t.color = *color;
    ++changed;
  }
  return changed;
}

// With five strips and positions 1 and 3 selected, forward goes to 4 and backward to 0. If no
// shown track is selected, either direction picks the first strip.
std::optional<std::string> TrackCommands::moveSelection(SessionDocument& session, bool forward) {
  const auto shown = shownTracks(session);
  if (shown.empty()) return std::nullopt;
  std::optional<std::size_t> first, last;
  for (std::size_t p = 0; p < shown.size(); ++p) {
    if (!session.tracks[shown[p]].selected) continue;
    if (!first) first = p;
    last = p;
  }
  std::size_t target = 0;
  if (forward) {
    target = last ? std::min(*last + 1, shown.size() - 1) : 0;
  } else {
    target = first ? (*first == 0 ? 0 : *first - 1) : 0;
  }
  // `target` is a position, so it is translated to a track index here. This also deselects hidden
  // tracks, which the search above did not see.
  selectOnly(session, shown[target]);
  return session.tracks[shown[target]].name;
}

std::size_t TrackCommands::changeHeight(SessionDocument& session, int delta) {
  std::size_t changed = 0;
  for (auto& t : session.tracks) {
    if (!t.selected) continue;
    // A track already at step 6 stays there on +1 and is not counted as changed.
    const auto next = std::clamp<std::int64_t>(t.heightStep + delta, 0, 6);
    if (next != t.heightStep) ++changed;
    t.heightStep = next;
  }
  return changed;
}

// Takes the selected tracks alone; unlike deleteSelected, it does not extend to the members of a
// selected folder.
std::size_t TrackCommands::clearClipsInSelection(SessionDocument& session) {
  std::set<std::string> tracks;
  for (const auto& t : session.tracks) {
    if (t.selected) tracks.insert(t.name);
  }
  const auto in = session.selection.in;
  const auto out = session.selection.out;
  if (out <= in) return 0;
  const auto before = session.clips.size();
  std::erase_if(session.clips, [&](const auto& c) {
    // Any overlap removes the whole clip, without trimming. For a selection from 100 to 200, a
    // clip from 50 to 100 stays because it only touches the edge, while one from 199 to 300 goes.
    return !c.track.empty() && tracks.contains(c.track) && c.start < out && c.start + c.length() > in;
  });
  return before - session.clips.size();
}

void TrackCommands::scrollIntoView(SessionDocument& session, std::size_t position, double visibleHeight) {
  const auto shown = shownTracks(session);
  if (position >= shown.size()) return;
  const auto first = static_cast<std::size_t>(std::max<std::int64_t>(0, session.view.firstVisibleTrack));
  if (position < first) {
    session.view.firstVisibleTrack = static_cast<std::int64_t>(position);
    return;
  }
  // Adds up the strips from the first visible one through the wanted one, so the whole strip must
  // fit. Four strips of 68 points need 272: in a view of 250 the fourth becomes the first visible,
  // in one of 272 nothing moves.
  double below = 0;
  for (std::size_t p = first; p <= position; ++p) {
    below += kStripHeights[std::clamp<std::int64_t>(session.tracks[shown[p]].heightStep, 0, 6)];
  }
  if (below > visibleHeight) session.view.firstVisibleTrack = static_cast<std::int64_t>(position);
}

bool TrackCommands::hasInput(const std::string& type) {
  return type == "TT_Audio" || type == "TT_Aux" || type == "TT_RoutingFolder" || type == "TT_Instrument";
}

bool TrackCommands::hasOutput(const std::string& type) { return hasInput(type) || type == "TT_Master"; }

std::vector<std::string> TrackCommands::routeOutput(SessionDocument& session, const std::string& trackId,
                                                    const std::string& route, bool toSelected) {
  const auto clicked = std::find_if(session.tracks.begin(), session.tracks.end(),
                                    [&](const auto& t) { return t.id == trackId; });
  if (clicked == session.tracks.end()) return {};
  // Routing spreads only from a track that is itself selected; a click on an unselected one
  // changes that track alone, whatever else is selected.
  const bool all = toSelected && clicked->selected;
  std::vector<std::string> routed;
  for (auto& t : session.tracks) {
    // The type test applies to the other selected tracks; the track named by `trackId` is routed
    // without it.
    const bool chosen = t.id == trackId || (all && t.selected && hasOutput(t.type));
    if (!chosen) continue;
    t.output = route;
    routed.push_back(t.name);
  }
  return routed;
}

void TrackCommands::addFixtureTracks(SessionDocument& session, std::size_t count, std::size_t busCount) {
  std::vector<std::string> destinations{"Out 1-2", "Out 3-4"};
  for (std::size_t b = 1; b <= busCount; ++b) {
    const std::string bus = "Stem " + std::to_string(b);
    // An existing bus of that name is reused, but its aux track is added regardless, under a name
    // uniqueTrackName supplies. A second call therefore adds tracks again without doubling the
    // buses.
    if (std::none_of(session.buses.begin(), session.buses.end(), [&](const auto& p) { return p.name == bus; })) {
      session.buses.push_back(StandInIOPath{bus, "Stereo", true, "Out 1-2"});
    }
    destinations.push_back(bus);
    StandInTrack aux;
    aux.id = platform::Uuid::random().text();
    aux.name = session.uniqueTrackName(bus + " Aux");
    aux.type = "TT_Aux";
    aux.format = "TF_Stereo";
    aux.input = bus;
    aux.output = "Out 1-2";
    aux.colorIndex = session.nextTrackColorIndex();
    aux.color = session.paletteColor(aux.colorIndex).value_or(SessionDocument::kNoColor);
    session.tracks.push_back(std::move(aux));
  }
  for (std::size_t i = 1; i <= count; ++i) {
    std::string number = std::to_string(i);
    while (number.size() < 3) number.insert(number.begin(), '0');
    StandInTrack track;
    track.id = platform::Uuid::random().text();
    track.name = session.uniqueTrackName("Track " + number);
    track.format = i % 3 == 0 ? "TF_Stereo" : "TF_Mono";
    // Mono tracks cycle through inputs 1 to 8: track 8 takes "In 8" and track 10 takes "In 2".
    // Track 9 is a third one, so it is stereo and takes "In 1-2".
    track.input = track.format == "TF_Stereo" ? "In 1-2" : "In " + std::to_string(1 + (i - 1) % 8);
    // With two buses there are four destinations, so tracks 1 to 4 go to "Out 1-2", "Out 3-4",
    // "Stem 1" and "Stem 2", and track 5 starts over.
    track.output = destinations[(i - 1) % destinations.size()];
    track.colorIndex = session.nextTrackColorIndex();
    track.color = session.paletteColor(track.colorIndex).value_or(SessionDocument::kNoColor);
    session.tracks.push_back(std::move(track));
  }
}

}  // namespace standin::ui
