#pragma once
// A draw-and-fire trial driven by the primary pointer button: a press draws the hand gun (or puts it away),
// and once drawn the gun fires at what the first touch's ray from the main camera hits.
#include <string>

#include "engine/core/Comp.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/physics/RayHit.h"

namespace eng {
class ClipPlayer;
}

namespace city {

class GunCtl;

class PlayerAnimaShot : public eng::Comp {
    ENG_COMP(PlayerAnimaShot, eng::Comp)
  public:
    std::string up, down, left, right, getGun = "getHandGun";
    eng::Ref<eng::Node> upArm, gunDriection;
    eng::LayerMask layer = eng::LayerMask::all();
    eng::Ref<GunCtl> gun;
    bool shotFlag = false;  ///< nothing sets it: the bone work after each frame never runs
    eng::Ref<eng::Node> head, shoulderForward, shoulder, upShoulder, downShoulder;
    eng::RayHit hit;
    eng::quat defaultRotation{1.f, 0.f, 0.f, 0.f}, defaultHeadRotation{1.f, 0.f, 0.f, 0.f};
    bool flag = false;  ///< the gun is drawn
    bool defaultFlag = false;
    eng::quat preHandQua{1.f, 0.f, 0.f, 0.f}, preShoulderQua{1.f, 0.f, 0.f, 0.f};
    eng::vec3 hitDir{0.f};
    float yAngle = 0.f, p = 0.f;
    eng::quat angle{1.f, 0.f, 0.f, 0.f};
    float lerpSpeed = 5.f;
    eng::quat preQuaternion{1.f, 0.f, 0.f, 0.f};
    eng::Ref<eng::ClipPlayer> anima;  ///< none: the one on this object

    /// Fires at what the first touch's ray hits, up to 1000 units.
    void Shot();
    /// Copies the bone's pose at half the clip into bone (nothing calls it).
    void GetUpShoulderRotation(const std::string& clip, eng::Node* bone);
    /// source toward target by the frame time times the speed (nothing calls it).
    eng::quat LerpToTarget(eng::quat source, eng::quat target, bool isShoulder) const;

    static void reflect(eng::Reflect<PlayerAnimaShot>& r);
    void onStart() override;
    void onFrame() override;
    void onLateFrame() override;
};

}  // namespace city
