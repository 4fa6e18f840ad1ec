/*
 * Turns a command line into a mix request, then the request into editor tracks and a gain for
 * each. Parsing only checks the words; the audio files are first opened when the tracks are built.
 * File numbers count from 1 in the order the files were given, and the gain lookup relies on the
 * track list keeping that order.
 */
#include "tools/EditorProbe/MixRequest.h"

#include <cmath>
#include <cstdlib>

#include "OrvinEditorEngine/Core/FaderLevel.h"
#include "OrvinEditorEngine/Models/TrackClip.h"
#include "Platform/AudioFile/AudioFileError.h"
#include "Platform/AudioFile/AudioFileReader.h"

namespace editorprobe {

namespace {

std::optional<double> numberIn(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it can't use, so "3x" fails the end test. Empty text would
  // pass that test and needs its own check. "nan" and "inf" parse in full, and a NaN would slip
  // through the callers' range comparisons.
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<MixRequest> MixRequest::parse(std::span<const std::string> arguments, std::string& error) {
  MixRequest request;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Only a look ahead: each option that takes a value steps `i` past it, or the value would be
    // read again as a file.
    const std::string* value = i + 1 < arguments.size() ? &arguments[i + 1] : nullptr;
    if (argument == "--gain") {
      const std::size_t equals = value ? value->find('=') : std::string::npos;
      const auto track = equals == std::string::npos ? std::nullopt : numberIn(value->substr(0, equals));
      const auto level = equals == std::string::npos
                             ? std::nullopt
                             : orvin::editor::FaderLevel::parse(std::string_view(*value).substr(equals + 1));
      // For "2=-6" the track is 2 and "-6" goes to the level parser; "0=-6" and "1.5=-6" are
      // refused here.
      if (!track || !level || *track < 1 || *track != std::floor(*track)) {
        error = "--gain takes N=dB, N counting the files from 1";
        return std::nullopt;
      }
      // A repeated N keeps the last level given.
      request.gainsDB[static_cast<int>(*track)] = *level;
      ++i;
    } else if (argument == "--seek" || argument == "--rate" || argument == "--reorder-at") {
      const auto parsed = value ? numberIn(*value) : std::nullopt;
      if (!parsed || *parsed < 0) {
        error = argument + " takes a number not below 0";
        return std::nullopt;
      }
      if (argument == "--reorder-at") {
        request.reorderAt = *parsed;
      } else {
        (argument == "--seek" ? request.seek : request.rate) = *parsed;
      }
      ++i;
    } else if (argument == "--device" || argument == "--out") {
      if (value == nullptr) {
        error = argument + " takes a value";
        return std::nullopt;
      }
      if (argument == "--device") {
        request.device = *value;
      } else {
        request.out = std::filesystem::path(*value);
      }
      ++i;
    } else if (argument == "--stats") {
      request.stats = true;
    } else if (argument.starts_with("--")) {
      error = "unknown option " + argument;
      return std::nullopt;
    } else {
      request.files.emplace_back(argument);
    }
  }
  // Checked after the loop because files and options may come in any order.
  if (request.files.empty()) {
    error = "no audio files given";
    return std::nullopt;
  }
  return request;
}

std::optional<std::vector<orvin::editor::Track>> MixRequest::tracks(double& contentEnd, std::ostream& err) const {
  std::vector<orvin::editor::Track> tracks;
  contentEnd = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    platform::AudioFileInfo info;
    try {
      info = platform::AudioFileReader(files[i]).info();
    } catch (const platform::AudioFileError& error) {
      err << files[i].string() << ": " << error.what() << "\n";
      return std::nullopt;
    }
    // The cast keeps fractions: 72000 frames at 48000 Hz last 1.5 s.
    const double duration = info.sampleRate > 0 ? static_cast<double>(info.frames) / info.sampleRate : 0;
    contentEnd = std::max(contentEnd, duration);
    const std::string name = files[i].filename().string();
    // Ids are random on every call, so gains keyed by them fit only the tracks of that same call.
    tracks.emplace_back(platform::Uuid::random(), name,
                        std::vector<orvin::editor::TrackClip>{orvin::editor::TrackClip(
                            platform::Uuid::random(), name, 0, files[i], nullptr, 0, duration)},
                        static_cast<std::int64_t>(i), orvin::editor::TrackCategory{});
  }
  return tracks;
}

std::unordered_map<platform::Uuid, float> MixRequest::gains(const std::vector<orvin::editor::Track>& tracks) const {
  std::unordered_map<platform::Uuid, float> gains;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    // Looks up by position, index 0 being file 1, so pass the tracks before any reordering.
    const auto level = gainsDB.find(static_cast<int>(i) + 1);
    gains[tracks[i].id] = orvin::editor::FaderLevel::linearGain(
        level == gainsDB.end() ? orvin::editor::FaderLevel::unity : level->second);
  }
  return gains;
}

}  // namespace editorprobe
