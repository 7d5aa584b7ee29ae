/*
 * The default does nothing, so a sensor without a record of objects can ignore removals.
 */
#include "game/ai/DetectRoot.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(DetectRoot)

void DetectRoot::reflect(eng::Reflect<DetectRoot>&) {}

void DetectRoot::RemoveDisappearObj(eng::Node*) {}

}  // namespace city
