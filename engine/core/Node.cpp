/*
 * Implements a scene-tree node: its links, layer, active flag, pose and owned components. Local
 * position, rotation and scale are the stored truth; every write to them ends in invalidatePose,
 * which marks the whole subtree stale, and worldMatrix rebuilds matrices on demand. The three
 * attach methods share relink for the tree change, then settle the pose and tell the world last.
 * Effective active state is not worked out here: the code writes own flags and calls
 * World::onActiveChanged.
 */
#include "engine/core/Node.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace eng {
namespace {
// Counts nodes from 1; components draw from a separate counter, so the two sequences are not
// comparable.
uint64_t nextSeq() {
    static uint64_t s = 0;
    return ++s;
}
}  // namespace

uint64_t nextCompSeq() {
    static uint64_t s = 0;
    return ++s;
}

Node::Node(World& w, std::string name) : world_(&w), name_(std::move(name)), seq_(nextSeq()) {}

Node::~Node() = default;

Engine& Node::engine() const { return world_->engine(); }

void Node::setLayer(int l) {
    if (l < 0 || l >= 32) {
        Log::once("badlayer:" + name_, "layer index out of range on " + name_);
        return;
    }
    if (l == layer_) return;
    layer_ = l;
    // The watcher is called after layer_ is written, so it reads the new value, and the early
    // return above spares it calls that change nothing.
    if (watch_) watch_->nodeRelayered(*this);
}

bool Node::setLayer(std::string_view layerName) {
    int l = layerOf(layerName);
    if (l < 0) return false;
    setLayer(l);
    return true;
}

void Node::setLayerTree(int l) {
    visit([l](Node* n) { n->setLayer(l); });
}

Node* Node::child(int i) const {
    if (i < 0 || i >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<size_t>(i)];
}

Node* Node::findChild(std::string_view n) const {
    // Dying children are passed over, so a live sibling with the same name is found instead;
    // child(i) applies no such filter.
    for (Node* c : children_)
        if (!c->dying_ && c->name_ == n) return c;
    return nullptr;
}

// Descends one name per turn: "a/b" takes "a", drops two characters, then takes "b" and stops for
// want of a slash. Empty parts are skipped, so "a//b" and "a/b/" both reach b. A missing name
// makes cur null, which ends the loop and is returned.
Node* Node::findPath(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) cur = cur->findChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

bool Node::isUnder(const Node* n) const {
    for (const Node* p = this; p; p = p->parent_)
        if (p == n) return true;
    return false;
}

// Starts with the root's own name, whereas findPath starts below its node: for c under b under
// root a this gives "a/b/c", but a finds it as "b/c".
std::string Node::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

int Node::siblingIndex() const {
    if (parent_) {
        for (size_t i = 0; i < parent_->children_.size(); ++i)
            if (parent_->children_[i] == this) return static_cast<int>(i);
        return -1;
    }
    auto roots = world_->roots();
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i] == this) return static_cast<int>(i);
    return -1;
}

bool Node::relink(Node* p, bool& moved) {
    moved = false;
    // isUnder counts the node itself, so this also refuses attaching a node to itself. Without the
    // check the parent chain would form a loop and every upward walk would never end.
    if (p && p->isUnder(this)) {
        Log::error("cannot attach " + name_ + " under its own descendant " + p->name_);
        return false;
    }
    if (p == parent_) {
        // Re-attaching to the same parent moves the node last, like any re-parent.
        if (p) {
            auto& ch = p->children_;
            std::erase(ch, this);
            ch.push_back(this);
        }
        return true;
    }
    // The old parent's list must be cleaned while parent_ still points at it.
    if (parent_) std::erase(parent_->children_, this);
    parent_ = p;
    if (p)
        p->children_.push_back(this);
    else
        rootOrder_ = world_->nextRootOrder();  // a new root goes last
    // Gaining a parent drops the persistent flag, and detaching later does not bring it back.
    if (persistent_ && p) persistent_ = false;
    moved = true;
    return true;
}

