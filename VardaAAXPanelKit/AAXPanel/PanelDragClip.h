// PanelDragClip: the clip a panel view offers by drag and drop, a plain or a tempo clip. Equal only
// to a clip of the same case with equal fields. A plain value; any thread.
#pragma once

#include <string>
#include <variant>

#include "VardaAAXPanelKit/AAXPanel/PanelAudioClip.h"
#include "VardaAAXPanelKit/AAXPanel/PanelTempoAudioClip.h"

namespace varda::panelkit {

class PanelDragClip {
 public:
  PanelDragClip(PanelAudioClip clip) : clip_(std::move(clip)) {}         // NOLINT: a clip is a drag clip
  PanelDragClip(PanelTempoAudioClip clip) : clip_(std::move(clip)) {}    // NOLINT

  const PanelAudioClip* audio() const { return std::get_if<PanelAudioClip>(&clip_); }
  const PanelTempoAudioClip* audioWithTempo() const { return std::get_if<PanelTempoAudioClip>(&clip_); }

  const PanelURL& fileURL() const;
  const std::string& name() const;
  // The same case holding the held clip's validatedForDrag() copy.
  PanelDragClip validatedForDrag() const;

  friend bool operator==(const PanelDragClip&, const PanelDragClip&) = default;

 private:
  std::variant<PanelAudioClip, PanelTempoAudioClip> clip_;
};

}  // namespace varda::panelkit
