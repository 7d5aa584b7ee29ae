/*
 * Checks the node tree: conversion between local and world space, what attaching does to pose and
 * sibling order, and lookup by path. Positions and directions are compared within a small
 * tolerance, tree links by pointer. Each test builds its own engine, so the root list holds only
 * its own nodes.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"

namespace eng {
namespace {

void expectNear(vec3 a, vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transforms, PointsRoundTripUnderARotatedNonUniformlyScaledParent) {
    Engine e;
    Node* parent = e.world().create("parent");
    parent->setLocalPos({3, -2, 5});
    parent->setLocalEuler({10, 35, -20});
    // Uneven scale above a rotated child shears its space, so going back to local needs a true
    // inverse and not just the opposite rotation and scale.
    parent->setLocalScale({2, 0.5f, 3});
    Node* child = e.world().create("child", parent);
    child->setLocalPos({1, 2, 3});
    child->setLocalEuler({0, 90, 0});
    for (vec3 p : {vec3(0), vec3(1, 2, 3), vec3(-7, 0.25f, 11)}) expectNear(child->toLocal(child->toWorld(p)), p);
    expectNear(child->vecToLocal(child->vecToWorld({1, 1, 1})), {1, 1, 1});
    expectNear(child->dirToLocal(child->dirToWorld({0, 0, 1})), {0, 0, 1});
}

TEST(Transforms, YawTurnsForwardTowardRightAndAttachKeepsTheWorldPose) {
    Engine e;
    Node* n = e.world().create("n");
    n->setEuler({0, 90, 0});
    // A yaw of 90 degrees takes forward from +z to +x, and right from +x to -z.
    expectNear(n->fwd(), {1, 0, 0});
    expectNear(n->right(), {0, 0, -1});

    Node* parent = e.world().create("parent");
    parent->setPos({10, 0, 0});
    parent->setEuler({0, 45, 0});
    n->setPos({1, 2, 3});
    n->attach(parent);
    expectNear(n->pos(), {1, 2, 3});
    expectNear(n->fwd(), {1, 0, 0});
    parent->setPos({20, 0, 0});  // moving the parent moves the child
    // The parent moved 10 along x without turning, so the child goes from 1 to 11.
    expectNear(n->pos(), {11, 2, 3});
    // Unlike attach(), this gives up the world pose and puts the node on its parent's position.
    n->attachAtOrigin(parent);
    expectNear(n->pos(), {20, 0, 0});
}

TEST(Transforms, AttachUnderOwnDescendantIsRefused) {
    Engine e;
    Node* a = e.world().create("a");
    Node* b = e.world().create("b", a);
    // Accepting this would make a loop in the tree, so the call returns false and leaves both
    // parents as they were.
    EXPECT_FALSE(a->attach(b));
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST(Transforms, ReparentedNodesGoLastAmongChildrenAndRoots) {
    Engine e;
    Node* a = e.world().create("a");
    Node* c = e.world().create("c", a);
    Node* b = e.world().create("b");
    Node* d = e.world().create("d", a);
    c->attach(nullptr);
    EXPECT_EQ(e.world().roots(), (std::vector<Node*>{a, b, c}));
    // Coming back does not restore the old place: c was created before d but now follows it.
    c->attach(a);
    EXPECT_EQ(a->child(0), d);
    EXPECT_EQ(a->child(1), c);
    EXPECT_EQ(e.world().roots(), (std::vector<Node*>{a, b}));
}

TEST(Transforms, PathsAndLookups) {
    Engine e;
    Node* a = e.world().create("a");
    Node* b = e.world().create("b", a);
    Node* c = e.world().create("c", b);
    EXPECT_EQ(a->findPath("b/c"), c);
    EXPECT_EQ(a->findPath("b/x"), nullptr);
    EXPECT_EQ(c->path(), "a/b/c");
    EXPECT_TRUE(c->isUnder(a));
    // A node counts as being under itself.
    EXPECT_TRUE(c->isUnder(c));
    EXPECT_FALSE(a->isUnder(c));
}

}  // namespace
}  // namespace eng
