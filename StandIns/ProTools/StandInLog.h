// StandInLog: the workstation stand-in's one logger, under its own subsystem with the category
// "ptsl". The server notes where it listens and where it registered itself; the scripting host
// notes every command that failed.
//
// Made once, on first use, and alive until the process ends; callers may log from any thread.
#pragma once

#include "Platform/Logging/Logger.h"

namespace standin {

inline const platform::Logger& log() {
  static const platform::Logger logger("com.orvin.standin.protools", "ptsl");
  return logger;
}

}  // namespace standin
