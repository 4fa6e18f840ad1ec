/*
 * Finds the command named by the first argument in a fixed table and calls its function with the
 * remaining arguments. The usage text is built from the same table, so a new row is both listed
 * and runnable. An empty line is dealt with first, then a request for help, and only then is the
 * name looked up.
 */
#include "tools/EditorProbe/EditorProbeCommand.h"

#include <algorithm>
#include <array>

#include "tools/EditorProbe/AnalyseCommand.h"
#include "tools/EditorProbe/MixCommands.h"

namespace editorprobe {

std::span<const EditorProbeCommand> editorProbeCommands() {
  // Static storage keeps the array alive after the return; the span handed out only points into
  // it.
  static constexpr std::array kCommands{
      EditorProbeCommand{"analyse", "FILE...", "channels, duration, peak, tempo and sounding stretches of audio files",
                         &runAnalyse},
      EditorProbeCommand{"devices", "[--watch]", "the output devices by stable id, the default marked; --watch follows changes",
                         &runDevices},
      EditorProbeCommand{"play", "FILE... [--gain N=dB] [--seek S] [--reorder-at S] [--device ID] [--stats]",
                         "plays the files as editor tracks; --stats prints latency, quantum and xruns on exit", &runPlay},
      EditorProbeCommand{"render", "FILE... [--gain N=dB] [--seek S] [--reorder-at S] [--rate HZ] --out FILE",
                         "renders the same mix through the null output into a WAV file", &runRender},
  };
  return kCommands;
}

std::string usage() {
  std::string text = "usage: orvin-editor-probe COMMAND [ARGUMENTS]\n";
  for (const EditorProbeCommand& command : editorProbeCommands()) {
    text += "  " + std::string(command.name) + " " + std::string(command.arguments) + "\n      " +
            std::string(command.summary) + "\n";
  }
  return text;
}

int runEditorProbe(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
  if (arguments.empty()) {
    err << usage();
    return 2;
  }
  // Asked anywhere, after a command too: the usage, and no command runs (a render would write).
  const auto options = std::find(arguments.begin(), arguments.end(), "--");
  // Help wins even where a value would stand, as in "play a.wav --device -h". The bare word "help"
  // counts only in first place, so "analyse help" analyses a file of that name.
  const bool helpAsked = std::any_of(arguments.begin(), options, [](const std::string& argument) {
    return argument == "--help" || argument == "-h";
  });
  if (helpAsked || arguments[0] == "help") {
    out << usage();
    return 0;
  }
  const auto commands = editorProbeCommands();
  const auto command = std::find_if(commands.begin(), commands.end(),
                                    [&](const EditorProbeCommand& c) { return c.name == arguments[0]; });
  if (command == commands.end()) {
    if (arguments[0].starts_with("-")) {
      err << "orvin-editor-probe: unknown option " << arguments[0] << "\n" << usage();
    } else {
      err << "orvin-editor-probe: unknown command \"" << arguments[0] << "\"\n" << usage();
    }
    return 2;
  }
  // With nothing after the name this passes an empty span, which each command must handle itself.
  return command->run(arguments.subspan(1), out, err);
}

}  // namespace editorprobe
