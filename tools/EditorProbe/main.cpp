// orvin-editor-probe: looks at the multitrack editor's audio layer from the command line.
//     orvin-editor-probe analyse FILE...
//     orvin-editor-probe devices [--watch]
//     orvin-editor-probe play FILE... [--gain N=dB] [--seek S] [--device ID] [--stats]
//     orvin-editor-probe render FILE... [--gain N=dB] [--seek S] [--rate HZ] --out FILE
// Run without arguments for the list of commands.
#include <iostream>
#include <string>
#include <vector>

#include "tools/EditorProbe/EditorProbeCommand.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return editorprobe::runEditorProbe(arguments, std::cout, std::cerr);
}
