#pragma once
// The Bullet side of the physics world. Only the physics module's sources include this header. Its members
// are defined one concern a file: WorldImpl.cpp (set-up, sync, step), WorldBodies.cpp, WorldRays.cpp,
// WorldSweep.cpp, WorldEvents.cpp and WorldJoints.cpp.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/NodeWatch.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/physics/Body.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Shape.h"
#include "engine/physics/SwingJoint.h"

namespace eng::physics_detail {

class WorldImpl;
struct ShapeRec;
struct BodyRec;

enum class ObjKind { Static, Trigger, Body };

/// User pointer of every collision object.
struct ObjTag {
    ObjKind kind = ObjKind::Static;
    ShapeRec* shape = nullptr;  // Static, Trigger
    BodyRec* body = nullptr;    // Body: itself; Trigger: the owning body or null
    uint32_t layers = 0;        // union of its shapes' layers
    uint32_t collides = 0;      // layers any of them collides with
    uint64_t id = 0;
    // The ray grid's view: bounds, covered cells, and the last query that looked at it.
    const btCollisionObject* obj = nullptr;
    btVector3 aabbMin{0, 0, 0}, aabbMax{0, 0, 0};
    int cx0 = 1, cz0 = 1, cx1 = 0, cz1 = 0;  // empty range: not in the grid
    bool oversize = false;
    uint32_t stamp = 0;
};

/// Whether a node had a listener for physics events, as worked out once per step.
struct ListenMemo {
    uint64_t step = 0;
    bool on = false;
};

/// Geometry after the node's scale.
struct Geom {
    ShapeDims::Kind kind = ShapeDims::Kind::Box;
    vec3 half{0.5f};
    float radius = 0.5f;
    float halfLen = 0.f;  // capsule: half the distance between the cap centres
    int axis = 1;
    float volume() const;
    float minExtent() const;
};

struct ShapeRec {
    WorldImpl* world = nullptr;
    Shape* shape = nullptr;
    Node* node = nullptr;
    uint64_t id = 0;
    bool trigger = false;
    BodyRec* owner = nullptr;
    std::unique_ptr<btCollisionShape> bt;
    Geom geom;
    vec3 scale{1.f};
    vec3 centre{0.f};
    size_t slot = 0;  // place in the world's shape list
    int layer = 0;
    uint32_t poseVer = 0;
    bool geomDirty = true;
    bool queued = false;  // in the world's pending list
    ListenMemo listen;    // for node
    // standalone (static collider or trigger)
    std::unique_ptr<btCollisionObject> obj;
    ObjTag tag;
    bool inWorld = false;
    // as a compound child
    int childIndex = -1;
    btTransform local = btTransform::getIdentity();  // relative to the owner node's origin and axes
};

struct JointRec;

struct BodyRec {
    WorldImpl* world = nullptr;
    Body* body = nullptr;
    Node* node = nullptr;
    uint64_t id = 0;
    int depth = 0;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    ObjTag tag;
    std::vector<ShapeRec*> solids;    // owned solid shapes, registration order
    std::vector<ShapeRec*> children;  // compound index -> shape
    std::vector<ShapeRec*> triggers;  // owned trigger shapes
    bool inWorld = false;
    bool dynamicInWorld = false;  // in the world and not kinematic
    bool structDirty = true;
    bool flagsDirty = true;
    bool readd = false;  // layers changed: re-enter the broadphase
    vec3 com{0.f};       // relative to the node origin, node axes, world units
    vec3 inertia{1.f};
    uint32_t poseVer = 0;
    vec3 wrotePos{0.f};
    quat wroteRot{1.f, 0.f, 0.f, 0.f};
    Node* wroteParent = nullptr;
    btTransform lastStepT = btTransform::getIdentity();
    bool lastStepValid = false;
    vec3 preVel{0.f};
    btTransform preT = btTransform::getIdentity();  // at the start of the step
    float sweepRadius = 0.f;                        // fast bodies: half the smallest extent
    ListenMemo listen;                              // for node
};

struct JointRec {
    WorldImpl* world = nullptr;
    SwingJoint* joint = nullptr;
    uint64_t id = 0;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;
    std::unique_ptr<btConeTwistConstraint> c;
    bool inWorld = false;
    bool dirty = true;
    bool framesTaken = false;
    btTransform frameA = btTransform::getIdentity();  // relative to node A's origin
    btTransform frameB = btTransform::getIdentity();  // relative to node B's origin (world when no B)
};

// Standalone shapes (static colliders and triggers) are not polled: their nodes are watched, and a moved,
// re-layered or reshaped one is queued for the next sync.
class WorldImpl final : public NodeWatch {
  public:
    static constexpr float kStep = 0.02f;
    static constexpr float kTouch = 0.01f;

