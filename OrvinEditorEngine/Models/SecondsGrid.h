// SecondsGrid: the grid in seconds that the user picks for the seconds grid mode, and its labels
// ("Off", "0.25 s", ...). The settings window and the editor chrome list its cases in order.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace orvin::editor {

enum class SecondsGrid { off, tenth, quarter, half, one, two, five, ten, thirty };

namespace SecondsGrids {

inline constexpr std::array<SecondsGrid, 9> allCases{SecondsGrid::off,  SecondsGrid::tenth, SecondsGrid::quarter,
                                                     SecondsGrid::half, SecondsGrid::one,   SecondsGrid::two,
                                                     SecondsGrid::five, SecondsGrid::ten,   SecondsGrid::thirty};
inline constexpr SecondsGrid defaultGrid = SecondsGrid::one;

// The case's interval in seconds (its stored value; 0 for off).
double seconds(SecondsGrid grid);
std::string label(SecondsGrid grid);
// "Off" for a value that is not positive, otherwise the value as "%g s".
std::string label(double seconds);
// The case of exactly this many seconds, or nothing.
std::optional<SecondsGrid> fromRawValue(double seconds);
// The case of exactly this many seconds, else the default (one second).
SecondsGrid grid(double seconds);

}  // namespace SecondsGrids
}  // namespace orvin::editor
