/*
 * Both getters convert the same response and damping fraction, so their values belong to one
 * spring.
 */
#include "TimelineMotion.h"

#include "Platform/Motion/SteppedSpring.h"

namespace orvin::editor {

double TimelineMotion::cardSpring() { return platform::steppedSpring(cardResponse, cardDampingFraction).spring; }

double TimelineMotion::cardDamping() { return platform::steppedSpring(cardResponse, cardDampingFraction).damping; }

}  // namespace orvin::editor
