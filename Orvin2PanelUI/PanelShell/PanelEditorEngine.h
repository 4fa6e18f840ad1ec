// PanelEditorEngine: the multitrack editor of one panel graph: the editor's engine behind its Qt
// model (MultiTrackEngineModel) on the graph's clock, with the file decoder the panel uses and the
// streaming mix player over the output it is given, and the controls the navigator asks of it
// (EditorEngineControl).
//
// Playback never keeps a panel from running: withSystemOutput() plays through the sound server
// when one answers and through a null output otherwise; silent() never touches a sound server
// (tests, screenshots). The mix player's prefetching runs on a thread of its own in real time.
//
// GUI thread only: built, used and destroyed there. The model and the engine live as long as this.
#pragma once

#include <memory>

#include "Orvin2PanelUI/PanelCore/EditorEngineControl.h"

class QObject;

namespace platform {
class AudioOutput;
class Sleeper;
}  // namespace platform

namespace orvin::editor {
class MultiTrackEngine;
class MultiTrackEngineModel;
class QtMainLoop;
}  // namespace orvin::editor

namespace orvin2 {

class PanelEditorEngine final : public EditorEngineControl {
 public:
  // The decoder reads 65,536-frame chunks with RMS; peaks start at 256-sample bins; 3 files decode
  // at once. `clock` must outlive the engine.
  static constexpr long long kDecodeChunkFrames = 65'536;
  static constexpr long long kBaseBinSize = 256;
  static constexpr long long kConcurrentDecodes = 3;

  PanelEditorEngine(platform::Sleeper& clock, std::shared_ptr<platform::AudioOutput> output);
  ~PanelEditorEngine() override;
  PanelEditorEngine(const PanelEditorEngine&) = delete;
  PanelEditorEngine& operator=(const PanelEditorEngine&) = delete;

  static std::unique_ptr<PanelEditorEngine> withSystemOutput(platform::Sleeper& clock);
  static std::unique_ptr<PanelEditorEngine> silent(platform::Sleeper& clock);

  orvin::editor::MultiTrackEngineModel& model() const { return *model_; }
  orvin::editor::MultiTrackEngine& engine() const;

  // EditorEngineControl
  void stop() override;
  void clearTracks() override;
  void setGridMode(EditorGridMode mode) override;
  void setSnapInterval(double seconds) override;
  void setSnapEnabled(bool enabled) override;

 private:
  // The player's main loop runs on this context; both outlive the model, which owns the player.
  std::unique_ptr<QObject> context_;
  std::unique_ptr<orvin::editor::QtMainLoop> playerLoop_;
  std::unique_ptr<orvin::editor::MultiTrackEngineModel> model_;
};

}  // namespace orvin2
