/*
 * Sizes tile buffers, reads the cold-fallback switch, fits a lane's range into a small coarse tile
 * and hashes descriptors. The functions share no state, and only the process-environment reader
 * looks beyond its arguments. Coarse tiles are rounded outward to whole multiples of their factor,
 * so they cover at least the range asked for.
 */
#include "OrvinEditorEngine/Views/Waveform/WaveformTilePolicy.h"

#include <bit>
#include <cstdlib>

#include "OrvinEditorEngine/Models/ValueHash.h"

namespace orvin::editor {

std::int64_t WaveformTilePolicy::capacityClass(std::int64_t columnCount) {
  // Returning here also keeps negative counts out of the unsigned cast below; 5 columns give 8.
  if (columnCount < 2) return 1;
  return static_cast<std::int64_t>(std::bit_ceil(static_cast<std::uint64_t>(columnCount)));
}

namespace WaveformColdFallbackPolicy {

Configuration Configuration::fromEnvironment(const std::map<std::string, std::string>& environment) {
  const auto found = environment.find(std::string(kEnvironmentVariable));
  return {found != environment.end() && found->second == "1"};
}

Configuration Configuration::fromProcessEnvironment() {
  const char* value = std::getenv(std::string(kEnvironmentVariable).c_str());
  std::map<std::string, std::string> environment;
  if (value != nullptr) environment.emplace(kEnvironmentVariable, value);
  return fromEnvironment(environment);
}

std::optional<CoarseTile> coarseTile(std::int64_t lower, std::int64_t upper, double currentSamplesPerPixel) {
  if (!(currentSamplesPerPixel > 0) || lower < 0 || upper <= lower) return std::nullopt;
  constexpr std::int64_t kMaximumFactor = std::int64_t{1} << 30;
  const std::int64_t n = upper - lower;
  // Doubling stops below 64, not at it, because an unaligned start can add one column. For [1,
  // 127), factor 2 gives 63 by length, but rounding outward gives columns 0 to 64, exactly 64.
  std::int64_t factor = 1;
  while (factor <= kMaximumFactor - 1 && (n + factor - 1) / factor >= kMaximumCoarseColumns) factor *= 2;
  const std::int64_t first = lower / factor;
  const std::int64_t end = (upper + factor - 1) / factor;
  const std::int64_t count = end - first;
  if (count < 1 || count > kMaximumCoarseColumns) return std::nullopt;
  return CoarseTile{currentSamplesPerPixel * static_cast<double>(factor), first, count, factor};
}

}  // namespace WaveformColdFallbackPolicy
}  // namespace orvin::editor

std::size_t std::hash<orvin::editor::WaveformTileDescriptor>::operator()(
    const orvin::editor::WaveformTileDescriptor& d) const noexcept {
  using namespace orvin::editor;
  std::size_t seed = std::hash<platform::Uuid>{}(d.clipID);
  valuehash::combine(seed, std::hash<std::int64_t>{}(d.channel));
  valuehash::combine(seed, std::hash<std::int64_t>{}(d.firstColumn));
  valuehash::combine(seed, std::hash<std::int64_t>{}(d.columnCount));
  valuehash::combine(seed, valuehash::ofDouble(d.samplesPerPixel));
  return seed;
}
