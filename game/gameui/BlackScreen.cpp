#include "game/gameui/BlackScreen.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(BlackScreen)

void BlackScreen::onCreate() {
    if (!instance) instance = this;
}

void BlackScreen::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void BlackScreen::reflect(eng::Reflect<BlackScreen>& r) {
    (void)r;
}

void BlackScreen::TurnOffScreen() {
    // placeholder: the fade clip on real time.
    darkFlag = true;
}

void BlackScreen::TurnOnScreen() {
    // placeholder: the reveal clip on real time.
    darkFlag = false;
}

}  // namespace city
