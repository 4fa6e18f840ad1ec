/*
 * Works out the stored sample size from the format code, container first and encoding second: a
 * FLAC file with subtype PCM_16 answers 0, a WAV file with the same subtype 16.
 */
#include "Platform/AudioFile/AudioFileInfo.h"

#include <sndfile.h>

namespace platform {

std::int32_t AudioFileInfo::bitsPerSample() const {
  switch (format & SF_FORMAT_TYPEMASK) {
    // Containers whose every encoding is compressed, whatever depth the subtype names.
    case SF_FORMAT_FLAC:
    case SF_FORMAT_OGG:
    case SF_FORMAT_MPEG:
      return 0;
    default:
      break;
  }
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
      return 8;
    case SF_FORMAT_PCM_16:
      return 16;
    case SF_FORMAT_PCM_24:
      return 24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
      return 32;
    case SF_FORMAT_DOUBLE:
      return 64;
    default:
      // A default-made info, whose format is 0, ends here too.
      return 0;
  }
}

}  // namespace platform
