/*
 * Builds the Edit window's element tree from the session and changes tracks in answer to presses
 * and keys. buildContent adds the counter and the track area, then the track list with a row per
 * track, then one strip per shown track, stacked around the first visible one. Handlers keep a
 * track's id and look it up in the session when they run, since tracks can change after the tree
 * is built. Code that alters the session calls sessionChanged afterwards, and mostly only if
 * something really changed.
 */
#include "StandIns/ProTools/UI/EditWindow.h"

#include <algorithm>
#include <cmath>

#include "StandIns/ProTools/UI/OutputMenu.h"
#include "StandIns/ProTools/UI/TrackContextMenu.h"
#include "StandIns/ProTools/UI/TrackCommands.h"
#include "StandIns/ProTools/UI/UiModel.h"

namespace standin::ui {
namespace {

using platform::ax::AxError;
using platform::ax::Value;

// How far one AXIncrement or AXDecrement moves the pan; under "twoUnitSteps" the step is 2
// instead.
constexpr double kPanStep = 5;

bool hasInput(const std::string& type) { return TrackCommands::hasInput(type); }
bool hasOutput(const std::string& type) { return TrackCommands::hasOutput(type); }

// A strip's pan slider: "panl" is the mono pan or a stereo track's left side, "panr" its right.
// `fault` is the switch's ("", "stuck", "stopsAt98", "twoUnitSteps", "unreadable").
UiElement panSlider(const std::string& trackId, bool right, std::int64_t value, Frame frame, bool enabled,
                    const std::string& fault) {
  UiElement slider;
  slider.role = "AXSlider";
  slider.frame = frame;
  // "unreadable" affects only the reading: AXValue has no value, yet writes and steps still move
  // the pan.
  slider.with("AXIdentifier", Value::fromString(right ? "panr" : "panl"))
      .with("AXValue", fault == "unreadable" ? std::nullopt : std::optional(Value::fromNumber(static_cast<double>(value))))
      .with("AXMinValue", Value::fromNumber(-100))
      .with("AXMaxValue", Value::fromNumber(100))
      .with("AXEnabled", Value::fromBool(enabled));
  // Sets the pan to `wanted` as the slider lets it; the action or write is taken whatever it does.
  const auto move = [trackId, right, fault](UiModel& model, const auto& wanted) -> AxError {
    auto* session = model.session();
    if (!session) return AxError::cannotComplete;
    // Searches by id at each call, so reordering tracks does no harm, and a track deleted
    // meanwhile gives invalidElement.
    for (auto& t : session->tracks) {
      if (t.id != trackId) continue;
      auto& pan = right ? t.panRight : t.pan;
      // Reports success without moving, so a caller notices only by reading the value again.
      if (fault == "stuck") return AxError::success;
      const std::int64_t limit = fault == "stopsAt98" ? 98 : 100;
      std::int64_t next = wanted(pan);
      // From a pan of 97, one step up asks for 102 and ends at 100, or at 98 under "stopsAt98".
      // "twoUnitSteps" takes the wanted value unclamped.
      if (fault != "twoUnitSteps") next = std::clamp<std::int64_t>(next, -limit, limit);
      // At the limit a further step changes nothing, so the session is not reported as changed.
      if (next != pan) {
        pan = next;
        model.sessionChanged();
      }
      return AxError::success;
    }
    return AxError::invalidElement;
  };
  const std::int64_t step = fault == "twoUnitSteps" ? 2 : static_cast<std::int64_t>(kPanStep);
  // The step is added to the pan found at the time of the press, not to the value shown when the
  // slider was built, so repeated presses add up.
  slider.action("AXIncrement", [move, step](UiModel& m) { return move(m, [step](std::int64_t p) { return p + step; }); });
  slider.action("AXDecrement", [move, step](UiModel& m) { return move(m, [step](std::int64_t p) { return p - step; }); });
  slider.settable("AXValue", [move](UiModel& m, const Value& v) {
    const auto number = v.asNumber();
    if (!number) return AxError::illegalArgument;
    // Clamped before rounding, because llround has no defined result for a number beyond its
    // integer range. The wide bounds leave the real limit to move: 250.6 becomes 251 here and 100
    // there.
    const auto wanted = static_cast<std::int64_t>(std::llround(std::clamp(*number, -1000.0, 1000.0)));
    return move(m, [wanted](std::int64_t) { return wanted; });
  });
  return slider;
}

UiElement popUp(std::string title, std::string value, Frame frame, bool enabled) {
  UiElement element;
  element.role = "AXPopUpButton";
  element.title = std::move(title);
  element.frame = frame;
  element.with("AXValue", Value::fromString(std::move(value))).with("AXEnabled", Value::fromBool(enabled));
  // Its menu belongs to later work; the press is taken and does nothing yet.
  element.action("AXPress", [](UiModel&) { return AxError::success; });
  return element;
}

// Has no action of its own: the track list adds AXPress to its box, while Solo and Mute in the
// strips just show their state.
UiElement checkBox(std::string title, bool on, Frame frame, bool enabled) {
  UiElement element;
  element.role = "AXCheckBox";
  element.title = std::move(title);
  element.frame = frame;
  element.with("AXValue", Value::fromNumber(on ? 1 : 0)).with("AXEnabled", Value::fromBool(enabled));
  return element;
}

}  // namespace

// Completes the title of a strip's group, as in "Vox - Audio Track "; the trailing space is part
// of it. A type not listed is titled as audio.
std::string EditWindow::stripSuffix(const std::string& type) {
  if (type == "TT_Aux") return " - Aux Track ";
  if (type == "TT_Vca") return " - VCA Track ";
  if (type == "TT_RoutingFolder") return " - Routing Folder Track ";
  if (type == "TT_BasicFolder") return " - Basic Folder Track ";
  if (type == "TT_Midi") return " - MIDI Track ";
  if (type == "TT_Instrument") return " - Instrument Track ";
  if (type == "TT_Master") return " - Master Track ";
  return " - Audio Track ";
}

EditWindow::EditWindow(const UiSwitches& switches) : switches_(switches) {}

Frame EditWindow::frame() const {
  Frame window = kFrame;
  // The track area and the track list both take their height from this frame, so an override
  // resizes them too.
  if (switches_.editWindowHeight) window.height = static_cast<double>(*switches_.editWindowHeight);
  return window;
}

std::string EditWindow::title(const UiModel& model) const {
  const auto* session = model.session();
  // Without a session the title is the bare prefix.
  return std::string(kTitlePrefix) + (session ? session->name : std::string());
}

void EditWindow::buildContent(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) {
  const auto* session = model.session();
  const Frame window = frame();

  UiElement counter = staticText(std::to_string(session ? session->selection.marker : 0),
                                 window.offset(600, 40, 160, 20));
  counter.with("AXDescription", Value::fromString("Main Counter"));
  builder.add(windowId, elementKey("counter"), std::move(counter));

  const Frame area = window.offset(0, kTrackAreaTop, window.width, window.height - kTrackAreaTop);
  UiElement tracks;
  tracks.role = "AXGroup";
  tracks.frame = area;
  tracks.with("AXDescription", Value::fromString("Tracks"));
  const auto tracksId = builder.add(windowId, elementKey("tracks"), std::move(tracks));
  UiElement scroll;
  scroll.role = "AXScrollArea";
  scroll.frame = area;
  const auto scrollId = builder.add(tracksId, elementKey("scroll"), std::move(scroll));
  // The counter, group and scroll area exist even without a session. This return must come before
  // the calls below, since buildTrackList and buildStrip use model.session() without a check.
  if (!session) return;

  buildTrackList(builder, windowId, model);

  // An entry of shown is an index into session->tracks, and its position is the place among the
  // shown tracks. firstVisibleTrack is such a position, whereas buildStrip wants the index. The
  // inner max keeps the clamp's upper bound at 0 when no track is shown, as it would otherwise be
  // -1, below the lower bound.
  const auto shown = TrackCommands::shownTracks(*session);
  // The scroll position may point past the end after tracks went through the scripting interface.
  const auto first = static_cast<std::size_t>(std::clamp<std::int64_t>(
      session->view.firstVisibleTrack, 0, std::max<std::int64_t>(0, static_cast<std::int64_t>(shown.size()) - 1)));
  const auto height = [&](std::size_t position) {
    // The step is clamped because it indexes the height table directly.
    return TrackCommands::kStripHeights[std::clamp<std::int64_t>(session->tracks[shown[position]].heightStep, 0, 6)];
  };
  // Strips from the first visible one down, and those above it upwards from the area's top.
  std::vector<double> tops(shown.size());
  // With the area at 100, strips 40 high and first = 2, strip 2 sits at 100 and strip 3 at 140;
  // going upwards, strip 1 gets 60 and strip 0 gets 20.
  double y = area.y;
  for (std::size_t p = first; p < shown.size(); ++p) {
    tops[p] = y;
    y += height(p);
  }
  y = area.y;
  // Tests before decrementing, as p is unsigned: first = 2 visits 1 and then 0, and first = 0
  // visits none.
  for (std::size_t p = first; p-- > 0;) {
    y -= height(p);
    tops[p] = y;
  }
  // Strips scrolled out of the area are added as well, with frames above or below it, so a client
  // has to compare frames to tell what is in view.
  for (std::size_t p = 0; p < shown.size(); ++p) {
    buildStrip(builder, scrollId, model, shown[p], Frame{window.x, tops[p], window.width, height(p)});
  }
}

void EditWindow::buildTrackList(ElementTree::Builder& builder, const std::string& windowId, UiModel& model) {
  const Frame window = frame();
  const Frame area = window.offset(window.width - kTrackListWidth, kTrackAreaTop, kTrackListWidth,
                                   window.height - kTrackAreaTop);
  UiElement list;
  list.role = "AXTable";
  list.frame = area;
  list.with("AXDescription", Value::fromString(std::string(kTrackListDescription)));
  const auto listId = builder.add(windowId, elementKey("trackList"), std::move(list));
  // Goes through the session's tracks including hidden ones, unlike the strips, so that a hidden
  // track can be shown again from here.
  const auto& tracks = model.session()->tracks;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const auto& track = tracks[i];
    const Frame row = area.offset(0, static_cast<double>(i) * kTrackListRowHeight, kTrackListWidth, kTrackListRowHeight);
    UiElement rowElement;
    rowElement.role = "AXRow";
    rowElement.frame = row;
    const std::string base = "trackList/" + track.id;
    const auto rowId = builder.add(listId, elementKey(base), std::move(rowElement));
    // The box is the reverse of the stored flag: ticked means hidden is false.
    UiElement toggle = checkBox(std::string(kShowHideTitle), !track.hidden, row.offset(4, 3, 14, 14), true);
    const std::string trackId = track.id;
    toggle.action("AXPress", [trackId](UiModel& m) {
      auto* session = m.session();
      if (!session) return AxError::cannotComplete;
      for (auto& t : session->tracks) {
        if (t.id != trackId) continue;
        t.hidden = !t.hidden;
        m.sessionChanged();
        return AxError::success;
      }
      return AxError::invalidElement;
    });
    builder.add(rowId, elementKey(base + "/shown"), std::move(toggle));
    builder.add(rowId, elementKey(base + "/name"), staticText(track.name, row.offset(22, 2, kTrackListWidth - 26, 16)));
  }
}

