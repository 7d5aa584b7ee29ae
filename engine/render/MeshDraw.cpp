/*
 * Registers drawables with the renderer while they are enabled and draws a named or directly set
 * mesh. Authored fields hold names and references; resolve() turns them into cached pointers
 * whenever meshData() or shared() is called, so a changed field takes effect at the next use. The
 * renderer asks worldBounds() first and calls collect() only if the box is in view. collect() adds
 * one draw item with the pose, or a billboard matrix made for that view.
 */
#include "engine/render/MeshDraw.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

ENG_ENUM(eng::Billboard, {eng::Billboard::None, "None"}, {eng::Billboard::FaceView, "FaceView"},
         {eng::Billboard::Axial, "Axial"})

namespace eng {

ENG_REGISTER(Drawable)
ENG_REGISTER(MeshDraw)

void Drawable::onEnabled() {
    if (auto* r = engine().get<Renderer>()) r->addDrawable(this);
}

// The renderer clears renderer_ in its own destructor, so either side may go first.
Drawable::~Drawable() {
    if (renderer_) renderer_->removeDrawable(this);
}

void Drawable::onDisabled() {
    if (renderer_) renderer_->removeDrawable(this);
    visible_ = false;
}

void MeshDraw::reflect(Reflect<MeshDraw>& r) {
    r.field("mesh", &MeshDraw::mesh).field("shading", &MeshDraw::shading).field("billboard", &MeshDraw::billboard);
}

void MeshDraw::setMesh(std::shared_ptr<Mesh> m) {
    meshPtr_ = std::move(m);
    // Writing the name to both mesh and meshName_ makes resolve() see no change, so it keeps this
    // pointer instead of looking the name up. That is what lets a mesh outside the library be
    // used.
    mesh = meshPtr_ ? meshPtr_->name : "";
    meshName_ = mesh;
}

void MeshDraw::resolve() const {
    // The second condition repeats the lookup while a named mesh is missing, so one added to the
    // library later is picked up.
    if (meshName_ != mesh || (!meshPtr_ && !mesh.empty())) {
        meshName_ = mesh;
        meshPtr_ = mesh.empty() ? nullptr : MeshLib::get(mesh);
    }
    // A file may have set the reference to another asset; follow it.
    Shading* s = shading.get();
    // The reference doesn't own the asset; this takes shared ownership from the object itself.
    if (s != shared_.get()) shared_ = s ? s->weak_from_this().lock() : nullptr;
    if (!s && shared_) shared_ = nullptr;
}

const Mesh* MeshDraw::meshData() const {
    resolve();
    return meshPtr_.get();
}

Shading* MeshDraw::shared() const {
    resolve();
    return shared_.get();
}

void MeshDraw::setShared(std::shared_ptr<Shading> s) {
    shared_ = std::move(s);
    shading = shared_.get();
    // current() prefers the own copy, which would hide the new asset.
    own_.reset();
}

Shading* MeshDraw::own() {
    if (!own_) {
        Shading* s = shared();
        own_ = s ? s->clone() : Shading::make();
    }
    return own_.get();
}

Shading* MeshDraw::current() const { return own_ ? own_.get() : shared(); }

namespace {
mat4 billboardMatrix(const Node& n, Billboard b, const ViewContext& v) {
    vec3 pos = n.pos();
    vec3 s = n.worldScale();
    mat3 basis;
    if (b == Billboard::FaceView) {
        // With the camera's own rotation, the mesh's -z side points back along the view direction.
        basis = mat3(glm::mat4_cast(v.camRot));
    } else {
        vec3 z = n.fwd();
        vec3 toCam = v.camPos - pos;
        // Removes the part of the camera direction that lies along z. For z = (0,0,1) and toCam =
        // (0,3,4) this leaves (0,3,0), so y = (0,1,0) and x = (1,0,0). When the camera lies on the
        // axis nothing is left, and the node's up is used.
        vec3 y = toCam - z * glm::dot(toCam, z);
        float l = glm::length(y);
        y = l > 1e-6f ? y / l : n.up();
        vec3 x = glm::cross(y, z);
        basis = mat3(x, y, z);
    }
    mat4 m(1.f);
    m[0] = vec4(basis[0] * s.x, 0.f);
    m[1] = vec4(basis[1] * s.y, 0.f);
    m[2] = vec4(basis[2] * s.z, 0.f);
    m[3] = vec4(pos, 1.f);
    return m;
}
}  // namespace

bool MeshDraw::worldBounds(Bounds& out) const {
    const Mesh* m = meshData();
    if (!m || m->indices.empty()) return false;
    if (billboard == Billboard::None) {
        out = m->bounds().transformed(node()->worldMatrix());
    } else {
        // Any turn of the mesh stays inside the sphere around its scaled bounds.
        vec3 s = glm::abs(node()->worldScale());
        // Distance to the farthest possible corner, measured from the node's position because the
        // mesh turns about it. A unit quad gives about 0.707.
        float r = glm::length(glm::max(glm::abs(m->bounds().min), glm::abs(m->bounds().max)) * s);
        out = {node()->pos() - vec3(r), node()->pos() + vec3(r)};
    }
    return true;
}

void MeshDraw::collect(const ViewContext& view, DrawList& out) {
    const Mesh* m = meshData();
    const Shading* s = current();
    if (!s) {
        // Nothing assigned yet: draw plain white rather than nothing, so a missing asset shows.
        static const std::shared_ptr<Shading> fallback = Shading::make(ShadingKind::Lit);
        s = fallback.get();
    }
    if (!m) return;
    mat4 model = billboard == Billboard::None ? node()->worldMatrix() : billboardMatrix(*node(), billboard, view);
    vec3 d = vec3(model[3]) - view.camPos;
    // The squared distance is enough, as it only serves to order items.
    out.add(m, s, model, glm::dot(d, d));
}

MeshDraw* addBlobShadow(Node* parent, float size, float alpha) {
    if (!parent) return nullptr;
    // One picture and one plane serve every shadow.
    static const std::shared_ptr<Texture> picture = Texture::radial(64);
    static const std::shared_ptr<Mesh> plane = Mesh::plane(vec2(1.f));
    Node* n = parent->world().create("BlobShadow", parent);
    n->setLocalPos({0.f, 0.02f, 0.f});
    n->setLocalScale({size, 1.f, size});
    auto* d = n->add<MeshDraw>();
    // This mesh is also named "plane", like the library's 10-unit one; the 1 x 1 version stays
    // because setMesh() keeps the pointer.
    d->setMesh(plane);
    auto s = Shading::make(ShadingKind::Fade, {0.f, 0.f, 0.f, alpha});
    s->setTexture(picture);
    d->setShared(std::move(s));
    return d;
}

}  // namespace eng