    WorldImpl();
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    // --- registration (components call these) ------------------------------------------------
    void addShape(Shape& s);
    void removeShape(Shape& s);
    void shapeGeometryChanged(Shape& s);
    void addBody(Body& b);
    void removeBody(Body& b);
    void bodySettingsChanged(Body& b);
    void bodyComChanged(Body& b);
    void addJoint(SwingJoint& j);
    void removeJoint(SwingJoint& j);
    void jointChanged(SwingJoint& j);

    // --- body state --------------------------------------------------------------------------
    vec3 velocity(const Body& b) const;
    void setVelocity(Body& b, vec3 v);
    vec3 angularVelocity(const Body& b) const;
    void setAngularVelocity(Body& b, vec3 w);
    vec3 worldCom(const Body& b) const;
    vec3 localCom(const Body& b) const;
    void impulse(Body& b, vec3 j, const vec3* worldPoint);
    void angularImpulse(Body& b, vec3 j);
    bool sleeping(const Body& b) const;
    void wake(Body& b);
    bool simulated(const Body& b) const;
    Body* ownerOf(const Shape& s) const;
    static bool isRegistered(const Shape* s);

    // --- world -------------------------------------------------------------------------------
    void step(Engine& e);
    void sync(bool forStep);
    bool castRay(vec3 origin, vec3 dir, float maxDist, LayerMask mask, bool triggers, RayHit* out);
    std::vector<RayHit> castRayAll(vec3 origin, vec3 dir, float maxDist, LayerMask mask, bool triggers);
    void setLayerPair(int a, int b, bool on);
    bool layerPair(int a, int b) const;
    void resetLayerMatrix();
    vec3 gravity() const { return gravity_; }
    void setGravity(vec3 g);
    uint64_t stepCount() const { return steps_; }
    void nodeMoved(Node& n) override;
    void nodeRelayered(Node& n) override;

    uint32_t collideMaskOf(uint32_t layers) const;
    bool pairAllowed(const ObjTag& a, const ObjTag& b) const;

  private:
    struct RayCandidate {
        float t;
        uint64_t id;
        RayHit hit;
    };
    // A pair is tracked only while one of its recipients listens; each recipient has been told its begin or
    // not, so one that starts listening later gets a begin first and one that stops is dropped silently.
    struct TrigState {
        ShapeRec* trig;
        ShapeRec* other;
        uint8_t told = 0;  // recipients: 1 the trigger's node, 2 the other's node, 4 the other's body node
    };
    struct ContactState {
        // owner A is the lower id
        ObjTag* a;
        ObjTag* b;
        Ref<Shape> shapeA, shapeB;
        vec3 relVel{0.f};  // A's view
        bool toldA = false, toldB = false;
    };
    struct Touch {
        ObjTag* a;
        ObjTag* b;
        ShapeRec* shapeA = nullptr;
        ShapeRec* shapeB = nullptr;
        std::vector<ContactPoint> points;  // A's view
    };

