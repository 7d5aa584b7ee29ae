#include "game/player/PlayerAnimationCtl.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(PlayerAnimationCtl)

void PlayerAnimationCtl::reflect(eng::Reflect<PlayerAnimationCtl>& r) {
    r.field("needToAimFlag", &PlayerAnimationCtl::needToAimFlag);
}

void PlayerAnimationCtl::OnChangeAimState(bool aim) {
    // placeholder: the aim clips and the upper-body layer; only the flag is kept so far.
    needToAimFlag = aim;
}

}  // namespace city
