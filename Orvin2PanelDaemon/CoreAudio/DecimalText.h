// DecimalText: numbers written the way the classifier's messages show them: the shortest text
// that reads back as the same value, with ".0" on whole numbers ("0.0", "44100.0", "1e-05").
//
// Used in error and log texts of the sound classifier. Pure; safe from any thread.
#pragma once

#include <string>

namespace orvin2 {

std::string decimalText(float value);
std::string decimalText(double value);

}  // namespace orvin2