    BodyRec* resolveOwner(const Shape& s) const;
    void attachShape(ShapeRec* r, BodyRec* owner);
    void detachShape(ShapeRec* r);
    void reresolve(ShapeRec* r);
    void reresolveBelow(Node* n);
    void dropPairsOfShape(ShapeRec* r);
    void dropPairsOfOwner(const ObjTag* t);
    void dropForbiddenPairs();
    void refreshAllPairs();
    void rebuildGeom(ShapeRec* r);
    void retire(std::unique_ptr<btCollisionShape> bt);
    btTransform standaloneTransform(ShapeRec* r) const;
    btTransform nodeTransform(const Node* n) const;
    btTransform bodyTransform(BodyRec* b) const;
    btTransform childLocal(ShapeRec* r) const;
    void queue(ShapeRec* r);
    void watchNode(ShapeRec* r);
    void unwatchNode(ShapeRec* r);
    void addStandalone(ShapeRec* r);
    void removeStandalone(ShapeRec* r);
    void syncStandalone(ShapeRec* r);
    void syncBody(BodyRec* b, bool forStep);
    void rebuildBody(BodyRec* b);
    void computeMass(BodyRec* b);
    void applyBodyFlags(BodyRec* b);
    void leaveWorld(BodyRec* b);
    void updateUnion(BodyRec* b);
    void syncJoint(JointRec* j);
    void buildJoint(JointRec* j);
    void removeJointFromWorld(JointRec* j);
    void sortBodies();
    void gridPut(ObjTag* t, const btCollisionObject* o);
    void gridRemove(ObjTag* t);
    std::vector<ObjTag*>& bucket(int cx, int cz);
    void writeBack();
    void sweepFastBodies();
    void gatherEvents();
    void rayQuery(vec3 o, vec3 d, float maxDist, LayerMask mask, bool triggers,
                  std::vector<RayCandidate>& out, bool closest);
    ShapeRec* shapeAt(ObjTag* t, int index) const;
    static Node* ownerNode(const ObjTag* t);
    bool listening(Node* n, ListenMemo& m) const;
    bool ownerListening(ObjTag* t) const;
    uint8_t trigListeners(ShapeRec* trig, ShapeRec* other) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::array<uint32_t, 32> matrix_{};
    vec3 gravity_{0.f, -9.81f, 0.f};
    uint64_t nextId_ = 1;
    uint64_t steps_ = 0;
    bool bodiesUnsorted_ = false;

    std::vector<std::unique_ptr<ShapeRec>> shapes_;  // every registered shape
    std::vector<std::unique_ptr<BodyRec>> bodies_;   // sorted by (depth, id) for write-back
    std::vector<std::unique_ptr<JointRec>> joints_;
    std::vector<ShapeRec*> pending_;  // standalone shapes whose node, layer or geometry changed
    std::vector<std::unique_ptr<btCollisionShape>> graveyard_;  // freed at the end of the next sync
    std::vector<std::unique_ptr<btCompoundShape>> graveCompounds_;
    // Tracked pairs, sorted by key (ids, so the order is the same every run).
    std::vector<std::pair<std::pair<uint64_t, uint64_t>, TrigState>> trigPairs_;
    std::vector<std::pair<std::pair<uint64_t, uint64_t>, ContactState>> contactPairs_;
    size_t staticsSinceOptimize_ = 0;
    // Rays use a hashed 2D grid over x and z (the city is flat) rather than Bullet's bounds tree.
    static constexpr float kCell = 10.f;
    static constexpr int kBuckets = 4096;
    static constexpr int kMaxCells = 64;  // objects covering more cells are tested by every ray
    std::vector<std::vector<ObjTag*>> buckets_;
    std::vector<ObjTag*> oversize_;
    int gx0_ = 0, gz0_ = 0, gx1_ = -1, gz1_ = -1;  // cells that ever held something
    uint32_t rayStamp_ = 0;
    int quietSteps_ = 0;
};

}  // namespace eng::physics_detail