// The pose is final before the batch runs, so its steps see it, and nothing touches this node after them
// (a step may destroy it).
bool Node::attach(Node* p) {
    // World values are taken before relink, because afterwards they would be computed through the
    // new parent.
    vec3 wp = pos();
    quat wr = rot();
    vec3 ws = worldScale();
    bool moved = false;
    if (!relink(p, moved)) return false;
    if (p) {
        vec3 ps = p->worldScale();
        // Divides out the parent's scale per axis: world scale 2 under a parent of scale 4 stores
        // 0.5, and worldScale multiplies back to 2. An axis where the parent is 0 gets 0, avoiding
        // a division by zero.
        localScale_ = vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
    } else {
        localScale_ = ws;
    }
    invalidatePose();
    setPose(wp, wr);
    if (moved) world_->onActiveChanged(this);
    return true;
}

bool Node::attachAtOrigin(Node* p) {
    bool moved = false;
    if (!relink(p, moved)) return false;
    localPos_ = vec3(0.f);
    localRot_ = identityRot();
    localScale_ = vec3(1.f);
    invalidatePose();
    if (moved) world_->onActiveChanged(this);
    return true;
}

bool Node::attachKeepLocal(Node* p) {
    bool moved = false;
    if (!relink(p, moved)) return false;
    // The local fields are unchanged, but the new parent alters the world pose, so cached matrices
    // below here must still be dropped.
    invalidatePose();
    if (moved) world_->onActiveChanged(this);
    return true;
}

void Node::setOwnActive(bool on) {
    if (ownActive_ == on) return;
    ownActive_ = on;
    world_->onActiveChanged(this);
}

void Node::setActiveTree(bool on) {
    // Flags are written directly rather than through setOwnActive, so the world is told once,
    // after the whole subtree holds its new values.
    visit([on](Node* n) { n->ownActive_ = on; });
    world_->onActiveChanged(this);
}

// --- transforms -----------------------------------------------------------------------------------

void Node::invalidatePose() {
    worldDirty_ = true;
    ++poseVersion_;
    if (watch_) watch_->nodeMoved(*this);
    for (Node* c : children_) c->invalidatePose();
}

void Node::updateWorld() const {
    if (!worldDirty_) return;
    mat4 local = trs(localPos_, localRot_, localScale_);
    // Asking the parent for its matrix refreshes stale ancestors first. A clean flag can be
    // trusted because invalidatePose dirties all descendants along with the node.
    world_m_ = parent_ ? parent_->worldMatrix() * local : local;
    worldDirty_ = false;
}

const mat4& Node::worldMatrix() const {
    updateWorld();
    return world_m_;
}

vec3 Node::localEuler() const { return toEuler(localRot_); }

void Node::setLocalPos(vec3 p) {
    localPos_ = p;
    invalidatePose();
}
void Node::setLocalRot(quat q) {
    localRot_ = normalize(q);
    invalidatePose();
}
void Node::setLocalEuler(vec3 e) { setLocalRot(fromEuler(e)); }
void Node::setLocalScale(vec3 s) {
    localScale_ = s;
    invalidatePose();
}
void Node::setLocalPose(vec3 p, quat q) {
    localPos_ = p;
    localRot_ = normalize(q);
    invalidatePose();
}

vec3 Node::pos() const {
    const mat4& m = worldMatrix();
    return vec3(m[3]);
}

// Multiplies rotations up the parent chain instead of extracting one from the matrix, so scale
// cannot distort it. The result is not cached; the cost grows with depth.
quat Node::rot() const {
    if (!parent_) return localRot_;
    return normalize(parent_->rot() * localRot_);
}

vec3 Node::euler() const { return toEuler(rot()); }

vec3 Node::worldScale() const {
    if (!parent_) return localScale_;
    return parent_->worldScale() * localScale_;
}

void Node::setPos(vec3 p) {
    localPos_ = parent_ ? parent_->toLocal(p) : p;
    invalidatePose();
}

