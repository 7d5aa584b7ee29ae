#pragma once
// Scene object: name, tag, layer, own active flag, parent and ordered children, local pose with lazily
// computed world values, and components in order of addition.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/NodeWatch.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {

class World;
class Engine;

class Node : public Object {
public:
    ~Node() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    /// Layer index 0..31.
    int layer() const { return layer_; }
    void setLayer(int l);
    /// Sets the layer by name; false (and logged) for an unknown name.
    bool setLayer(std::string_view layerName);
    /// Sets the layer on this node and every descendant.
    void setLayerTree(int l);
    /// Process-wide creation sequence number.
    uint64_t seq() const { return seq_; }

    World& world() const { return *world_; }
    Engine& engine() const;

    // --- hierarchy ---------------------------------------------------------------------------
    Node* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Child i in insertion order, or null out of range.
    Node* child(int i) const;
    /// First direct child with that name, or null.
    Node* findChild(std::string_view n) const;
    /// Follows "a/b/c" through direct children; empty path is this node.
    Node* findPath(std::string_view path) const;
    /// True when this node is n or lies below it.
    bool isUnder(const Node* n) const;
    /// Path from the root, names joined by '/'.
    std::string path() const;
    /// Index among the parent's children (or among the roots).
    int siblingIndex() const;
    /// Re-parents keeping the world pose; null makes a root. Refused under an own descendant.
    bool attach(Node* p);
    /// Re-parents with local position 0, identity rotation and scale 1.
    bool attachAtOrigin(Node* p);
    /// Re-parents keeping the local pose.
    bool attachKeepLocal(Node* p);
    /// Pre-order visit of this node and its descendants.
    template <class F>
    void visit(F&& f) {
        f(this);
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->visit(f);
    }

    // --- active state ------------------------------------------------------------------------
    bool ownActive() const { return ownActive_; }
    /// Own flags of this node and all ancestors are set.
    bool isActive() const { return active_; }
    /// Writes the own flag only.
    void setOwnActive(bool on);
    /// Writes the own flag on this node and every descendant, as one batch.
    void setActiveTree(bool on);
    /// destroyLater has been asked for this node.
    bool destroyPending() const { return destroyPending_; }

    // --- transforms (world values are lazy) -----------------------------------------------------
    vec3 localPos() const { return localPos_; }
    quat localRot() const { return localRot_; }
    vec3 localScale() const { return localScale_; }
    vec3 localEuler() const;
    void setLocalPos(vec3 p);
    void setLocalRot(quat q);
    void setLocalEuler(vec3 e);
    void setLocalScale(vec3 s);
    void setLocalPose(vec3 p, quat q);
    vec3 pos() const;
    quat rot() const;
    vec3 euler() const;
    vec3 worldScale() const;
    void setPos(vec3 p);
    void setRot(quat q);
    void setEuler(vec3 e);
    void setPose(vec3 p, quat q);
    vec3 fwd() const;
    vec3 right() const;
    vec3 up() const;
    /// Rotation looking along f with up as near +y as possible.
    void setFwd(vec3 f);
    /// Turns the forward axis toward a world point.
    void face(vec3 point, vec3 upDir = vec3(0, 1, 0));
    void rotateLocal(vec3 euler);
    void rotateWorld(vec3 euler);
    void rotateAround(vec3 point, vec3 axis, float deg);
    vec3 toWorld(vec3 localPoint) const;
    vec3 toLocal(vec3 worldPoint) const;
    vec3 dirToWorld(vec3 d) const;
    vec3 dirToLocal(vec3 d) const;
    vec3 vecToWorld(vec3 v) const;
    vec3 vecToLocal(vec3 v) const;
    const mat4& worldMatrix() const;
    /// Changes on every pose write to this node or an ancestor (for systems mirroring poses).
    uint32_t poseVersion() const { return poseVersion_; }
    /// The one system told of this node's pose and layer changes, or null.
    NodeWatch* watch() const { return watch_; }
    void setWatch(NodeWatch* w) { watch_ = w; }

    // --- components ----------------------------------------------------------------------------
    /// Adds a component; runs its creation and enable steps synchronously when the node is active.
    template <class T>
    T* add() {
        return static_cast<T*>(addComp(std::unique_ptr<Comp>(new T())));
    }
    /// Adds a component by registered class name; null (logged) for an unknown or abstract class.
    Comp* addByName(std::string_view className);
    /// Adds an already made component (the loaders use this).
    Comp* addComp(std::unique_ptr<Comp> c);
    /// First component on this node that is or derives from T.
    template <class T>
    T* find() const {
        for (auto& c : comps_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->dying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<T*> out;
        for (auto& c : comps_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->dying_) out.push_back(t);
        return out;
    }
    /// Self, then descendants in pre-order; inactive nodes are skipped unless asked.
    template <class T>
    T* findBelow(bool includeInactive = false) const {
        if (!includeInactive && !active_) return nullptr;
        if (T* t = find<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->findBelow<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findAllBelow(bool includeInactive = false) const {
        std::vector<T*> out;
        collectBelow<T>(out, includeInactive);
        return out;
    }
    /// Self, then ancestors.
    template <class T>
    T* findAbove() const {
        for (const Node* n = this; n; n = n->parent_)
            if (T* t = n->find<T>()) return t;
        return nullptr;
    }
    int compCount() const { return static_cast<int>(comps_.size()); }
    Comp* comp(int i) const;
    /// Index of c on this node, or -1.
    int indexOf(const Comp* c) const;

private:
    friend class World;
    friend class Comp;
    Node(World& w, std::string name);

    template <class T>
    void collectBelow(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !active_) return;
        for (auto& c : comps_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->dying_) out.push_back(t);
        for (auto& ch : children_) ch->collectBelow<T>(out, includeInactive);
    }
    void invalidatePose();
    void updateWorld() const;
    /// Moves this node last under p (a root when null) without running the batch; false (logged) under an
    /// own descendant. moved tells whether the parent changed.
    bool relink(Node* p, bool& moved);

    World* world_;
    std::string name_;
    std::string tag_;
    int layer_ = 0;
    uint64_t seq_;
    size_t index_ = 0;  // place in the world's node list until the next sweep
    uint64_t rootOrder_ = 0;  // roots list in the order they became roots
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    NodeWatch* watch_ = nullptr;  // before comps_: a component leaving in its destructor may clear it
    std::vector<std::unique_ptr<Comp>> comps_;
    bool ownActive_ = true;
    bool active_ = false;
    bool suspended_ = false;  // being built: inactive until released
    bool destroyPending_ = false;
    bool dying_ = false;
    bool freeing_ = false;  // collected for freeing by the destroy batch under way
    bool persistent_ = false;
    vec3 localPos_{0.f};
    quat localRot_{1.f, 0.f, 0.f, 0.f};
    vec3 localScale_{1.f};
    mutable mat4 world_m_{1.f};
    mutable bool worldDirty_ = true;
    uint32_t poseVersion_ = 0;
};

}  // namespace eng