void EditWindow::buildStrip(ElementTree::Builder& builder, const std::string& area, UiModel& model,
                            std::size_t trackIndex, Frame strip) {
  const auto& track = model.session()->tracks[trackIndex];
  // The generation is part of each key in the strip, so when it changes, the same track's strip
  // elements get new keys. Keys in the track list leave it out and stay the same.
  const std::string base = "g" + std::to_string(model.stripGeneration()) + "/t" + track.id;
  const bool enabled = !track.inactive;

  UiElement group;
  group.role = "AXGroup";
  group.title = track.name + stripSuffix(track.type);
  group.frame = strip;
  const auto stripId = builder.add(area, elementKey(base), std::move(group));

  if (model.session()->view.trackNumber) {
    // Numbers follow the place in session->tracks, hidden tracks included: the third track is 3
    // even if the second is hidden.
    builder.add(stripId, elementKey(base + "/number"),
                staticText(std::to_string(trackIndex + 1), strip.offset(0, 4, 8, 16)));
  }
  UiElement name = popUp("Track name", track.name,
                         strip.offset(8 + TrackContextMenu::nameControlDrift(model), 4, 120, 16), enabled);
  // Has to come before the element is moved into the builder, which leaves name unusable for
  // wiring.
  TrackContextMenu::wire(name, track.id);
  builder.add(stripId, elementKey(base + "/name"), std::move(name));
  builder.add(stripId, elementKey(base + "/solo"), checkBox("Solo", track.soloed, strip.offset(8, 22, 20, 14), enabled));
  builder.add(stripId, elementKey(base + "/mute"), checkBox("Mute", track.muted, strip.offset(32, 22, 20, 14), enabled));

  // The strip ends here if the IO view is off or the type has no output, so neither the "Audio IO"
  // group nor the pan sliders exist then.
  if (!model.session()->view.io || !hasOutput(track.type)) return;
  const Frame io = strip.offset(140, 2, 140, 40);
  UiElement section;
  section.role = "AXGroup";
  section.title = "Audio IO";
  section.frame = io;
  const auto ioId = builder.add(stripId, elementKey(base + "/io"), std::move(section));
  if (hasInput(track.type)) {
    builder.add(ioId, elementKey(base + "/io/input"), popUp("", track.input, io.offset(2, 2, 96, 16), enabled));
  }
  const std::string& suffix = model.switches().outputValueSuffix;
  // The suffix goes only into the value shown; the output name in the session stays as it is.
  UiElement output = popUp("", track.output + suffix, io.offset(2, 20, 96, 16), enabled);
  const std::string trackId = track.id;
  // AXPress brings no pointer position, so the menu opens at the control's centre as of this
  // build; a click uses its own point.
  const platform::ax::Point centre = io.offset(2, 20, 96, 16).centre();
  // Drops the AXPress that popUp put in, which does nothing, so that the one opening the menu
  // takes its place.
  output.actions.clear();
  output.action("AXPress", [trackId, centre](UiModel& m) {
    OutputMenu::open(m, trackId, centre, false);
    return AxError::success;
  });
  output.click = [trackId](UiModel& m, const UiClick& click) {
    constexpr platform::EventFlags kAllSelected = platform::ModifierFlag::shift | platform::ModifierFlag::option;
    // Comparing with the full mask demands Shift and Option together; either alone gives false,
    // which is also what AXPress passes.
    return ClickOutcome{OutputMenu::open(m, trackId, click.point, (click.flags & kAllSelected) == kAllSelected)};
  };
  builder.add(ioId, elementKey(base + "/io/output"), std::move(output));
  // A track with an output but no input gets its output control above and no pan slider.
  if (!hasInput(track.type)) return;
  const bool stereo = track.format == "TF_Stereo";
  // The fault is looked up by track name, and both sliders of a stereo track share it.
  const std::string fault = model.switches().panSliderFault(track.name);
  builder.add(ioId, elementKey(base + "/io/panl"),
              panSlider(track.id, false, track.pan, io.offset(100, 2, 36, 16), enabled, fault));
  if (stereo) {
    builder.add(ioId, elementKey(base + "/io/panr"),
                panSlider(track.id, true, track.panRight, io.offset(100, 20, 36, 16), enabled, fault));
  }
}

