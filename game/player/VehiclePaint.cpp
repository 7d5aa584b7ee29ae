/*
 * Applies the colour field once, at creation, to each MeshDraw that findAll returns, skipping
 * those whose own() gives no shading.
 */
#include "game/player/VehiclePaint.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/render/MeshDraw.h"

namespace city {

ENG_REGISTER(VehiclePaint)

void VehiclePaint::reflect(eng::Reflect<VehiclePaint>& r) {
    r.field("colour", &VehiclePaint::colour);
}

void VehiclePaint::onCreate() {
    for (eng::MeshDraw* d : node()->findAll<eng::MeshDraw>())
        if (eng::Shading* s = d->own()) s->setColour(colour);
}

}  // namespace city
