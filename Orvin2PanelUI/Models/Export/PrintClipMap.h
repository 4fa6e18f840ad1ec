// PrintClipMap: how busy a group of tracks is over time: the number of clips playing in each of a
// fixed number of equal slices, scaled so the busiest slice reads 1, over the span from the session
// start to the end of the last clip; and the same profile cut to a time window.
//
// The print preview bar draws a print's window of it as the print's envelope until measured peaks
// (isMeasured) replace it. A plain value; the functions are pure and never fail.
#pragma once

#include <vector>

#include "VardaProToolsKit/Models/SessionTrackImport.h"

namespace orvin2 {

struct PrintClipMap {
  // One value per slice, 0..1.
  std::vector<float> activity;
  // The seconds the slices cover, from their start.
  double duration = 0;
  // The values come from measured audio rather than clip positions.
  bool isMeasured = false;

  static PrintClipMap empty() { return {}; }

  // The profile of `tracks`' clips in `resolution` slices; empty without clips, slices or length.
  // A clip marks every slice from the one holding its start to the one holding its end, at least
  // one; a clip without a duration ends at its start.
  static PrintClipMap make(const std::vector<varda::protools::SessionTrackImport>& tracks, int resolution);

  // The stretch from `from` to `to` seconds, in as many values as this map has: each the greatest
  // value the map has under it, 0 before the map's start or past its end; not scaled again. Empty
  // for a window that is not finite or not forward, or a map with nothing in it.
  PrintClipMap window(double from, double to) const;

  friend bool operator==(const PrintClipMap&, const PrintClipMap&) = default;
};

}  // namespace orvin2
