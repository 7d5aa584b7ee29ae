#pragma once
// The slot machine in the city: draws a weighted outcome, picks reel symbols that show it (a losing spin is
// fixed up so it never shows a paying pattern), starts the three reels 0.5 s apart and raises playDone once
// all three have stopped.
#include <array>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "game/gameui/SlotWheel.h"

namespace eng {
class Node;
}

namespace city {

class SlotController : public eng::Comp {
    ENG_COMP(SlotController, eng::Comp)
  public:
    static constexpr int kOutcomes = 9;
    static constexpr int kDrawRange = 100000;
    static constexpr float kWheel2Delay = 0.5f;
    static constexpr float kWheel3Delay = 1.f;

    bool runFlag = false;
    eng::Ref<SlotWheel> slotWheel1, slotWheel2, slotWheel3;
    std::array<SLOTTYPE, 3> resultType{SLOTTYPE::SEVEN, SLOTTYPE::SEVEN, SLOTTYPE::SEVEN};
    std::array<int, kOutcomes> rateNum{};  ///< weight of outcomes 0..8 out of 100000; the rest loses
    bool playingFlag = false;
    eng::Ref<eng::Node> camPos;
    eng::Ref<eng::Node> moreGameBtn, betOneBtn, betFiveBtn, betTenBtn, cashOutBtn, slotBar;
    eng::Ref<eng::Node> slotActiveObj;
    bool winFlag = false;
    int winIndex = -1;  ///< the last outcome, -1 on a loss
    eng::Signal<> playDone;
    int randomIndex = 0;  ///< for a pair outcome, the reel showing the odd symbol

    /// Starts a spin.
    void Play();
    /// Draws the outcome and fills resultType, winIndex, winFlag and randomIndex.
    void ComputeRate();
    /// Makes a reel ready for a spin.
    void ResetWheel(SlotWheel* tWheel);
    /// Start the second and third reel (delayed calls by name).
    void InvokeWheel2();
    void InvokeWheel3();
    /// The last draw, 0..99999.
    int RandomNum() const { return randomNum_; }

    /// The three symbols of outcome 0..5 (a triple), or none for the pair outcomes and -1.
    static SLOTTYPE TripleSymbol(int outcome);
    /// Removes every paying pattern from a losing draw (the rule the machine applies).
    static void FixLoss(std::array<SLOTTYPE, 3>& r);

    static void reflect(eng::Reflect<SlotController>& r);
    void onFrame() override;

  private:
    int randomNum_ = 0;
};

}  // namespace city
