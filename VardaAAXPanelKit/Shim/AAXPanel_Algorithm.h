// AAXPanel_Algorithm: the plug-in's audio: a stereo pass-through. The host fills one context per
// instance and calls the process function on its real-time audio thread; for each non-null context
// with a block length of at least 1 it copies input channel 0 to output 0 and 1 to 1, unchanged,
// also when an output is the input buffer or overlaps it. No lock, no allocation, no state.
#pragma once

#include <cstdint>

struct SAAXPanel_Alg_Context {
  float* const* inputs;        // field 0: the input channel buffers
  float* const* outputs;       // field 1: the output channel buffers
  const std::int32_t* bufferLength;  // field 2: samples in this block
  void* privateData;           // field 3: 4 bytes, never touched
};

void AAXPanel_AlgorithmProcessFunction(SAAXPanel_Alg_Context* const instancesBegin[], const void* instancesEnd);
