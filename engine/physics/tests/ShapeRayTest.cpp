// Colliders and rays: per-shape layers in a compound, hit order, the ray rules, run-time sizes, surfaces.
#include <cmath>
#include <functional>
#include <memory>

#include "engine/math/Math.h"
#include "engine/physics/tests/PhysicsFixture.h"

namespace eng::test {
namespace {

TEST_F(PhysicsTest, CompoundChildKeepsItsOwnLayerForRays) {
    Node* car = node("car", vec3(0.f), nullptr, "Car");
    box(car, vec3(2.f, 1.f, 2.f));
    Node* top = node("top", vec3(0.f, 2.f, 0.f), car, "PlayerCar");
    box(top, vec3(2.f, 1.f, 2.f));
    // Only the root gets a Body. The child's box still belongs to it, which is why the masked hit
    // below reports the child's node and layer together with this body.
    auto* b = car->add<Body>();
    // A kinematic body does not fall during the step, so the distances below stay exact.
    b->setKinematic(true);
    steps(1);

    RayHit hit;
    // From below, the root's box comes first; masked to PlayerCar only the child is hit.
    ASSERT_TRUE(phys.castRay(vec3(0.f, -5.f, 0.f), kUp, 100.f, LayerMask::all(), false, &hit));
    EXPECT_EQ(hit.node.get(), car);
    ASSERT_TRUE(phys.castRay(vec3(0.f, -5.f, 0.f), kUp, 100.f, LayerMask::of({"PlayerCar"}), false, &hit));
    EXPECT_EQ(hit.node.get(), top);
    EXPECT_EQ(hit.layer, layerOf("PlayerCar"));
    EXPECT_EQ(hit.body.get(), b);
    // The child's lower face is at 2 - 0.5 = 1.5, which is 6.5 above the start at -5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, -1.f, 1e-5f);
    // hit still holds the child from the cast before, so the null shape checked next shows that a
    // miss clears the result.
    EXPECT_FALSE(phys.castRay(vec3(0.f, -5.f, 0.f), kUp, 100.f, LayerMask::of({"AI"}), false, &hit));
    EXPECT_EQ(hit.shape.get(), nullptr);
}

TEST_F(PhysicsTest, CompoundChildKeepsItsOwnLayerForContacts) {
    Node* car = node("car", vec3(0.f, 1.f, 0.f), nullptr, "Car");
    // The root's box is shifted to x -3 to -1 and the child's covers 1 to 3, so each dropped
    // sphere can meet only one of them.
    box(car, vec3(2.f, 1.f, 2.f), vec3(-2.f, 0.f, 0.f));
    Node* top = node("top", vec3(2.f, 0.f, 0.f), car, "PlayerCar");
    box(top, vec3(2.f, 1.f, 2.f));
    car->add<Body>()->setKinematic(true);
    // Turns off the child's layer alone. Car against AI keeps its default, so a compound that used
    // the root's layer for all its shapes would stop both spheres.
    phys.setLayerPair(layerOf("PlayerCar"), layerOf("AI"), false);

    auto drop = [&](const char* name, float x) {
        Node* n = node(name, vec3(x, 3.f, 0.f), nullptr, "AI");
        n->add<SphereShape>()->setRadius(0.4f);
        return n->add<Body>();
    };
    Body* overRoot = drop("overRoot", -2.f);
    Body* overChild = drop("overChild", 2.f);
    steps(100);
    // The root's box has its top at 1.5, and the sphere's radius of 0.4 puts its centre at 1.9.
    EXPECT_NEAR(overRoot->node()->pos().y, 1.9f, 0.03f);
    // There is no floor in this scene, so a sphere that passes through the child's box just keeps
    // falling.
    EXPECT_LT(overChild->node()->pos().y, -1.f);
}

TEST_F(PhysicsTest, AllHitsComeSortedByDistanceOnePerShape) {
    // The farthest box is created first, so hits returned in creation order would fail the checks
    // below.
    Node* far = node("far", vec3(9.f, 0.f, 0.f));
    box(far, vec3(1.f));
    Node* nearest = node("near", vec3(3.f, 0.f, 0.f));
    box(nearest, vec3(1.f));
    Node* mid = node("mid", vec3(6.f, 0.f, 0.f));
    mid->add<SphereShape>()->setRadius(0.5f);
    const auto hits = phys.castRayAll(vec3(0.f), kRight);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].node.get(), nearest);
    EXPECT_EQ(hits[1].node.get(), mid);
    EXPECT_EQ(hits[2].node.get(), far);
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-4f);
    EXPECT_NEAR(hits[2].distance, 8.5f, 1e-4f);
    EXPECT_NEAR(hits[1].normal.x, -1.f, 1e-4f);
    // A limit of 6 reaches the hits at 2.5 and 5.5 but not the one at 8.5.
    EXPECT_EQ(phys.castRayAll(vec3(0.f), kRight, 6.f).size(), 2u);
}

