// EditorProbeCommand: one command of the orvin-editor-probe developer tool, and the table of all
// of them. The program looks its first argument up in the table and hands the rest to the command;
// adding a command means writing its function and adding one row to editorProbeCommands().
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace editorprobe {

struct EditorProbeCommand {
  std::string_view name;
  // The arguments after the name, for the usage text ("FILE...").
  std::string_view arguments;
  std::string_view summary;
  // Runs with the arguments after the command's name; answers the exit status (0 done, 1 failed,
  // 2 misused). Results go to `out`, failures and usage to `err`.
  int (*run)(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
};

// Every command, in the order the usage text lists them.
std::span<const EditorProbeCommand> editorProbeCommands();

// The usage text: one line per command.
std::string usage();

// Runs the command named by arguments[0] (the program's name excluded); unknown or missing
// commands print the usage and answer 2. "--help" or "-h" anywhere (before a "--") prints the
// usage on `out` and answers 0 without running a command.
int runEditorProbe(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace editorprobe
