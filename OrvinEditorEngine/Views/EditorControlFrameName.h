// EditorControlFrameName: the names under which the editor's controls report their frames (in
// window coordinates) for the guided tour, which looks the rectangles up by the same strings. The
// control bar reports the first six; the first track's header reports its mute and solo cells and
// its fader. Its name carries an id of its own too, which no control reports today.
#pragma once

namespace orvin::editor::EditorControlFrameName {

inline constexpr const char* transport = "transport";
inline constexpr const char* lcd = "lcd";
inline constexpr const char* tempo = "tempo";
inline constexpr const char* grid = "grid";
inline constexpr const char* trailing = "trailing";
inline constexpr const char* accessory = "accessory";
// The name of the track header chosen to report.
inline constexpr const char* trackHeaderName = "trackHeaderName";
// The mute and solo cells of the track header chosen to report.
inline constexpr const char* trackHeaderMuteSolo = "trackHeaderMuteSolo";
// Its volume fader.
inline constexpr const char* trackHeaderVolume = "trackHeaderVolume";

}  // namespace orvin::editor::EditorControlFrameName
