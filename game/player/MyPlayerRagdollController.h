#pragma once
// Switches the player's character between its animated pose and a physics ragdoll, and brings it back to its
// feet: it lies until a bone has touched the floor or a car and 3 s have passed (7 s at most), is re-rooted
// under the fallen hips, plays the get-up clip the hips face toward and blends every bone from the fallen
// pose into it. Times are on the game clock.
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/math/Types.h"

namespace eng {
class Body;
class ClipPlayer;
class Shape;
class SwingJoint;
}  // namespace eng

namespace city {

class MyPlayerRagdollController : public eng::Comp {
    ENG_COMP(MyPlayerRagdollController, eng::Comp)
  public:
    enum class RagdollState { animated = 0, ragdolled = 1, blendToAnim = 2 };

    struct BodyPart {
        eng::Ref<eng::Node> transform;
        eng::vec3 storedPosition{0.f};
        eng::quat storedRotation{1.f, 0.f, 0.f, 0.f};
    };

    /// Lying with a floor contact this long gets up; lying this long gets up anyway.
    static constexpr float kFloorLieTime = 3.f;
    static constexpr float kMaxLieTime = 7.f;
    /// The get-up event comes this long before the clip ends.
    static constexpr float kGetUpLead = 0.1f;

    /// Raised when the get-up clip is 0.1 s from its end.
    eng::Signal<> getUpDone;
    bool ragdollStateFlag = false;  ///< the lying timer runs
    float ragdollStateTimeCount = 0.f;
    std::string upForward = "upForward";    ///< get-up clip with the hips' up axis pointing up
    std::string upBackward = "upBackward";  ///< and pointing down
    std::string targetAnima;
    bool blendDoneFlag = false;
    bool floorFlag = false;  ///< a bone touched the floor or a car since the ragdoll began
    float startTime = 0.f;
    RagdollState state = RagdollState::animated;
    float ragdollToMecanimBlendTime = 0.5f;
    float mecanimToGetUpTransitionTime = 0.05f;
    float ragdollingEndTime = -100.f;
    eng::vec3 ragdolledHipPosition{0.f}, ragdolledHeadPosition{0.f}, ragdolledFeetPosition{0.f};
    std::vector<BodyPart> bodyParts;
    eng::Ref<eng::ClipPlayer> anim;
    eng::Ref<eng::Node> leftFootTrans, rightFootTrans, headTrans, hipsTrans;
    std::vector<eng::Ref<eng::Body>> rigidbodyList;
    std::vector<eng::Ref<eng::Shape>> colliderList;
    /// The bones' joints, switched on with the ragdoll (a rig may author them off).
    std::vector<eng::Ref<eng::SwingJoint>> jointList;

    /// Not in the animated state.
    bool ragdolled() const { return state != RagdollState::animated; }
    /// true: into the ragdoll (from the animated state only); false: start getting up (from lying only).
    void setRagdolled(bool on);
    /// Freezes (true) or frees the ragdoll's bodies, with their colliders off while frozen.
    void setKinematic(bool newValue);

    static void reflect(eng::Reflect<MyPlayerRagdollController>& r);
    void onStart() override;
    void onFrame() override;
    void onLateFrame() override;

  private:
    void Blend();
    float Now() const;
    eng::Node* Bone(const char* name) const;
};

}  // namespace city
