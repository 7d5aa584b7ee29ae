#pragma once
// The first trial of the aimed locomotion: directional clips chosen by the body's local velocity, an idle
// weight, and the lower body twisted against the upper body.
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/player/MoveAnimation.h"

namespace eng {
class Body;
class ClipPlayer;
}  // namespace eng

namespace city {

class HandGunMoveTest : public eng::Comp {
    ENG_COMP(HandGunMoveTest, eng::Comp)
  public:
    eng::Ref<eng::Body> rigid;
    eng::Ref<eng::Node> rootBone, upperBodyBone;
    float maxIdleSpeed = 0.5f;
    float minWalkSpeed = 2.f;
    std::string idle = "idle", turn = "turn", shootAdditive = "shootAdditive";
    std::vector<MoveAnimation> moveAnimations;
    const MoveAnimation* preBestAnima = nullptr;
    eng::Ref<eng::Node> tr;  ///< none: this object
    eng::vec3 lastPosition{0.f}, velocity{0.f}, localVelocity{0.f};
    float speed = 0.f, angle = 0.f, lowerBodyDeltaAngle = 0.f, idleWeight = 0.f;
    eng::vec3 lowerBodyForwardTarget{0.f, 0.f, 1.f}, lowerBodyForward{0.f, 0.f, 1.f};
    const MoveAnimation* bestAnimation = nullptr;
    float lastFootstepTime = 0.f, lastAnimTime = 0.f;
    eng::Ref<eng::ClipPlayer> animationComponent;

    static void reflect(eng::Reflect<HandGunMoveTest>& r);
    void onStart() override;
    void onStep() override;
    void onFrame() override;
    void onLateFrame() override;
};

}  // namespace city
