/*
 * Walks the host's array of context pointers up to its end address and copies two channels for
 * each usable context.
 */
#include "VardaAAXPanelKit/Shim/AAXPanel_Algorithm.h"

#include <cstring>

void AAXPanel_AlgorithmProcessFunction(SAAXPanel_Alg_Context* const instancesBegin[], const void* instancesEnd) {
  for (SAAXPanel_Alg_Context* const* instance = instancesBegin; instance != instancesEnd; ++instance) {
    const SAAXPanel_Alg_Context* context = *instance;
    if (context == nullptr) continue;
    const std::int32_t length = *context->bufferLength;
    // Must precede the cast to size_t below, where a negative length would become an enormous byte
    // count.
    if (length < 1) continue;
    for (int channel = 0; channel < 2; ++channel) {
      // memmove: an output may be the input itself or overlap it.
      std::memmove(context->outputs[channel], context->inputs[channel], sizeof(float) * static_cast<std::size_t>(length));
    }
  }
}
