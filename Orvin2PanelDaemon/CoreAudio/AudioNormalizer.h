// AudioNormalizer: brings one audio file's level to a peak or RMS target, in place.
//
// The import run calls it on each file its level settings ask to normalise, and the export run on
// each bounced file. It measures the file's peak and RMS level, works out one gain that brings the
// peak (or the RMS level, without lifting the peak above full scale) to the target, and, unless
// that gain is unity, writes the scaled audio to a temporary sibling named by a fresh UUID with
// the file's extension, in the file's own format (container, rate, channels, encoding), gives it
// the file's permission bits and then renames it over the file in one step. A symbolic link is
// written through: the temporary file goes beside the link's final target and replaces that
// target, and the link stays a link. The file itself is never opened for writing: until the rename
// it is untouched, and a failure leaves it as it was. Silent files are left alone.
//
// Stateless; runs on the caller's thread; two calls on different files may run at once. Streams
// the file twice through one 65,536-frame buffer, so memory does not grow with the file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "Orvin2Shared/Models/Export/BounceFormat.h"

namespace orvin2 {

class AudioNormalizer {
 public:
  AudioNormalizer() = delete;

  static constexpr std::size_t kBufferFrames = 65536;

  // Normalises `file` to `ceilingDBFS` (dB relative to full scale) in `mode`; `allowBoost` false
  // never raises the level. Throws platform::AudioFileError when the file cannot be read or the
  // temporary file cannot be written; std::filesystem::filesystem_error when the temporary file
  // cannot be created, given the file's permissions or renamed. A temporary file left by a failed
  // rewrite is removed.
  static void run(const std::filesystem::path& file, bool allowBoost, float ceilingDBFS, NormalizeMode mode);

  // As run, for files that belong together (the channels of one multiple-mono bounce): the level
  // is measured over all of them and one gain scales each, so their balance stays. Every file is
  // rewritten to its temporary sibling before any replaces its original, so a failure leaves all
  // of them as they were. Throws as run does.
  static void runTogether(const std::vector<std::filesystem::path>& files, bool allowBoost, float ceilingDBFS,
                          NormalizeMode mode);

  // A fresh name for the rewrite of `file`: in the same folder (so the rename is atomic), a new
  // UUID in its 36-character text form followed by the file's extension.
  static std::filesystem::path temporarySibling(const std::filesystem::path& file);
};

}  // namespace orvin2
