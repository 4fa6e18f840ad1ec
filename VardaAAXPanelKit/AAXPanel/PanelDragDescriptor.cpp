/*
 * Flattens a drag clip of either kind into one record, filling what a plain clip lacks with fixed
 * values, and maps kind numbers back to the enumeration.
 */
#include "VardaAAXPanelKit/AAXPanel/PanelDragDescriptor.h"

#include "VardaAAXPanelKit/AAXPanel/PanelDragValidationError.h"

namespace varda::panelkit {

namespace {

constexpr std::uint32_t kUndefinedDragInstanceID = 0xFFFFFFFFu;

std::uint32_t CheckedInstanceID(std::uint32_t instanceID) {
  if (instanceID == kUndefinedDragInstanceID) {
    throw PanelDragValidationError(PanelDragValidationError::Kind::instanceIDNotRepresentable);
  }
  return instanceID;
}

}  // namespace

// Tests the known numbers instead of casting, so 0 or 3 gives nothing rather than a kind without
// an enumerator.
std::optional<PanelDragKind> panelDragKind(std::uint32_t number) {
  if (number == 1) return PanelDragKind::audio;
  if (number == 2) return PanelDragKind::audioWithTempo;
  return std::nullopt;
}

// Each initialiser asks for the tempo clip only when audio() is null. A tempo clip's tempo is
// above zero, so the 0 given for a plain clip cannot be mistaken for a real one.
PanelDragDescriptor::PanelDragDescriptor(const PanelDragClip& clip, std::uint32_t instanceID)
    : kind(clip.audio() != nullptr ? PanelDragKind::audio : PanelDragKind::audioWithTempo),
      stemFormat(clip.audio() != nullptr ? clip.audio()->stemFormat() : clip.audioWithTempo()->stemFormat()),
      sampleRate(clip.audio() != nullptr ? clip.audio()->sampleRate() : clip.audioWithTempo()->sampleRate()),
      duration(clip.audio() != nullptr ? clip.audio()->duration() : clip.audioWithTempo()->duration()),
      durationUnit(clip.audio() != nullptr ? PanelDurationUnit::seconds : clip.audioWithTempo()->durationUnit()),
      tempo(clip.audio() != nullptr ? 0.0 : clip.audioWithTempo()->tempo()),
      filePath(clip.fileURL().path()),
      clipName(clip.name()),
      instanceID(CheckedInstanceID(instanceID)) {}

}  // namespace varda::panelkit
