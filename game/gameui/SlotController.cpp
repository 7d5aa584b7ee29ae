#include "game/gameui/SlotController.h"

namespace city {

ENG_REGISTER(SlotController)

void SlotController::Play() {
    // placeholder: the reels, the payout row and playDone.
}

}  // namespace city
