#pragma once
// One secret collectable placed by block streaming. Touching it saves the piece as taken, counts it, and
// sends it back to its pool 0.8 s later.
#include <string>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "game/foundation/GameEnums.h"

namespace city {

class BlockDateNew;

class CollectingObject : public eng::Comp {
    ENG_COMP(CollectingObject, eng::Comp)
  public:
    static constexpr float kRecycleDelay = 0.8f;
    COLLECTTYPE type = COLLECTTYPE::HANDGUN;
    int index = 0;                      ///< the piece, 0 to 19: its slot in the saved flags
    eng::Ref<eng::Node> obj;            ///< plays the pick-up animation
    eng::Ref<eng::Node> label;          ///< turned to the camera each frame
    eng::Ref<eng::Node> box;            ///< a second visible part
    BlockDateNew* blockData = nullptr;  ///< the block that placed it
    bool eatFlag = false;
    std::string lastLabel;  ///< the pick-up label text shown last

    /// Back to the collectable pool by type.
    void DelayRecycle();

    static void reflect(eng::Reflect<CollectingObject>& r);
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;
    void onTriggerBegin(const eng::TriggerHit& hit) override;

  private:
    void Take();
    void ShowLabel(const std::string& text);
    void OpenTipDialog();

    // The pick-up clip shrinks `obj` away; a pooled piece placed again shows it as authored.
    bool objPoseKept_ = false;
    eng::vec3 objPos_{0.f}, objScale_{1.f};
};

}  // namespace city