std::optional<std::string> EditWindow::key(UiModel& model, const KeyPress& press) {
  namespace Key = platform::Key;
  using platform::ModifierFlag::control;
  using platform::ModifierFlag::option;
  auto* session = model.session();
  // Without a session no key is taken here.
  if (!session) return std::nullopt;
  if (press.onlyModifiers(control) && (press.code == Key::p || press.code == Key::semicolon)) {
    const bool forward = press.code == Key::semicolon;
    // Control-P moves the selection back and Control-semicolon forward. An empty result means
    // there was no track to move to, yet the key still counts as taken.
    const auto name = TrackCommands::moveSelection(*session, forward);
    if (!name) return "no track to select";
    if (const auto position = TrackCommands::findShown(*session, *name)) {
      // Scrolls before sessionChanged is called, so one notice covers both the new selection and
      // the new scroll position.
      TrackCommands::scrollIntoView(*session, *position, trackAreaHeight());
    }
    model.sessionChanged();
    return "selected '" + *name + "'";
  }
  if (press.onlyModifiers(control | option) && (press.code == Key::downArrow || press.code == Key::upArrow)) {
    const int delta = press.code == Key::upArrow ? 1 : -1;
    const auto changed = TrackCommands::changeHeight(*session, delta);
    // If no track changed height, nothing is announced, but the key is still taken and reports 0
    // tracks.
    if (changed > 0) model.sessionChanged();
    return std::string(delta > 0 ? "taller" : "shorter") + ": " + std::to_string(changed) + " track(s)";
  }
  // Delete clears clips only without modifiers; with one held, the key falls through as not taken.
  if (press.onlyModifiers(0) && press.code == Key::deleteKey) {
    const auto cleared = TrackCommands::clearClipsInSelection(*session);
    if (cleared > 0) model.sessionChanged();
    return "cleared " + std::to_string(cleared) + " clip(s) in the selection";
  }
  return std::nullopt;
}

platform::ax::AxError EditWindow::closeButtonPressed(UiModel&) {
  // The Edit window stays while its session is open.
  return platform::ax::AxError::cannotComplete;
}

}  // namespace standin::ui
