// SoundFileHandle: the libsndfile handle behind AudioFileReader and AudioFileWriter.
//
// Both keep the handle as an opaque pointer so that their public headers do not pull in
// <sndfile.h>; their sources read it back through `sound`. Private to this module.
#pragma once

#include <sndfile.h>

namespace platform {

// The libsndfile handle a reader's or writer's opaque `handle_` holds.
inline SNDFILE* sound(void* handle) { return static_cast<SNDFILE*>(handle); }

}  // namespace platform
