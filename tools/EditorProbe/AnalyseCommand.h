// AnalyseCommand: `orvin-editor-probe analyse FILE...`: decodes each file as the editor does and
// prints what the editor learns of it: channels, duration, peak, the detected tempo with its
// confidence, and the sounding stretches that silence trimming would keep.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace editorprobe {

int runAnalyse(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace editorprobe
