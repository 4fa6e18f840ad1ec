/*
 * Builds the editor's chain of objects from the bottom up: a Qt context, the loop that runs on it,
 * a mix player that posts to the loop, and the model that takes the player and a file loader. Once
 * built, the controls go to the model or to the engine it holds. Teardown runs the chain
 * backwards, since each part relies on the one before it.
 */
#include "Orvin2PanelUI/PanelShell/PanelEditorEngine.h"

#include <QObject>

#include <utility>

#include "OrvinEditorEngine/Core/DelayedTaskQueue.h"
#include "OrvinEditorEngine/Core/ExtAudioFileLoader.h"
#include "OrvinEditorEngine/Core/MixerConfiguration.h"
#include "OrvinEditorEngine/Core/MultiTrackEngine.h"
#include "OrvinEditorEngine/Core/StreamingMixPlayer.h"
#include "OrvinEditorEngine/Views/MultiTrackEngineModel.h"
#include "OrvinEditorEngine/Views/QtMainLoop.h"
#include "Platform/AudioOutput/AudioOutput.h"
#include "Platform/AudioOutput/NullAudioOutput.h"
#include "Platform/Concurrency/SteadyClock.h"

namespace orvin2 {

namespace editor = orvin::editor;

PanelEditorEngine::PanelEditorEngine(platform::Sleeper& clock, std::shared_ptr<platform::AudioOutput> output)
    : context_(std::make_unique<QObject>()),
      playerLoop_(std::make_unique<editor::QtMainLoop>(*context_, clock)) {
  // The prefetch queue takes the steady clock and not `clock`, so its delays follow real time
  // whatever clock the panel is given.
  auto prefetch = std::make_shared<editor::ThreadedTaskQueue>(platform::SteadyClock::shared());
  auto player = std::make_shared<editor::StreamingMixPlayer>(editor::MixerConfiguration::defaults(), std::move(output),
                                                             *playerLoop_, std::move(prefetch));
  model_ = std::make_unique<editor::MultiTrackEngineModel>(
      std::make_shared<editor::ExtAudioFileLoader>(kDecodeChunkFrames, true), std::move(player), clock, kBaseBinSize,
      kConcurrentDecodes);
}

PanelEditorEngine::~PanelEditorEngine() {
  // The engine (and with it the player) goes before the loop the player posts to.
  model_.reset();
  // context_ is left to the member destruction that follows this body, so it outlives the loop
  // built on it.
  playerLoop_.reset();
}

std::unique_ptr<PanelEditorEngine> PanelEditorEngine::withSystemOutput(platform::Sleeper& clock) {
  return std::make_unique<PanelEditorEngine>(clock, std::shared_ptr<platform::AudioOutput>(platform::AudioOutput::system()));
}

std::unique_ptr<PanelEditorEngine> PanelEditorEngine::silent(platform::Sleeper& clock) {
  return std::make_unique<PanelEditorEngine>(clock, std::make_shared<platform::NullAudioOutput>());
}

editor::MultiTrackEngine& PanelEditorEngine::engine() const { return model_->engine(); }

void PanelEditorEngine::stop() { model_->stop(); }

void PanelEditorEngine::clearTracks() { model_->clearTracks(); }

void PanelEditorEngine::setGridMode(EditorGridMode mode) {
  // A mode other than musical becomes seconds, so a mode added to EditorGridMode would land there
  // too until it gets a case of its own.
  engine().setGridMode(mode == EditorGridMode::musical ? editor::MultiTrackEngine::GridMode::musical
                                                       : editor::MultiTrackEngine::GridMode::seconds);
}

void PanelEditorEngine::setSnapInterval(double seconds) { engine().setSnapInterval(seconds); }

void PanelEditorEngine::setSnapEnabled(bool enabled) { engine().setSnapEnabled(enabled); }

}  // namespace orvin2
