#include "engine/physics/LayerMatrix.h"

#include <array>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

void LayerRow::reflect(Reflect<LayerRow>& r) {
    r.field("layer", &LayerRow::layer).field("collidesWith", &LayerRow::collidesWith);
}

void LayerMatrix::reflect(Reflect<LayerMatrix>& r) {
    r.field("rows", &LayerMatrix::rows);
}

void LayerMatrix::apply(PhysicsWorld& world) const {
    std::array<bool, 32> listed{};
    std::array<LayerMask, 32> with{};
    for (LayerMask& m : with) m = LayerMask::none();
    for (const LayerRow& row : rows) {
        const int a = layerOf(row.layer);
        if (a < 0) {
            Log::warn("LayerMatrix on " + (node() ? node()->name() : std::string("?")) +
                      ": no layer named \"" + row.layer + "\"; its row is skipped");
            continue;
        }
        listed[static_cast<size_t>(a)] = true;
        with[static_cast<size_t>(a)].bits |= row.collidesWith.bits;  // a second row for a layer adds to it
    }
    world.resetLayerMatrix();
    for (int a = 0; a < 32; ++a)
        for (int b = a; b < 32; ++b)
            if (listed[static_cast<size_t>(a)] && listed[static_cast<size_t>(b)])
                world.setLayerPair(
                    a, b, with[static_cast<size_t>(a)].has(b) || with[static_cast<size_t>(b)].has(a));
}

void LayerMatrix::onCreate() {
    // Edit-mode hosts and bare engines have no physics; the matrix then waits for a world that has one.
    if (PhysicsWorld* w = physics(engine())) apply(*w);
}

ENG_REGISTER(LayerMatrix)

}  // namespace eng
