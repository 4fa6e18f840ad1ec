/*
 * Turns the facts about one row into the text, fill or click kind it shows. Each answer depends on
 * the arguments alone. The stereo tooltip checks for itself whether the note is due, but the short
 * note does not look at the verdict, so its caller has to ask showsStereoNote first.
 */
#include "Orvin2PanelUI/Screens/Import/RoutingRowRules.h"

namespace orvin2 {

namespace {

// The tooltip's long form of the actions that stereoNote abbreviates. A new action needs a case in
// both switches, or its text comes out empty.
std::string_view actionHelp(StereoContentAction action) {
  switch (action) {
    case StereoContentAction::noConversion: return "No Conversion";
    case StereoContentAction::monoSum: return "Convert (Mono Sum)";
    case StereoContentAction::monoLeft: return "Convert (Mono Left)";
    case StereoContentAction::monoRight: return "Convert (Mono Right)";
    case StereoContentAction::splitStereo: return "Convert (Split Stereo)";
    case StereoContentAction::interleavedStereo: return "Convert (Interleaved Stereo)";
  }
  return {};
}

}  // namespace

bool RoutingRowRules::showsStereoNote(FakeToMono verdict, StereoContentAction action) {
  return verdict != FakeToMono::none && action != StereoContentAction::noConversion;
}

std::string_view RoutingRowRules::stereoNote(StereoContentAction action) {
  switch (action) {
    case StereoContentAction::noConversion: return {};
    case StereoContentAction::monoSum: return "→ Mono (L+R)";
    case StereoContentAction::monoLeft: return "→ Mono (L)";
    case StereoContentAction::monoRight: return "→ Mono (R)";
    case StereoContentAction::splitStereo: return "→ Split";
    case StereoContentAction::interleavedStereo: return "→ Stereo (L+R)";
  }
  return {};
}

std::string RoutingRowRules::stereoNoteHelp(FakeToMono verdict, StereoContentAction action) {
  if (!showsStereoNote(verdict, action)) return {};
  // Past the check above the verdict is not `none`, so everything other than `fakeStereo` reads as
  // hard-panned.
  const std::string_view detected = verdict == FakeToMono::fakeStereo ? "mono content" : "hard-panned";
  return "Stereo file detected as " + std::string(detected) + " — " + std::string(actionHelp(action));
}

RoutingRowRules::Click RoutingRowRules::click(bool shift, bool command) {
  // Shift is tested first, so holding both keys makes a range.
  if (shift) return Click::range;
  if (command) return Click::toggle;
  return Click::replace;
}

RoutingRowRules::Fill RoutingRowRules::fill(bool selected, bool hovering) {
  if (selected) return hovering ? Fill::selectedHovered : Fill::selected;
  return hovering ? Fill::hovered : Fill::clear;
}

std::string RoutingRowRules::routeTitle(const std::optional<RouteOutput>& route) {
  // "None" stands only for a missing route. A route that is present shows its scrubbed name,
  // whatever that turns out to be.
  return route ? RouteOutput::scrubbedName(route->name) : std::string(kNoRoute);
}

std::string RoutingRowRules::routeHelp(const std::optional<RouteOutput>& route) {
  return route ? RouteOutput::scrubbedName(route->name) : std::string(kNoRouteHelp);
}

}  // namespace orvin2
