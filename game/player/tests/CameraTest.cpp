// The camera's re-rooting for the death view.
#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "game/player/CamChangeRoot.h"
#include "game/player/tests/PlayerFixture.h"

namespace city::test {
namespace {

using CameraTest = PlayerTest;

TEST_F(CameraTest, ChangeRootGlidesOntoTheNewRootAndIgnoresTheSameTarget) {
    eng::Node* rig = world().create("CameraRig");
    rig->setPos(eng::vec3(0.f, 0.f, 0.f));
    auto* change = rig->add<CamChangeRoot>();
    eng::Node* deadTar = point(eng::vec3(10.f, 4.f, 0.f));
    change->StartChange(deadTar, 2.f);
    EXPECT_EQ(rig->parent(), deadTar);
    EXPECT_LT(eng::distance(rig->pos(), eng::vec3(0.f)), 1e-4f);  // the world pose is kept at first
    advance(1.f);
    EXPECT_LT(eng::distance(rig->pos(), eng::vec3(5.f, 2.f, 0.f)), 0.05f);
    advance(1.02f);
    EXPECT_LT(eng::distance(rig->pos(), deadTar->pos()), 1e-4f);
    EXPECT_FALSE(change->startFlag);
    change->StartChange(deadTar, 2.f);
    EXPECT_FALSE(change->startFlag);
    EXPECT_EQ(change->preRoot.get(), nullptr);
}

}  // namespace
}  // namespace city::test
