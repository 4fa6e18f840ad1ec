// Candidate: one label a classifier considered for an audio file, with its confidence in it.
//
// A classification verdict carries the ranked list of them. The helper's sound classifier lists
// every class (or group of classes) of its model with its probability, most probable first, naming
// a class without a name "class_" followed by its index counted from 0; the panel's file-name
// classifier lists the one label it found, at confidence 1. No range check is made: a confidence
// above 1 is kept as read. Equality compares both fields; the record is deliberately not hashable.
#pragma once

#include <string>

#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct Candidate {
  std::string label;
  // The classifier's confidence in the label, from 0 to 1.
  double confidence = 0;

  // Both "label" and "confidence" are required; a missing key, a null or a value of the wrong kind
  // fails with the coder's error.
  static Candidate decode(const platform::Decoder& decoder);
  // Writes "label", then "confidence".
  platform::Value encode() const;

  friend bool operator==(const Candidate&, const Candidate&) = default;
};

}  // namespace orvin2
