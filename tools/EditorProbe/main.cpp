// orvin-editor-probe: looks at the multitrack editor's audio layer from the command line.
//     orvin-editor-probe analyse FILE...
// Run without arguments for the list of commands.
#include <iostream>
#include <string>
#include <vector>

#include "tools/EditorProbe/EditorProbeCommand.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return editorprobe::runEditorProbe(arguments, std::cout, std::cerr);
}
