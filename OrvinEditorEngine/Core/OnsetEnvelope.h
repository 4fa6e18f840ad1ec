// OnsetEnvelope: the onset strength of the timeline's tracks as one curve at a fixed frame rate,
// read from the clips' peak pyramids (never from the audio), for tempo detection.
//
// Each track's loudness curve is compressed and differentiated into onsets of mean 1 (a rise of
// less than about 1 dB from one frame to the next is no onset: a steady sound has none), the tracks'
// onsets are summed, and a local mean is removed so that only sudden rises stay. Stateless pure
// functions, run by the engine's background analysis; an envelope that finds nothing is empty.
#pragma once

#include <span>
#include <stop_token>
#include <vector>

namespace orvin::editor {

struct Track;

namespace OnsetEnvelope {

inline constexpr double defaultFrameRate = 100;

// One value per frame of 1/frameRate s over [0, duration). Empty when the rate or duration is not
// positive, there are fewer than two frames, no clip contributes, or `stop` is requested (looked
// at before each track).
std::vector<float> envelope(std::span<const Track> tracks, double duration, double frameRate,
                            std::stop_token stop = {});

// The onset envelope of a loudness curve that already has one value per frame; empty when the rate
// is not positive, the curve has fewer than two values or never rises by an onset's worth.
std::vector<float> envelope(std::span<const float> amplitudes, double frameRate);

}  // namespace OnsetEnvelope
}  // namespace orvin::editor
