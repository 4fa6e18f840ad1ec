/*
 * Plays a single file by wrapping it as the only track of a StreamingMixPlayer, and translates
 * between that player's times and the frames callers use. load builds a new player for each file;
 * until one has succeeded the transport calls do nothing. clock_ holds the seek base, sample rate
 * and length that currentFrame, stop and seek share, so it must change together with the player.
 */
#include "OrvinEditorEngine/Core/FileAudioPlayer.h"

#include <algorithm>

#include "OrvinEditorEngine/Core/StreamingMixPlayer.h"
#include "OrvinEditorEngine/Models/Track.h"
#include "OrvinEditorEngine/Models/TrackClip.h"
#include "Platform/AudioFile/AudioFileReader.h"
#include "Platform/AudioOutput/AudioOutput.h"

namespace orvin::editor {

FileAudioPlayer::FileAudioPlayer(std::shared_ptr<platform::AudioOutput> output, MainLoop& mainLoop,
                                 std::shared_ptr<DelayedTaskQueue> prefetchQueue)
    : output_(std::move(output)), mainLoop_(mainLoop), queue_(std::move(prefetchQueue)) {}

FileAudioPlayer::~FileAudioPlayer() = default;

bool FileAudioPlayer::isPlaying() const { return player_ && player_->isPlaying(); }

std::int64_t FileAudioPlayer::currentFrame() const {
  if (!player_) return 0;
  return clock_.absoluteFrame(player_->positionFrames() - clock_.seekFrame);
}

void FileAudioPlayer::load(const std::filesystem::path& file) {
  stop();
  // Read before the old player is dropped: when this throws, the earlier file stays loaded,
  // already stopped and with its seek base at 0.
  const platform::AudioFileInfo info = platform::AudioFileReader(file).info();  // throws when unreadable
  player_.reset();
  clock_ =
      PlaybackClock{.seekFrame = 0, .sampleRate = static_cast<double>(info.sampleRate), .frameLength = info.frames};
  MixerConfiguration configuration;
  configuration.outputSampleRate = info.sampleRate;
  configuration.channelCount = std::clamp(info.channels, 1, platform::AudioOutput::kMaxChannels);
  configuration.maxTracks = 1;
  player_ = std::make_unique<StreamingMixPlayer>(configuration, output_, mainLoop_, queue_);
  // The new player has not heard of a device chosen earlier, so the remembered choice is applied
  // before it gets its track.
  player_->setOutputDevice(desiredOutputUID_);
  const double duration = clock_.time(info.frames);
  player_->setTracks(
      {Track(platform::Uuid::random(), file.filename().string(),
             {TrackClip(platform::Uuid::random(), file.filename().string(), 0, file, nullptr, 0, duration)}, 0,
             TrackCategory{})});
}

void FileAudioPlayer::play() {
  if (player_) player_->play();
}

void FileAudioPlayer::pause() {
  if (player_) player_->pause();
}

void FileAudioPlayer::stop() {
  if (!player_) return;
  player_->stop();
  clock_.seekFrame = 0;
}

void FileAudioPlayer::seek(std::int64_t frame) {
  if (!player_) return;
  // Limited here so that the clock and the player get the same position. The frame just past the
  // last one is allowed and means the end of the file.
  clock_.seekFrame = std::clamp<std::int64_t>(frame, 0, clock_.frameLength);
  player_->seek(clock_.time(clock_.seekFrame));
}

void FileAudioPlayer::setOutputDevice(std::optional<std::string> uid) {
  // Kept even without a player, for the next load to apply.
  desiredOutputUID_ = std::move(uid);
  if (player_) player_->setOutputDevice(desiredOutputUID_);
}

}  // namespace orvin::editor
