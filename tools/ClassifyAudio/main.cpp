// classify-audio FILE... [--model PATH]
//
// Classifies each audio file with the helper's sound classifier, as the panel's classify command
// would, and prints the verdict: label, confidence, whether it counts as confident, and every
// candidate, most confident first. Without --model the model in the source tree's helper resources
// is used. Files are classified one after another with one loaded model; a file that fails prints
// its failure and the tool goes on. Exit status: 0 when every file was classified, 1 when any
// failed, 2 on a usage error.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelDaemon/CoreAudio/CoreMLAudioAnalysis.h"
#include "Orvin2PanelDaemon/CoreAudio/RecognitionLabels.h"
#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/Coding/NumberText.h"
#include "tools/CommandLine/ToolCommandLine.h"

namespace {

constexpr std::string_view kUsage = "usage: classify-audio FILE... [--model PATH]\n";
constexpr orvintools::ToolOption kOptions[] = {{.name = "--model", .takesValue = true}};

// What the panel would show: a CoreError's message without its prefix, else the error's text.
std::string failureText(const std::exception& error) {
  if (const auto* core = dynamic_cast<const orvin2::CoreError*>(&error)) return core->localizedDescription();
  return error.what();
}

}  // namespace

int main(int argc, char** argv) {
  const orvintools::ToolCommandLine line = orvintools::ToolCommandLine::read(argc, argv, kOptions);
  if (const std::optional<int> status = orvintools::endBeforeWork(line, "classify-audio", kUsage)) return *status;
  if (line.operands().empty()) return orvintools::refuseUsage("classify-audio", "no audio file given", kUsage);
  const std::filesystem::path model = line.value("--model").value_or(ORVIN_DEFAULT_SOUND_MODEL);
  const std::vector<std::filesystem::path> files(line.operands().begin(), line.operands().end());

  const orvin2::CoreMLAudioAnalysis analysis(orvin2::AudioMetadataReader{}, 0.6, orvin2::RecognitionLabels::all(),
                                             platform::ComputeUnits::cpuAndNeuralEngine, model);
  int status = 0;
  for (const auto& file : files) {
    try {
      const orvin2::AudioClassification verdict = analysis.classify(file);
      const std::string confidence = platform::NumberText::fixed(verdict.confidence, 4);
      std::printf("%s: %s %s%s\n", file.c_str(), verdict.label.c_str(), confidence.c_str(),
                  verdict.isConfident ? " (confident)" : "");
      for (const auto& candidate : verdict.candidates) {
        const std::string candidateConfidence = platform::NumberText::fixed(candidate.confidence, 4);
        std::printf("  %-10s %s\n", candidate.label.c_str(), candidateConfidence.c_str());
      }
    } catch (const std::exception& error) {
      std::printf("%s: failed: %s\n", file.c_str(), failureText(error).c_str());
      status = 1;
    }
  }
  return status;
}
