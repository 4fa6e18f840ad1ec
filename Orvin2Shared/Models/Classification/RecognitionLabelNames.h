// RecognitionLabelNames: the user-facing name of a recognition label ("vocal" shows as "Vocals").
//
// The panel shows a track whose sound was recognised but that none of the user's categories takes
// under the recognised family's name; the import category resolver puts that name into its
// outcome. The labels are the sound classifier's ten families; any other label (a naming category,
// a label of an older model) is shown capitalised word by word.
//
// Pure; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace orvin2 {

class RecognitionLabelNames final {
 public:
  RecognitionLabelNames() = delete;

  // The label, lower-cased, looked up in the fixed table (bass "Bass", brass "Brass", drums
  // "Drums", guitar "Guitar", keys "Keys", sfx "SFX", strings "Strings", synth "Synth", vocal
  // "Vocals", woodwinds "Woodwinds"); any other label as passed in, each word between white space
  // or line breaks with its first character upper-cased and the rest lower-cased. Never fails.
  static std::string displayName(std::string_view label);
};

}  // namespace orvin2
