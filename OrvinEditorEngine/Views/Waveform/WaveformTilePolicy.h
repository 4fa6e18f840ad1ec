// WaveformTilePolicy: the names and sizes of waveform tiles. A tile is a run of columns of one
// channel of one clip at one zoom (WaveformTileDescriptor); its buffer is allocated in a
// power-of-two capacity class so that buffers can be pooled and reused. The cold-fallback rule
// lets the tile cache answer a lane it holds nothing for with a small coarse tile made on the spot.
//
// Column j of a channel at s samples per column covers source samples [j × s, (j + 1) × s); the
// columns of a descriptor count from its clip's first column. Pure values and functions.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Uuid/Uuid.h"

namespace orvin::editor {

struct WaveformTileDescriptor {
  platform::Uuid clipID;
  std::int64_t channel = 0;
  std::int64_t firstColumn = 0;
  std::int64_t columnCount = 0;
  double samplesPerPixel = 0;

  std::int64_t endColumn() const { return firstColumn + columnCount; }
  // All five fields; samples per column by value (0 and -0 alike).
  friend bool operator==(const WaveformTileDescriptor&, const WaveformTileDescriptor&) = default;
};

namespace WaveformTilePolicy {
// Bytes of one stored column.
inline constexpr std::int64_t kColumnBytes = 12;
// The buffer capacity, in columns, for a tile of `columnCount` columns: the smallest power of two
// at least the count; 1 for counts of 1 or less.
std::int64_t capacityClass(std::int64_t columnCount);
}  // namespace WaveformTilePolicy

namespace WaveformColdFallbackPolicy {

// The environment variable that turns cold fallback on, with the value "1" only.
inline constexpr std::string_view kEnvironmentVariable = "ORVINEDITOR_WAVEFORM_COLD_FALLBACK";

struct Configuration {
  bool isEnabled = false;
  friend bool operator==(const Configuration&, const Configuration&) = default;

  static Configuration fromEnvironment(const std::map<std::string, std::string>& environment);
  // The process environment.
  static Configuration fromProcessEnvironment();
};

struct CoarseTile {
  double samplesPerPixel = 0;  // the current samples per column × factor
  std::int64_t firstColumn = 0;
  std::int64_t columnCount = 0;  // 1...64
  std::int64_t factor = 1;       // a power of two, 1...2^30
  friend bool operator==(const CoarseTile&, const CoarseTile&) = default;
};

inline constexpr std::int64_t kMaximumCoarseColumns = 64;

// The coarse tile that covers the columns [lower, upper) at the current zoom in at most 64 columns,
// aligned to its factor; nothing for an empty range, a negative lower bound or samples per column
// that is not above 0.
std::optional<CoarseTile> coarseTile(std::int64_t lower, std::int64_t upper, double currentSamplesPerPixel);

}  // namespace WaveformColdFallbackPolicy
}  // namespace orvin::editor

template <>
struct std::hash<orvin::editor::WaveformTileDescriptor> {
  std::size_t operator()(const orvin::editor::WaveformTileDescriptor& d) const noexcept;
};
