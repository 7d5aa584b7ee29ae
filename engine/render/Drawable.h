#pragma once
// Base of everything the views draw (meshes, lines, particles). While live it is registered with the
// renderer, which culls it each frame; isVisible() tells whether the last culled frame saw it.
#include <memory>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/render/Mesh.h"

namespace eng {

class Renderer;
class Shading;

/// What a drawable needs to know about the view it is drawn in.
struct ViewContext {
    vec3 camPos{0.f};
    quat camRot{1.f, 0.f, 0.f, 0.f};
    vec3 camFwd{0.f, 0.f, 1.f};
};

/// Draw items gathered for one view.
class DrawList {
public:
    struct Item {
        const Mesh* mesh = nullptr;
        std::shared_ptr<Mesh> temp;
        const Shading* shading = nullptr;
        mat4 model{1.f};
        float dist = 0.f;  ///< squared distance to the view, for back-to-front order
    };
    void add(const Mesh* mesh, const Shading* shading, const mat4& model, float dist) {
        items.push_back({mesh, nullptr, shading, model, dist});
    }
    /// Geometry made for this frame and view (already in world space).
    void addTemp(std::shared_ptr<Mesh> mesh, const Shading* shading, float dist) {
        const Mesh* raw = mesh.get();
        items.push_back({raw, std::move(mesh), shading, mat4(1.f), dist});
    }
    std::vector<Item> items;
};

class Drawable : public Comp {
    ENG_COMP(Drawable, Comp)
public:
    /// Seen by an enabled view whose mask holds this node's layer, in the last culled frame.
    bool isVisible() const { return visible_; }

    /// World bounds now; false when there is nothing to draw.
    virtual bool worldBounds(Bounds& out) const = 0;
    /// Adds this frame's draw items for a view that sees it.
    virtual void collect(const ViewContext& view, DrawList& out) = 0;
    /// Per-frame work at step 9 (particles); dt scaled, realDt unscaled.
    virtual void tick(float /*dt*/, float /*realDt*/) {}

    ~Drawable() override;
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class Renderer;
    bool visible_ = false;
    Renderer* renderer_ = nullptr;
    int slot_ = -1;
};

}  // namespace eng
