#include "game/menu/CharacterMenuController.h"

#include "engine/ui/TapListener.h"
#include "game/menu/CharacterPageController.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"

namespace city {

void CharacterMenuController::reflect(eng::Reflect<CharacterMenuController>& r) {
    r.field("characterMenuObj", &CharacterMenuController::characterMenuObj)
        .field("backBtn", &CharacterMenuController::backBtn)
        .field("characterPage", &CharacterMenuController::characterPage)
        .field("prePage", &CharacterMenuController::prePage);
}

void CharacterMenuController::OnClickBackBtn(eng::Node*) {
    // placeholder: the character menu's own close (exit clips, its back-enable lock, the page it leaves).
    // Until then it leaves the way the store does, so the back key never strands the player.
    if (auto* stack = MenuSenceBackBtnCtl::instance.get()) stack->PopMenuUIState();
    if (auto* root = MenuSenceController::instance.get()) root->OnChangeStartMenu();
}

void CharacterMenuController::CheckSignal() {
    // placeholder: sets the root's character, achievement and collection badges from the saved progress.
}

ENG_REGISTER(CharacterMenuController)

}  // namespace city
