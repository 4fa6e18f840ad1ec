// WaveformOverlayNodes: the scene-graph side of the waveform overlay: one geometry node holding
// every card quad (a rounded-rectangle coverage material) and one node per drawn lane whose
// material reads the lane's tile columns from a texture. The overlay item builds a frame in its
// polish pass and hands it here in its sync; nodes and textures are reused from frame to frame.
//
// A lane node keeps its tile's columns alive while it shows them, and re-uploads its texture only
// when it is handed other columns: columns held here are never refilled, so the same columns mean
// the same contents.
//
// Render thread (updatePaintNode), with the GUI thread blocked.
#pragma once

#include <memory>
#include <vector>

#include "OrvinEditorEngine/Views/Waveform/WaveformGPUTypes.h"

class QQuickWindow;
class QSGNode;

namespace orvin::editor {

struct WaveformOverlayFrame {
  struct Wave {
    WaveformWaveInstance instance;
    std::shared_ptr<const std::vector<WaveformColumn>> columns;
  };
  WaveformFrameUniforms uniforms;
  std::vector<WaveformCardInstance> cards;
  std::vector<Wave> waves;
};

namespace WaveformOverlayNodes {

// Brings `root` (made when null) up to date with `frame`; answers the root.
QSGNode* sync(QSGNode* root, const WaveformOverlayFrame& frame, QQuickWindow& window);

// The texture layout of a tile's columns: rows of at most this many columns, two texel rows each.
inline constexpr int kTextureWidth = 4096;

}  // namespace WaveformOverlayNodes
}  // namespace orvin::editor
