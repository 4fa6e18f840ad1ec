/*
 * Keeps one file's model, load status and playing state, and announces each change through
 * publish(). load() hands the decode to a background thread, which posts the outcome to the main
 * loop, where finishLoad() stores the model and opens the file in the player. The transport calls
 * go to the player and read its state back. The decoding thread works on captured values and the
 * main-loop reference, not on the engine's fields.
 */
#include "OrvinEditorEngine/Core/WaveformEngine.h"

#include <utility>

#include "OrvinEditorEngine/Core/AudioFileLoading.h"
#include "OrvinEditorEngine/Core/AudioPlaying.h"
#include "OrvinEditorEngine/Core/MainLoop.h"
#include "OrvinEditorEngine/Models/TrackModel.h"

namespace orvin::editor {

struct WaveformEngine::Decoded {
  std::shared_ptr<const TrackModel> model;
  std::exception_ptr error;
};

WaveformEngine::WaveformEngine(std::shared_ptr<const AudioFileLoading> loader, std::shared_ptr<AudioPlaying> player,
                               MainLoop& mainLoop, std::int64_t baseBinSize)
    : loader_(std::move(loader)),
      player_(std::move(player)),
      mainLoop_(mainLoop),
      baseBinSize_(baseBinSize),
      self_(std::make_shared<WaveformEngine*>(this)) {}

WaveformEngine::~WaveformEngine() {
  // Reset before the join, so a result already posted, or posted while the join waits, finds no
  // engine and is dropped.
  self_.reset();
  decodes_.stopAndJoin();
}

// The observer runs before the change, so it still reads the old values during the call.
template <class Change>
void WaveformEngine::publish(Change&& change) {
  if (willChange_) willChange_();
  change();
}

std::int64_t WaveformEngine::currentFrame() const { return player_->currentFrame(); }

void WaveformEngine::refreshPlaying() {
  const bool playing = player_->isPlaying();
  publish([&] { isPlaying_ = playing; });
}

void WaveformEngine::play() {
  player_->play();
  refreshPlaying();
}

void WaveformEngine::pause() {
  player_->pause();
  refreshPlaying();
}

void WaveformEngine::stop() {
  player_->stop();
  refreshPlaying();
}

void WaveformEngine::seek(std::int64_t frame) {
  player_->seek(frame);
  refreshPlaying();
}

void WaveformEngine::load(const std::filesystem::path& file, std::function<void()> finished) {
  publish([&] {
    isLoading_ = true;
    loadError_ = nullptr;
  });
  std::weak_ptr<WaveformEngine*> engine = self_;
  decodes_.spawn([loader = loader_, binSize = baseBinSize_, &loop = mainLoop_, engine, file,
                  finished = std::move(finished)](std::stop_token stop) mutable {
    Decoded decoded;
    // A failure is carried to the main loop in Decoded, so loadError_ is written on the same
    // thread that reads it.
    try {
      decoded.model = loader->loadTrack(file, binSize, stop);
    } catch (...) {
      decoded.error = std::current_exception();
    }
    loop.post([engine, file, decoded = std::move(decoded), finished = std::move(finished)]() mutable {
      const auto alive = engine.lock();
      if (!alive) return;
      (*alive)->finishLoad(file, std::move(decoded));
      if (finished) finished();
    });
  });
}

void WaveformEngine::finishLoad(const std::filesystem::path& file, Decoded decoded) {
  if (decoded.error) {
    publish([&] { loadError_ = decoded.error; });
  } else {
    publish([&] { track_ = decoded.model; });
    try {
      player_->load(file);
    } catch (...) {
      publish([&] { loadError_ = std::current_exception(); });
    }
  }
  // Comes after the track or error is set, so an observer that sees loading end finds the outcome
  // in place.
  publish([&] { isLoading_ = false; });
}

}  // namespace orvin::editor
