/*
 * Reads a track's solo, mute and solo-safe flags from a PTSL entry, and compares and hashes the
 * resulting snapshots. Only a missing name rejects an entry; missing attributes simply leave the
 * flags false. Equality and hash both use the canonical form of the name, so they must change
 * together.
 */
#include "VardaProToolsKit/Models/TrackIsolationState.h"

#include <string_view>

#include "Platform/Text/Normalization.h"

namespace varda::protools {
namespace {

// Accepts a null dictionary, which lets the caller pass on absent attributes without a check of
// its own.
bool flagAt(const platform::Dictionary* attributes, std::string_view key) {
  if (attributes == nullptr) return false;
  const platform::Value* value = attributes->find(key);
  const bool* flag = value != nullptr ? value->boolIf() : nullptr;
  return flag != nullptr && *flag;
}

}  // namespace

std::optional<TrackIsolationState> TrackIsolationState::fromPtslEntry(const platform::Dictionary& entry) {
  const platform::Value* nameValue = entry.find("name");
  const std::string* name = nameValue != nullptr ? nameValue->stringIf() : nullptr;
  if (name == nullptr || name->empty()) return std::nullopt;
  const platform::Value* attributesValue = entry.find("track_attributes");
  const platform::Dictionary* attributes = attributesValue != nullptr ? attributesValue->dictionaryIf() : nullptr;
  // The values are positional and must follow the field order; two swapped flags would still
  // compile.
  return TrackIsolationState{*name, flagAt(attributes, "is_soloed"), flagAt(attributes, "is_muted"),
                             flagAt(attributes, "is_soloed_safe")};
}

bool operator==(const TrackIsolationState& a, const TrackIsolationState& b) {
  return platform::Normalization::canonicallyEqual(a.name, b.name) && a.isSoloed == b.isSoloed &&
         a.isMuted == b.isMuted && a.isSoloSafe == b.isSoloSafe;
}

}  // namespace varda::protools

std::size_t std::hash<varda::protools::TrackIsolationState>::operator()(
    const varda::protools::TrackIsolationState& state) const {
  std::size_t seed = std::hash<std::string>{}(platform::Normalization::canonicalKey(state.name));
  // Each flag has its own bit, so all eight combinations differ: soloed and solo-safe without mute
  // gives 1 + 4 = 5.
  const std::size_t flags = (state.isSoloed ? 1u : 0u) | (state.isMuted ? 2u : 0u) | (state.isSoloSafe ? 4u : 0u);
  return seed ^ (flags + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
