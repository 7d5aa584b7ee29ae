#pragma once
// A scene's collision matrix as data: one row per layer naming the layers it collides with. Applied to the
// engine's physics world when the component is created, so the matrix arrives with the scene that needs it.
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Layers.h"

namespace eng {

class PhysicsWorld;

/// One row: a layer and the layers it collides with (either row of a pair may name the other).
struct LayerRow {
    std::string layer;
    LayerMask collidesWith = LayerMask::none();
    static void reflect(Reflect<LayerRow>& r);
};

class LayerMatrix : public Comp {
    ENG_COMP(LayerMatrix, Comp)
  public:
    std::vector<LayerRow> rows;

    static void reflect(Reflect<LayerMatrix>& r);
    /// Resets the world to the default matrix, then settles every pair of two layers that have rows: they
    /// collide when either row names the other. Pairs with a layer that has no row keep the default. Rows
    /// naming an unknown layer are skipped (logged with the node's name).
    void apply(PhysicsWorld& world) const;
    void onCreate() override;
};

}  // namespace eng
