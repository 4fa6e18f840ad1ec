// RecognitionEngine: owns the helper's one sound model and runs files' recognition (decode,
// window, predict) through it.
//
// CoreMLAudioAnalysis builds one for the life of the helper; the composition root also asks it
// for loadedModel() once in the background at start-up. It has three states:
//   - empty: no model yet; every call tries to load. A missing or unloadable model leaves it empty.
//   - ready: the model passed its self-check and is kept; later calls neither load nor check again.
//   - disabled: the model's own answers failed the self-check (frozen output, unstable logit
//     count, unreadable output); every later call throws at once with the recorded text, until
//     the process ends.
// A self-check that could not run because a prediction threw is a passing fault, not the model's
// answer: nothing is recorded and the next call loads and checks again.
//
// Thread safety: every operation may be called from any thread. Loading is serialised (a second
// caller waits for the first load or self-check to finish, and then finds the model ready or the
// failure recorded); once the model is there, several files decode and window at once, each on its
// caller's thread, and their predictions share the model's networks (SoundModel).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Orvin2PanelDaemon/CoreAudio/InferenceOutcome.h"
#include "Platform/SoundModel/ComputeUnits.h"
#include "Platform/SoundModel/SoundModel.h"

namespace orvin2 {

class RecognitionEngine {
 public:
  // Makes a model each time one is needed; throws when it cannot.
  using ModelLoader = std::function<std::shared_ptr<platform::SoundModel>()>;

  // An engine over the model file `modelFile`, loaded for `computeUnits`.
  RecognitionEngine(std::filesystem::path modelFile, platform::ComputeUnits computeUnits);
  // An engine over models from `loader` (tests stand in models this way).
  explicit RecognitionEngine(ModelLoader loader);
  RecognitionEngine(const RecognitionEngine&) = delete;
  RecognitionEngine& operator=(const RecognitionEngine&) = delete;

  // The kept model, loading and checking it first when there is none. Throws CoreError.invalidState
  // with the recorded text when a self-check has failed before; otherwise the loading or
  // self-check failure.
  std::shared_ptr<platform::SoundModel> loadedModel();

  // The model's output for `file`: the model (as loadedModel()), the file's window set, one batch
  // prediction. Throws the failure of any of them unchanged; a file that cannot be opened fails
  // before a model that is not loaded yet is loaded for it.
  InferenceOutcome inference(const std::filesystem::path& file);

  // Whether a model is loaded and kept.
  bool hasLoadedModel() const;

  // The recorded self-check failure, if any.
  std::optional<std::string> selfCheckFailure() const;

 private:
  std::shared_ptr<platform::SoundModel> loadedModelLocked();

  ModelLoader loader_;
  mutable std::mutex mutex_;
  std::shared_ptr<platform::SoundModel> model_;
  std::optional<std::string> selfCheckFailure_;
};

}  // namespace orvin2
