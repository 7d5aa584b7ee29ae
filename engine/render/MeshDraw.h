#pragma once
// Draws a mesh with a shading at its node's pose, optionally turned toward the view (billboards).
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Drawable.h"
#include "engine/render/Shading.h"

namespace eng {

/// None; FaceView: the mesh's -z side faces the view; Axial: keeps local z and turns local y toward the view
/// (a tracer quad lying in x-z, stretched along z).
enum class Billboard { None, FaceView, Axial };

class MeshDraw : public Drawable {
    ENG_COMP(MeshDraw, Drawable)
public:
    static void reflect(Reflect<MeshDraw>& r);

    // Authored fields.
    std::string mesh = "box";   ///< a primitive or a library mesh by name
    Ref<Shading> shading;       ///< the shared asset as files name it
    Billboard billboard = Billboard::None;

    /// Sets the mesh directly (merged and baked meshes).
    void setMesh(std::shared_ptr<Mesh> m);
    const Mesh* meshData() const;

    /// The shared asset: changing it changes every renderer that shares it.
    Shading* shared() const;
    /// Shares s from now on and drops any own copy.
    void setShared(std::shared_ptr<Shading> s);
    /// A private copy of the shared asset, made on the first call; later calls return the same copy.
    Shading* own();
    bool hasOwn() const { return own_ != nullptr; }
    /// What is drawn: the own copy if any, else the shared asset.
    Shading* current() const;

    bool worldBounds(Bounds& out) const override;
    void collect(const ViewContext& view, DrawList& out) override;

private:
    void resolve() const;
    mutable std::shared_ptr<Mesh> meshPtr_;
    mutable std::string meshName_;
    mutable std::shared_ptr<Shading> shared_;
    std::shared_ptr<Shading> own_;
};

/// A blob shadow: a child of parent named "BlobShadow" carrying a flat Fade plane (size x size, just above
/// the parent's origin) with the radial picture, dark at the given alpha. The game moves it (ShadowFllow).
MeshDraw* addBlobShadow(Node* parent, float size = 1.f, float alpha = 0.5f);

}  // namespace eng
