/*
 * Places the two row markers of the slot page and lights one bet highlight at a time. The bet
 * marker takes its local x from a reflected table scaled by the screen fit. The win marker copies
 * that x and takes its y from a second table, so SetBetLine has to run before SetWinPriseLine for
 * the win marker to follow the current bet.
 */
#include "game/gameui/SlotUIController.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "game/foundation/GlobalDefine.h"

namespace city {

ENG_REGISTER(SlotUIController)

void SlotUIController::reflect(eng::Reflect<SlotUIController>& r) {
    r.field("priseLine", &SlotUIController::priseLine)
        .field("betLine", &SlotUIController::betLine)
        .field("betLinePos", &SlotUIController::betLinePos)
        .field("priseLinePos", &SlotUIController::priseLinePos)
        .field("betBtn1", &SlotUIController::betBtn1)
        .field("betBtn2", &SlotUIController::betBtn2)
        .field("betBtn3", &SlotUIController::betBtn3)
        .field("playBtn", &SlotUIController::playBtn)
        .field("backBtn", &SlotUIController::backBtn)
        .field("enableBetBtn", &SlotUIController::enableBetBtn);
}

void SlotUIController::SetBetLine(int lineIndex) {
    if (lineIndex < 0 || lineIndex >= static_cast<int>(betLinePos.size())) return;
    if (eng::SpriteWidget* b = betLine.get())
        b->node()->setLocalPos(eng::vec3(
            betLinePos[static_cast<size_t>(lineIndex)] * GlobalDefine::screenWidthFit, kBetLineY, 0.f));
    for (auto& h : enableBetBtn)
        if (h) h->node()->setOwnActive(false);
    // The highlight list may be shorter than the position list; the marker then still moves, and
    // no highlight is lit.
    if (lineIndex < static_cast<int>(enableBetBtn.size()))
        if (eng::SpriteWidget* h = enableBetBtn[static_cast<size_t>(lineIndex)].get())
            h->node()->setOwnActive(true);
}

void SlotUIController::SetWinPriseLine(int lineIndex) {
    if (lineIndex < 0 || lineIndex >= static_cast<int>(priseLinePos.size())) return;
    eng::Node* row = priseLine.get();
    if (!row) return;
    // Without a bet marker the row keeps its own x and changes only its height.
    const float x = betLine ? betLine->node()->localPos().x : row->localPos().x;
    row->setLocalPos(eng::vec3(x, priseLinePos[static_cast<size_t>(lineIndex)], 0.f));
    row->setOwnActive(true);
}

}  // namespace city
