/*
 * Checks the built skeleton against its own bone and part tables, then the attachment of guns to
 * its hand sockets. Both tests find bones through rigPath, which turns a bone name into its path
 * below the model.
 */
#include <gtest/gtest.h>

#include "engine/anim/Rig.h"
#include "engine/core/Engine.h"
#include "engine/math/Math.h"

namespace eng::test {
namespace {

TEST(Rig, BuildsTheNamedBoneTreeAtHumanHeight) {
    Engine e;
    Node* model = e.world().create("Model");
    Node* hips = buildRig(*model);
    ASSERT_NE(hips, nullptr);
    EXPECT_EQ(model->child(0), hips) << "the first child is the root bone";
    for (const RigBone& b : rigBones()) EXPECT_NE(model->findPath(rigPath(b.name)), nullptr) << b.name;
    EXPECT_EQ(rigPath("HandR"), "Hips/Waist/Chest/ShoulderR/UpperArmR/ForeArmR/HandR");
    EXPECT_EQ(rigPath("Tail"), "");

    EXPECT_NEAR(hips->pos().y, 0.95f, 1e-5f);
    // Both start values lie on the wrong side of any expected part, so the first parts replace
    // them.
    float top = 0.f, bottom = 10.f;
    for (const RigPart& s : rigParts()) {
        Node* bone = model->findPath(rigPath(s.bone));
        ASSERT_NE(bone, nullptr) << s.bone;
        // Only the centre is transformed. Taking half the height straight up and down from it is
        // right while the bones are unrotated, as in the freshly built pose.
        const vec3 c = bone->toWorld(s.centre);
        top = std::max(top, c.y + s.size.y / 2);
        bottom = std::min(bottom, c.y - s.size.y / 2);
    }
    EXPECT_NEAR(top, 1.8f, 0.03f);
    EXPECT_NEAR(bottom, 0.f, 0.01f);
}

TEST(Rig, AttachedGunsPointForwardInTheAimPose) {
    Engine e;
    Node* model = e.world().create("Model");
    buildRig(*model);
    // The attachment angles only bring a gun level and facing +Z while the arm is raised like
    // this, so the pose is set first.
    model->findPath(rigPath("UpperArmR"))->setLocalEuler(kAimUpperArmEuler);
    struct Case {
        const char* socket;
        vec3 pos, euler;
    };
    for (const Case& c : {Case{"HandGunSocket", kHandGunAttachPos, kHandGunAttachEuler},
                          Case{"RifleSocket", kMachineGunAttachPos, kMachineGunAttachEuler}}) {
        Node* gun = e.world().create("Gun", model->findPath(rigPath(c.socket)));
        gun->setLocalPos(c.pos);
        gun->setLocalEuler(c.euler);
        const vec3 f = gun->fwd();
        EXPECT_NEAR(f.z, 1.f, 1e-4f) << c.socket;
        EXPECT_NEAR(f.y, 0.f, 1e-4f) << c.socket;
    }
}

}  // namespace
}  // namespace eng::test
