// StereoTrackPair: two mono tracks, one with the left and one with the right channel, that an
// organize folds into one stereo track.
//
// The panel's stereo-pair detection produces them, the import settings carry a list of them to the
// helper inside import and organize jobs, and the helper's organize merges each pair. A plain value:
// copyable, comparable and hashable over all four fields.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct StereoTrackPair {
  // The name of the stereo track the pair becomes.
  std::string base;
  // The names of the mono tracks holding the left and the right channel.
  std::string left;
  std::string right;
  // Whether the two tracks hold clips; when false the stereo track is made without moving clips
  // into it. A pair read without the key holds clips.
  bool hasClips = true;

  // Every key is optional ("base", "left", "right" default to empty text, "hasClips" to true); a
  // present value of the wrong kind fails with the coder's error.
  static StereoTrackPair decode(const platform::Decoder& decoder);
  // Always writes "base", "left", "right" and "hasClips", in that order.
  platform::Value encode() const;

  friend bool operator==(const StereoTrackPair&, const StereoTrackPair&) = default;
};

}  // namespace orvin2

template <>
struct std::hash<orvin2::StereoTrackPair> {
  std::size_t operator()(const orvin2::StereoTrackPair& pair) const noexcept;
};
