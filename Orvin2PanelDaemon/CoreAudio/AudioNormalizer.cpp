#include "Orvin2PanelDaemon/CoreAudio/AudioNormalizer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>
#include <vector>

#include "Platform/AudioFile/AudioFileReader.h"
#include "Platform/AudioFile/AudioFileWriter.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

namespace {

// Samples at or below this magnitude count as digital silence.
constexpr double kSilence = 1e-9;
// A gain this close to unity changes the level by less than about 0.001 dB: not worth a rewrite.
constexpr double kUnityTolerance = 0.0001;

struct Level {
  double peak = 0;
  double sumOfSquares = 0;
  double samples = 0;
};

Level measure(platform::AudioFileReader& reader, std::vector<float>& buffer) {
  Level level;
  const auto channels = static_cast<std::size_t>(reader.info().channels);
  while (reader.position() < reader.info().frames) {
    const std::size_t frames = reader.read(buffer.data(), AudioNormalizer::kBufferFrames);
    if (frames == 0) break;
    const std::size_t count = frames * channels;
    for (std::size_t i = 0; i < count; ++i) {
      const double sample = buffer[i];
      level.peak = std::max(level.peak, std::fabs(sample));
      level.sumOfSquares += sample * sample;
    }
    level.samples += static_cast<double>(count);
  }
  return level;
}

double gainFor(const Level& level, bool allowBoost, float ceilingDBFS, NormalizeMode mode) {
  const double rms = std::sqrt(level.sumOfSquares / level.samples);
  const double ceiling = std::pow(10.0, static_cast<double>(ceilingDBFS) / 20.0);
  double gain = 1.0;
  switch (mode) {
    case NormalizeMode::rms:
      // The RMS target, but never a peak above full scale.
      gain = rms > kSilence ? std::min(1.0 / level.peak, ceiling / rms) : 1.0;
      break;
    case NormalizeMode::peak:
      gain = ceiling / level.peak;
      break;
  }
  return allowBoost ? gain : std::min(gain, 1.0);
}

// The file whose contents a rewrite replaces: the final target when `file` is a symbolic link (a
// chain of them is followed), so the link itself stays as it is; otherwise `file`. A link that
// leads nowhere is left to the reader, which reports it.
std::filesystem::path rewriteTarget(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) return file;
  std::filesystem::path target = std::filesystem::canonical(file, error);
  return error ? file : target;
}

// Makes the temporary file, which must not exist yet, readable and writable by its owner only, so
// the audio is never open to others while it is written; it takes the original's mode only once
// complete. Throws std::filesystem::filesystem_error, having made nothing.
void createPrivately(const std::filesystem::path& temporary) {
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw std::filesystem::filesystem_error("cannot create the rewritten file", temporary,
                                            std::error_code(errno, std::generic_category()));
  }
  ::close(fd);
}

void rewrite(platform::AudioFileReader& reader, std::vector<float>& buffer, const std::filesystem::path& temporary,
             float gain) {
  reader.seek(0);
  platform::AudioFileWriter writer(temporary, reader.info());
  const auto channels = static_cast<std::size_t>(reader.info().channels);
  while (reader.position() < reader.info().frames) {
    const std::size_t frames = reader.read(buffer.data(), AudioNormalizer::kBufferFrames);
    if (frames == 0) break;
    const std::size_t count = frames * channels;
    for (std::size_t i = 0; i < count; ++i) buffer[i] *= gain;
    writer.write(buffer.data(), frames);
  }
  writer.close();
}

}  // namespace

std::filesystem::path AudioNormalizer::temporarySibling(const std::filesystem::path& file) {
  std::string name = platform::Uuid::random().text();
  if (file.has_extension()) name += file.extension().string();
  return file.parent_path() / name;
}

void AudioNormalizer::run(const std::filesystem::path& file, bool allowBoost, float ceilingDBFS, NormalizeMode mode) {
  runTogether({file}, allowBoost, ceilingDBFS, mode);
}

void AudioNormalizer::runTogether(const std::vector<std::filesystem::path>& files, bool allowBoost, float ceilingDBFS,
                                  NormalizeMode mode) {
  struct Member {
    std::filesystem::path target;
    platform::AudioFileReader reader;
    std::vector<float> buffer;
  };
  std::vector<Member> members;
  Level level;
  for (const auto& file : files) {
    std::filesystem::path target = rewriteTarget(file);
    platform::AudioFileReader reader(target);
    const auto& info = reader.info();
    if (info.frames <= 0 || info.channels <= 0) continue;
    std::vector<float> buffer(kBufferFrames * static_cast<std::size_t>(info.channels));
    const Level measured = measure(reader, buffer);
    level.peak = std::max(level.peak, measured.peak);
    level.sumOfSquares += measured.sumOfSquares;
    level.samples += measured.samples;
    members.push_back(Member{std::move(target), std::move(reader), std::move(buffer)});
  }
  if (!(level.samples > 0) || level.peak <= kSilence) return;
  const double gain = gainFor(level, allowBoost, ceilingDBFS, mode);
  if (std::fabs(gain - 1.0) <= kUnityTolerance) return;

  std::vector<std::filesystem::path> temporaries;
  try {
    for (auto& member : members) {
      const std::filesystem::perms permissions = std::filesystem::status(member.target).permissions();
      const std::filesystem::path temporary = temporarySibling(member.target);
      createPrivately(temporary);
      temporaries.push_back(temporary);
      rewrite(member.reader, member.buffer, temporary, static_cast<float>(gain));
      std::filesystem::permissions(temporary, permissions, std::filesystem::perm_options::replace);
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
      std::filesystem::rename(temporaries[i], members[i].target);
    }
  } catch (...) {
    for (const auto& temporary : temporaries) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
    }
    throw;
  }
}

}  // namespace orvin2
