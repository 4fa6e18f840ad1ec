// The probe's playback commands, rows of the command table:
//   devices [--watch]       the outputs by stable id, the default marked; --watch follows changes
//   play FILE... [--gain N=dB] [--seek S] [--device ID] [--stats]
//                           plays the mix through the sound server (the null output, in real time,
//                           without one); --stats prints "latency=… ms quantum=… xruns=N" on exit
//   render FILE... [--gain N=dB] [--seek S] [--rate HZ] --out FILE
//                           renders the same mix through the null output into a 32-bit float WAV
// Interrupting `devices --watch` or `play` (Ctrl-C) ends them normally.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace editorprobe {

int runDevices(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
int runPlay(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
int runRender(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace editorprobe
