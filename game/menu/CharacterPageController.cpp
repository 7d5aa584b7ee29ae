#include "game/menu/CharacterPageController.h"

namespace city {

void CharacterPageController::SetCloth(int index) {
    // placeholder: swaps the player model's outfit meshes and the outfit buttons (the character page).
    shownCloth = index;
}

void CharacterPageController::InitClothData() {
    // placeholder: reads the owned-outfit flags into the page's list (the character page).
}

ENG_REGISTER(CharacterPageController)

}  // namespace city