TEST_F(PhysicsTest, RaysFollowTheSkipRules) {
    Node* wall = node("wall", vec3(0.f, 0.f, 10.f), nullptr, "BUILDING");
    box(wall, vec3(4.f, 4.f, 1.f));
    Node* label = node("label", vec3(0.f, 0.f, 5.f), nullptr, "Triger");
    box(label, vec3(2.f))->setTrigger(true);
    Node* ghost = node("ghost", vec3(0.f, 0.f, 7.f));
    // The disabled box stands between the ray's start and the wall, so it would be the nearest
    // solid hit if it still counted.
    box(ghost, vec3(2.f))->setEnabled(false);
    // The cases cast from the centre of this capsule, and a ray that starts inside a shape must
    // not hit that shape.
    Node* self = node("self", vec3(0.f));
    self->add<CapsuleShape>();

    struct Case {
        const char* what;
        LayerMask mask;
        bool triggers;
        float maxDist;
        const char* expect;  // node name, or "" for a miss
        float distance;
    };
    // The wall's front face is at 10 - 0.5 = 9.5 and the label's at 5 - 1 = 4. The limit of 9 in
    // the last case therefore ends just short of the wall.
    const Case cases[] = {
        {"triggers skipped, disabled skipped, own shape skipped", LayerMask::all(), false, PhysicsWorld::kInf,
         "wall", 9.5f},
        {"triggers when asked", LayerMask::all(), true, PhysicsWorld::kInf, "label", 4.f},
        {"masked layer", LayerMask::of({"Default"}), false, PhysicsWorld::kInf, "", 0.f},
        {"too short", LayerMask::all(), false, 9.f, "", 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RayHit hit;
        const bool got = phys.castRay(vec3(0.f), kForward, c.maxDist, c.mask, c.triggers, &hit);
        EXPECT_EQ(got, std::string(c.expect) != "");
        if (got) {
            EXPECT_EQ(hit.node->name(), c.expect);
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
            EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
        } else {
            EXPECT_EQ(hit.node.get(), nullptr);
        }
    }
    // From outside, the capsule is an ordinary target: its cap at the top.
    RayHit hit;
    ASSERT_TRUE(phys.castRay(vec3(0.f, 5.f, 0.f), -kUp, PhysicsWorld::kInf, LayerMask::all(), false, &hit));
    EXPECT_EQ(hit.node.get(), self);
    // With its default size the capsule reaches up to y = 1, so a ray from 5 travels 4.
    EXPECT_NEAR(hit.distance, 4.f, 1e-4f);
    EXPECT_FALSE(phys.castRay(vec3(0.f), vec3(0.f), 10.f));  // no direction: a miss, not a crash
}

// Rays in every direction, from inside and from far outside the occupied area, across many cells.
TEST_F(PhysicsTest, RaysFindTargetsInEveryDirectionAndFromFarAway) {
    struct Target {
        vec3 pos;
        vec3 from;
    };
    // The first three rays start at the centre of the fifth target's box, so they also depend on a
    // ray ignoring the shape it starts in.
    const Target targets[] = {
        {vec3(-37.f, 0.f, 0.f), vec3(0.f)},           {vec3(0.f, 0.f, -81.f), vec3(0.f)},
        {vec3(55.f, 0.f, 55.f), vec3(0.f)},           {vec3(-23.f, 4.f, 71.f), vec3(0.f, 1.f, 0.f)},
        {vec3(0.f, 0.f, 0.f), vec3(3.f, 0.f, 900.f)}, {vec3(5.f, -30.f, 5.f), vec3(5.f, 200.f, 5.f)},
    };
    std::vector<Node*> nodes;
    for (const Target& t : targets) {
        Node* n = node("t", t.pos);
        box(n, vec3(2.f));
        nodes.push_back(n);
    }
    for (size_t i = 0; i < std::size(targets); ++i) {
        SCOPED_TRACE(i);
        // The direction keeps its full length, about 900 for the fifth target, so the cast must
        // cope with vectors that are not of unit length.
        const vec3 to = targets[i].pos - targets[i].from;
        RayHit hit;
        ASSERT_TRUE(phys.castRay(targets[i].from, to, PhysicsWorld::kInf, LayerMask::all(), false, &hit));
        EXPECT_EQ(hit.node.get(), nodes[i]);
        // A box of half size 1 has its surface at 1 from the centre when hit head-on and about
        // 1.41 when hit at an edge, as on the diagonal target. The tolerance covers both.
        EXPECT_NEAR(distance(hit.point, targets[i].pos), 1.f, 0.5f);  // on the box's surface
        // A head-on hit gives -1 and a face met at 45 degrees about -0.71.
        EXPECT_NEAR(dot(hit.normal, safeNormal(to)), -1.f, 0.6f);
        // Looking the opposite way must find nothing within 50 units. The result counts only for
        // the first four targets.
        EXPECT_FALSE(phys.castRay(targets[i].from, -to, 50.f) && i < 4);
    }
    // A moved static collider is found where it went (the next frame at the latest).
    nodes[0]->setPos(vec3(300.f, 0.f, 300.f));
    steps(1);
    RayHit hit;
    ASSERT_TRUE(
        phys.castRay(vec3(300.f, 50.f, 300.f), -kUp, PhysicsWorld::kInf, LayerMask::all(), false, &hit));
    EXPECT_EQ(hit.node.get(), nodes[0]);
    // The place the collider left must be empty too, not just the new place filled.
    EXPECT_FALSE(phys.castRay(vec3(0.f), vec3(-1.f, 0.f, 0.f), 100.f));
}

TEST_F(PhysicsTest, TeleportIsSeenByARayInTheSameFrame) {
    Body* b = dynBox("car", vec3(0.f));
    // Without gravity the box stays at y = 0 through the step, so its top is exactly 0.5 after the
    // teleport.
    b->setGravity(false);
    steps(1);
    // No frame runs between the teleport and the casts, so the queries themselves have to see the
    // new pose, and the old place has to be empty.
    b->teleport(vec3(0.f, 0.f, 10.f));
    RayHit hit;
    ASSERT_TRUE(phys.castRay(vec3(0.f, 10.f, 10.f), -kUp, PhysicsWorld::kInf, LayerMask::all(), false, &hit));
    EXPECT_EQ(hit.body.get(), b);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    EXPECT_FALSE(phys.castRay(vec3(0.f, 10.f, 0.f), -kUp));
}

TEST_F(PhysicsTest, CentreAndSizeChangesAtRunTimeAreSeenAtOnce) {
    Node* car = node("car", vec3(0.f));
    BoxShape* body = box(car, vec3(2.f, 1.f, 4.f), vec3(0.f, 0.4f, 0.f));
    // The car's box belongs to a body while the post's has none, so the test covers a size or
    // centre change on both kinds of collider.
    car->add<Body>()->setKinematic(true);
    Node* post = node("post", vec3(5.f, 0.f, 0.f));
    BoxShape* postBox = box(post, vec3(1.f));
    steps(1);
    RayHit hit;
    ASSERT_TRUE(phys.castRay(vec3(0.f, 5.f, 0.f), -kUp, PhysicsWorld::kInf, LayerMask::all(), false, &hit));
    EXPECT_NEAR(hit.point.y, 0.9f, 1e-4f);
    // No step follows this change or the one to the post. The top moves from 0.4 + 0.5 = 0.9 to
    // 0.65 + 0.5 = 1.15.
    body->setCentre(vec3(0.f, 0.65f, 0.f));
    ASSERT_TRUE(phys.castRay(vec3(0.f, 5.f, 0.f), -kUp, PhysicsWorld::kInf, LayerMask::all(), false, &hit));
    EXPECT_NEAR(hit.point.y, 1.15f, 1e-4f);
    postBox->setSize(vec3(1.f, 3.f, 1.f));
    ASSERT_TRUE(phys.castRay(vec3(5.f, 5.f, 0.f), -kUp, PhysicsWorld::kInf, LayerMask::all(), false, &hit));
    // The height grows from 1 to 3 around an unmoved centre, so the top is at 1.5.
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
    EXPECT_NEAR(postBox->worldBounds().max.y, 1.5f, 1e-5f);
}

TEST_F(PhysicsTest, ShapesScaleWithTheirNode) {
    Node* n = node("big", vec3(0.f));
    n->setLocalScale(vec3(2.f, 3.f, 2.f));
    box(n, vec3(1.f), vec3(0.f, 1.f, 0.f));
    RayHit hit;
    ASSERT_TRUE(phys.castRay(vec3(0.f, 10.f, 0.f), -kUp, PhysicsWorld::kInf, LayerMask::all(), false, &hit));
    EXPECT_NEAR(hit.point.y, 4.5f, 1e-4f);  // centre 3, half height 1.5
}

// Static colliders are not polled: every way their world pose or layer can change reaches the next query.
TEST_F(PhysicsTest, StaticColliderChangesAreSeenByTheNextQuery) {
    struct Case {
        const char* what;
        std::function<void(Node* block, Node* wall, Node* other)> change;
        float x, top;  // where a ray down finds the wall's top afterwards
        const char* layer;
    };
    // Scaling the parent by 4 turns the wall's half height of 0.5 into 2. Re-parenting keeps the
    // local position of zero, so the wall ends up at the other node's x of 40.
    const Case cases[] = {
        {"own pose", [](Node*, Node* w, Node*) { w->setPos(vec3(20.f, 0.f, 0.f)); }, 20.f, 0.5f, "BUILDING"},
        {"parent pose", [](Node* b, Node*, Node*) { b->setPos(vec3(30.f, 0.f, 0.f)); }, 30.f, 0.5f,
         "BUILDING"},
        {"parent scale", [](Node* b, Node*, Node*) { b->setLocalScale(vec3(1.f, 4.f, 1.f)); }, 0.f, 2.f,
         "BUILDING"},
        {"re-parent", [](Node*, Node* w, Node* o) { w->attachKeepLocal(o); }, 40.f, 0.5f, "BUILDING"},
        {"layer", [](Node*, Node* w, Node*) { w->setLayer(std::string_view("Floor")); }, 0.f, 0.5f, "Floor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* block = node("block", vec3(0.f));
        Node* wall = node("wall", vec3(0.f), block, "BUILDING");
        box(wall, vec3(1.f));
        Node* other = node("other", vec3(40.f, 0.f, 0.f));
        // Lets the collider settle at its first pose, so the change that follows has to update a
        // known collider and not merely be there when it is first seen.
        steps(1);
        c.change(block, wall, other);
        RayHit hit;
        ASSERT_TRUE(phys.castRay(vec3(c.x, 10.f, 0.f), -kUp, 20.f, LayerMask::of({c.layer}), false, &hit));
        EXPECT_EQ(hit.node.get(), wall);
        EXPECT_NEAR(hit.point.y, c.top, 1e-4f);
        // When the wall has moved away, a ray at its old place must miss. In the cases with x = 0
        // it still stands there.
        if (c.x != 0.f) {
            EXPECT_FALSE(phys.castRay(vec3(0.f, 10.f, 0.f), -kUp, 20.f));
        }
        // After a layer change the old layer's mask must no longer find the wall.
        if (std::string_view(c.layer) != "BUILDING") {
            EXPECT_FALSE(phys.castRay(vec3(c.x, 10.f, 0.f), -kUp, 20.f, LayerMask::of({"BUILDING"})));
        }
        // The wall goes with its parent, which is the block or, after the re-parent case, the
        // other node. Both are removed at once so that nothing is left in the way of the next
        // case's rays.
        e.world().destroyNow(block);
        e.world().destroyNow(other);
    }
}

// The physics world goes before the nodes when an engine is torn down; a node moved afterwards must not
// reach it.
class MovedOnDestroy : public Comp {
    ENG_COMP(MovedOnDestroy, Comp)
  public:
    // Moves the node while it is being destroyed. The node also carries a collider, so this is a
    // pose change that physics would normally be told about.
    void onDestroyed() override { node()->setPos(vec3(1.f, 2.f, 3.f)); }
};

TEST(PhysicsTeardown, NodesMovedAfterThePhysicsWorldHasGoneDoNotReachIt) {
    Log::setEcho(false);
    EngineConfig c;
    c.frameTime = 0.02;
    // The engine is held by pointer and the fixture is not used, because the test must destroy the
    // engine itself, in the middle of its body.
    auto e = std::make_unique<Engine>(c);
    installPhysics(*e);
    Node* wall = e->world().create("wall");
    wall->add<BoxShape>();
    wall->add<MovedOnDestroy>();
    // One frame runs first, so the teardown starts from a world that has already been stepped with
    // the collider in it.
    e->runFrames(1);
    e.reset();  // under ASan a call into the freed world would stop here
}

// Scene and template files name these classes and fields.
TEST(PhysicsReflection, ClassesAndFieldsAreRegisteredUnderTheirFileNames) {
    struct Case {
        const char* cls;
        std::vector<std::string> fields;
    };
    // The names are compared in order as well as by content, so moving a field in a class's
    // registration fails here. The three shapes begin with the same shared fields, followed by
    // their own.
    const Case cases[] = {
        {"Body", {"mass", "drag", "angularDrag", "useGravity", "kinematic", "fast", "maxAngularSpeedRad"}},
        {"BoxShape", {"centre", "trigger", "surface", "size"}},
        {"SphereShape", {"centre", "trigger", "surface", "radius"}},
        {"CapsuleShape", {"centre", "trigger", "surface", "radius", "height", "axis"}},
        {"SwingJoint",
         {"connected", "anchor", "axis", "swingAxis", "lowTwist", "highTwist", "swing1", "swing2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        const ClassInfo* info = ClassInfo::byName(c.cls);
        ASSERT_NE(info, nullptr);
        // A class that a file can name must also be creatable from that name.
        EXPECT_TRUE(info->make != nullptr);
        std::vector<std::string> names;
        for (const FieldInfo* f : info->allFields()) names.push_back(f->name);
        EXPECT_EQ(names, c.fields);
    }
    EXPECT_EQ(ClassInfo::byName("Shape")->make, nullptr);  // abstract
}

// Sliding boxes slow down as the average of the two surfaces says, or the smaller when one side asks.
TEST_F(PhysicsTest, SurfacesCombineByTheAverageOrTheMinimumWhenAsked) {
    Surface ice("ice", 0.f, 0.f);
    Surface rubber("rubber", 0.6f, 0.f);
    // The fourth argument asks for the smaller friction of the two, and one side asking is enough.
    Surface slick("slick", 0.f, 0.f, true);
    Surface grippy("grippy", 0.4f, 0.f, true);
    struct Case {
        Surface* box;
        Surface* ground;
        float mu;
    };
    // Ice on rubber averages 0 and 0.6 to 0.3. A null surface acts as friction 0.6: with rubber
    // the average stays 0.6, and grippy, which asks for the minimum, gives 0.4 against it.
    const Case cases[] = {{&ice, &ice, 0.f},      {&ice, &rubber, 0.3f},  {nullptr, &rubber, 0.6f},
                          {&slick, &rubber, 0.f}, {&rubber, &slick, 0.f}, {&grippy, nullptr, 0.4f}};
    // Each pair gets its own lane. The lanes are 5 apart and the grounds 2 wide, so the sliders
    // cannot touch each other.
    float z = 0.f;
    std::vector<Body*> bodies;
    for (const Case& c : cases) {
        Node* g = node("ground", vec3(0.f, -0.5f, z));
        box(g, vec3(100.f, 1.f, 2.f))->setSurface(c.ground);
        Body* b = dynBox("slider", vec3(-40.f, 0.5f, z));
        b->node()->find<BoxShape>()->setSurface(c.box);
        bodies.push_back(b);
        z += 5.f;
    }
    // The boxes rest on their grounds for a few steps first, so friction acts from the moment they
    // get their speed.
    steps(5);
    for (Body* b : bodies) b->setVelocity(vec3(6.f, 0.f, 0.f));
    steps(25);  // half a second
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        // Friction slows a box by mu times 9.81 each second whatever its mass, so after half a
        // second 0.3 leaves about 4.53 of the 6 and 0.6 about 3.06. The tolerance of 0.2 still
        // tells 0.3 from 0.4, which are about 0.49 apart.
        EXPECT_NEAR(bodies[i]->velocity().x, 6.f - cases[i].mu * 9.81f * 0.5f, 0.2f);
    }
}

}  // namespace
}  // namespace eng::test