void Node::setRot(quat q) {
    // Under a scaled parent the skew is ignored: parentRot^-1 * q.
    localRot_ = normalize(parent_ ? inverse(parent_->rot()) * q : q);
    invalidatePose();
}

void Node::setEuler(vec3 e) { setRot(fromEuler(e)); }

void Node::setPose(vec3 p, quat q) {
    localPos_ = parent_ ? parent_->toLocal(p) : p;
    localRot_ = normalize(parent_ ? inverse(parent_->rot()) * q : q);
    invalidatePose();
}

vec3 Node::fwd() const { return fwdOf(rot()); }
vec3 Node::right() const { return rightOf(rot()); }
vec3 Node::up() const { return upOf(rot()); }

void Node::setFwd(vec3 f) { setRot(lookRotation(f, kUp)); }

void Node::face(vec3 point, vec3 upDir) { setRot(lookRotation(point - pos(), upDir)); }

// Multiplying on the right turns about the node's own axes; rotateWorld multiplies on the left to
// turn about the world's.
void Node::rotateLocal(vec3 e) { setLocalRot(localRot_ * fromEuler(e)); }

void Node::rotateWorld(vec3 e) { setRot(fromEuler(e) * rot()); }

void Node::rotateAround(vec3 point, vec3 axis, float deg) {
    quat q = angleAxis(deg, axis);
    vec3 p = pos();
    // Rotates the offset from the pivot and the orientation by the same q, in a single pose write.
    // Half a turn about y around (1,0,0) takes a node at (3,0,0) to (-1,0,0).
    setPose(point + eng::rotate(q, p - point), q * rot());
}

vec3 Node::toWorld(vec3 p) const { return transformPoint(worldMatrix(), p); }

vec3 Node::toLocal(vec3 p) const {
    // Inverse of the full matrix, so non-uniform scale under rotation round-trips exactly.
    return transformPoint(glm::inverse(worldMatrix()), p);
}

// The dir pair applies rotation alone, so length is kept; the vec pair goes through the full
// matrix, scale included.
vec3 Node::dirToWorld(vec3 d) const { return eng::rotate(rot(), d); }
vec3 Node::dirToLocal(vec3 d) const { return eng::rotate(inverse(rot()), d); }
vec3 Node::vecToWorld(vec3 v) const { return transformDir(worldMatrix(), v); }
vec3 Node::vecToLocal(vec3 v) const { return transformDir(glm::inverse(worldMatrix()), v); }

// --- components -------------------------------------------------------------------------------------

Comp* Node::addComp(std::unique_ptr<Comp> c) {
    if (!c) return nullptr;
    if (dying_) {
        Log::error("cannot add a component to " + name_ + ": it is being destroyed");
        return nullptr;
    }
    Comp* raw = c.get();
    // The back pointer, sequence number and place in comps_ are all set before onCompAdded, since
    // the steps it runs may already use them.
    raw->node_ = this;
    raw->seq_ = nextCompSeq();
    comps_.push_back(std::move(c));
    // Its creation or enable step may destroy it (or this node): hand back only what still exists.
    Ref<Comp> keep(raw);
    world_->onCompAdded(raw);
    return keep.get();
}

Comp* Node::addByName(std::string_view className) {
    const ClassInfo* info = ClassInfo::byName(className);
    // A class may be registered without a make function; it is refused just like an unknown name.
    if (!info || !info->make) {
        Log::error("unknown component class \"" + std::string(className) + "\" on " + name_);
        return nullptr;
    }
    return addComp(info->make());
}

Comp* Node::comp(int i) const {
    if (i < 0 || i >= static_cast<int>(comps_.size())) return nullptr;
    return comps_[static_cast<size_t>(i)].get();
}

// Compares addresses only, so c is never dereferenced; dying components still in the list keep
// their index.
int Node::indexOf(const Comp* c) const {
    for (size_t i = 0; i < comps_.size(); ++i)
        if (comps_[i].get() == c) return static_cast<int>(i);
    return -1;
}

}  // namespace eng
