// AudioMetadataReader: the audio-metadata reader the composition root hands the sound classifier.
//
// The classifier keeps it but reads nothing through it; it has no operations and no state.
#pragma once

namespace orvin2 {

class AudioMetadataReader {};

}  // namespace orvin2
