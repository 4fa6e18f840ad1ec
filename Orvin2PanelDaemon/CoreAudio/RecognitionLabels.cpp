/*
 * Holds three ten-entry tables matched by position: index 2 is "drums", weight 0.51058227 and the
 * group starting at 161. Adding, removing or moving a class therefore means the same edit in all
 * three.
 */
#include "Orvin2PanelDaemon/CoreAudio/RecognitionLabels.h"

namespace orvin2 {

const std::vector<std::string>& RecognitionLabels::all() {
  // Built on the first call, thread-safely, so the returned reference stays valid until static
  // destruction at exit.
  static const std::vector<std::string> labels{"bass", "brass", "drums",   "guitar", "keys",
                                               "sfx",  "strings", "synth", "vocal",  "woodwinds"};
  return labels;
}

const std::vector<float>& RecognitionLabels::trainingClassWeights() {
  static const std::vector<float> weights{0.7202066f, 3.292812f,  0.51058227f, 0.5630791f, 0.8109049f,
                                          2.7519805f, 1.3793594f, 2.3226542f,  0.9059634f, 1.3938411f};
  return weights;
}

const std::vector<std::vector<int>>& RecognitionLabels::audioSetGroups() {
  // Rows differ in length, from 2 to 19 indices, and no index appears in two rows.
  static const std::vector<std::vector<int>> groups{
      {142, 194},
      {185, 186, 187, 188},
      {161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 174, 177, 179, 180, 181, 182, 183},
      {139, 140, 141, 143, 144, 145, 147, 148, 149, 150, 151},
      {152, 153, 154, 155, 156, 157, 160},
      {504, 459, 426, 436, 513, 514, 515, 520, 521, 285},
      {189, 190, 191, 192, 193, 199},
      {158, 159},
      {27, 28, 32, 33, 34, 35, 36, 254},
      {195, 196, 197, 198, 210},
  };
  return groups;
}

}  // namespace orvin2
