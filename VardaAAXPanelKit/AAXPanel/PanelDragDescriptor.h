// PanelDragDescriptor: the flat description of a dragged clip that the plug-in's drag export takes,
// field for field in the export's order (AAXPanelBoundary.h): kind, stem format, sample rate,
// duration, duration unit, tempo, file path, clip name, instance id. A plain clip goes as kind 1
// with unit seconds and tempo 0. Made when the drop target asks for the payload.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "VardaAAXPanelKit/AAXPanel/PanelDragClip.h"
#include "VardaAAXPanelKit/AAXPanel/PanelDurationUnit.h"
#include "VardaAAXPanelKit/AAXPanel/PanelStemFormat.h"

namespace varda::panelkit {

enum class PanelDragKind : std::uint32_t { audio = 1, audioWithTempo = 2 };

std::optional<PanelDragKind> panelDragKind(std::uint32_t number);

struct PanelDragDescriptor {
  PanelDragKind kind;
  PanelStemFormat stemFormat;
  std::uint32_t sampleRate;
  double duration;
  PanelDurationUnit durationUnit;
  double tempo;
  std::string filePath;
  std::string clipName;
  std::uint32_t instanceID;

  // Throws PanelDragValidationError(instanceIDNotRepresentable) for 0xFFFFFFFF; the clip's own
  // invariants already hold, so nothing else is checked.
  PanelDragDescriptor(const PanelDragClip& clip, std::uint32_t instanceID);

  friend bool operator==(const PanelDragDescriptor&, const PanelDragDescriptor&) = default;
};

}  // namespace varda::panelkit
