// PanelSurface: the flat greys that lie behind the panel's screens and behind its settings, for the
// dark appearance and the light one.
//
// The root view and the workflow sheet paint the screen surface behind their content; the settings
// sheet and its panes paint the settings surface. The theme (PanelTheme) hands the views the grey
// of the appearance in force. Stateless; safe from any thread.
#pragma once

namespace orvin2 {

enum class PanelSurface { screen, settings };

// The white level of `surface` (0 black, 1 white, fully opaque sRGB grey): any appearance other
// than dark counts as light.
constexpr double panelSurfaceWhiteLevel(PanelSurface surface, bool darkAppearance) {
  if (surface == PanelSurface::screen) return (darkAppearance ? 38.0 : 237.0) / 255.0;
  return (darkAppearance ? 31.0 : 245.0) / 255.0;
}

// The white level of the platform's window background in the appearance in force: what a card
// drawn as a window of its own (the notification pop-up) and a web page restyled onto a window
// ("#1e1e1e" in the dark appearance) are filled with.
constexpr double windowBackgroundWhiteLevel(bool darkAppearance) { return (darkAppearance ? 30.0 : 236.0) / 255.0; }

// A white level as the whole 8-bit grey it was given in (38, 31, 30, 237, 245...), so a painted
// surface reads back exactly as its level.
constexpr int wholeGreyLevel(double whiteLevel) { return static_cast<int>(whiteLevel * 255.0 + 0.5); }

}  // namespace orvin2
