// BodyOpenSession: the body of OpenSession, naming the session file to open.
//
// The client's session opening builds one per command. It carries the detected host version,
// which is never written but decides the key set: Pro Tools 2025.6 and later also get an empty
// "behavior_options" object, older and unknown hosts only "session_path". The path is written
// exactly as given (no normalising; an empty or relative path too). Written only, never read.
// A plain value; copy it on any thread.
#pragma once

#include <string>

#include "Platform/Coding/Value.h"
#include "VardaProToolsKit/Session/PTSLVocabulary.h"

namespace varda::protools {

struct BodyOpenSession {
  // The behaviour options of the open; PTSL takes the empty object as "the defaults".
  struct BehaviorOptions {
    // {}
    platform::Value encode() const;
  };

  std::string session_path;
  // The Pro Tools version the body is written for; absent when none was detected. Never written.
  HostVersion hostVersion;

  // "session_path", then "behavior_options" for a host that uses the modern vocabulary.
  platform::Value encode() const;
};

}  // namespace varda::protools
