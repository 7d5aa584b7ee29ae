/*
 * Ties a page's content object to its component: enabling shows pageRoot and disabling hides it,
 * so a derived override must call the base hook.
 */
#include "game/menu/CharacterPageRoot.h"

#include "engine/core/Fields.h"
#include "game/menu/MenuNodes.h"

namespace city {

void CharacterPageRoot::reflect(eng::Reflect<CharacterPageRoot>& r) {
    r.field("uiType", &CharacterPageRoot::uiType).field("pageRoot", &CharacterPageRoot::pageRoot);
}

void CharacterPageRoot::onEnabled() {
    menu::setActive(pageRoot, true);
}

void CharacterPageRoot::onDisabled() {
    menu::setActive(pageRoot, false);
}

ENG_REGISTER(CharacterPageRoot)

}  // namespace city
