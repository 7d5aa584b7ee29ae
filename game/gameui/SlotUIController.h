#pragma once
// The slot page's overlay ("UI/SlotUI"): the bet row marker and the win row marker over the machine, the
// bet, play and back buttons (bound by the slot mission) and the bet buttons' highlights.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class Node;
class SpriteWidget;
class TapListener;
}  // namespace eng

namespace city {

class SlotUIController : public eng::Comp {
    ENG_COMP(SlotUIController, eng::Comp)
  public:
    static constexpr float kBetLineY = 47.83f;

    eng::Ref<eng::Node> priseLine;
    eng::Ref<eng::SpriteWidget> betLine;
    std::vector<float> betLinePos;    ///< x of each bet row, reference units
    std::vector<float> priseLinePos;  ///< y of each win row, one per outcome
    eng::Ref<eng::TapListener> betBtn1, betBtn2, betBtn3, playBtn, backBtn;
    std::vector<eng::Ref<eng::SpriteWidget>> enableBetBtn;

    /// Moves the bet marker to row lineIndex and lights only that bet button; nothing outside the rows.
    void SetBetLine(int lineIndex);
    /// Shows the win marker on row lineIndex under the bet marker; nothing outside the rows (a loss's -1).
    void SetWinPriseLine(int lineIndex);

    static void reflect(eng::Reflect<SlotUIController>& r);
};

}  // namespace city
