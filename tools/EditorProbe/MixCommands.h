// The editor probe's playback commands: list the output devices, play files as the editor's mix
// player would, and render the same mix to a file through the null output.
//
//   devices [--watch]
//   play FILE... [--gain N=dB] [--seek S] [--device ID] [--stats]
//   render FILE... [--gain N=dB] [--seek S] [--rate HZ] --out FILE
//
// Each file becomes one track with one clip from 0 s; N counts the files from 1. Exit status: 0 on
// success, 1 when a file or the output fails, 2 on a usage error.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvin::editor::probe {

struct MixRequest {
  std::vector<std::filesystem::path> files;
  // Fader levels in dB by file number (from 1); unnamed files play at 0 dB.
  std::map<int, float> gainsDB;
  double seek = 0;
  std::optional<std::string> device;
  bool stats = false;
  std::optional<std::filesystem::path> out;
  // The render's rate; 0 renders at 48 kHz.
  double rate = 0;
};

// Reads the arguments after the command's name; on a usage error answers nothing and sets `error`.
std::optional<MixRequest> parseMixArguments(const std::vector<std::string_view>& arguments, std::string& error);

int runDevices(bool watch, std::FILE* out);
int runPlay(const MixRequest& request, std::FILE* out, std::FILE* err);
int runRender(const MixRequest& request, std::FILE* out, std::FILE* err);

// Runs `devices`, `play` or `render` with the arguments after the command's name; any other command
// answers nothing.
std::optional<int> runMixCommand(std::string_view command, const std::vector<std::string_view>& arguments);

}  // namespace orvin::editor::probe
