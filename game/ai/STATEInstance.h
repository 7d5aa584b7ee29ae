#pragma once
// Base of the NPC state objects. A state is a record stored with the NPC's template (its clips and tuning
// values); the brain enters, updates and leaves it. The exit conditions live in the brain's checks.
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/foundation/GameEnums.h"

namespace eng {
class ClipPlayer;
class ClipState;
class Node;
}  // namespace eng

namespace city {

class AIController;

class STATEInstance {
  public:
    STATEInstance() = default;
    virtual ~STATEInstance() = default;

    AISTATE stateName = AISTATE::IDLE;   ///< written by each entry
    eng::Ref<eng::ClipPlayer> anima;     ///< the model's clip player, set by the brain at creation
    AIController* ai = nullptr;          ///< the owner, set at creation
    float sumTime = 0.f;                 ///< seconds since entry
    std::vector<std::string> animaClip;  ///< the state's clips by name (template)
    int animaIndex = 0;                  ///< the clip in use

    /// Entry: time 0, the clips on layer 1, the first clip current.
    virtual void MyEnter();
    /// Each frame while current.
    virtual void MyUpdate();
    /// Leaving the state.
    virtual void MyExit() {}
    virtual void MyFixedUpdate() {}

    /// The clip in use (animaIndex clamped to the list), or empty.
    const std::string& ReadyClip() const;
    /// Cross-fades the model to a clip; nothing without a clip player or a name.
    void CrossFade(const std::string& clip) const;
    /// The clip player's state of a clip, or null.
    eng::ClipState* Clip(const std::string& clip) const;
    /// How far the clip in use has played (0 to 1). A missing clip counts as one second long, so a state
    /// never waits for ever on a clip the template lacks.
    float ReadyNormTime() const;
    /// A clip index drawn uniformly from the list (0 when empty).
    int DrawIndex() const;

    /// The fields every state stores with the template.
    template <class T>
    static void reflectBase(eng::Reflect<T>& r) {
        r.field("animaClip", static_cast<std::vector<std::string> T::*>(&STATEInstance::animaClip));
    }

  protected:
    /// The frame time of the owner's world (0 without an owner).
    float Dt() const;
    /// The owner's model (the clip player's node), else the owner's own node.
    eng::Node* Model() const;
    /// Moves a node's forward toward v by factor k (not normalised, as authored).
    static void TurnToward(eng::Node* n, eng::vec3 v, float k);
};

}  // namespace city
