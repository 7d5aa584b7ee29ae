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

void PlayerAnimationCtl::OnChangePlayerState(PLAYERSTATE s) {
    // placeholder: the exit clips of the old state and the entry clips and gun objects of the new one.
    curState = s;
}

void PlayerAnimationCtl::AwakeInit() {
    // placeholder: the clip set-up table (layers, speeds, mixing bones).
}

void PlayerAnimationCtl::Fight() {
    // placeholder: queues the next punch of the combo.
}

void PlayerAnimationCtl::OnClickFire() {
    // placeholder: plays the fire clip of the current gun.
}

void PlayerAnimationCtl::OnPunched() {
    // placeholder: plays the beaten clip.
}

void PlayerAnimationCtl::OnShotted() {
    // placeholder: plays the hit clip.
}

void PlayerAnimationCtl::OnShottedInMotor() {
    // placeholder: plays the riding hit clip.
}

void PlayerAnimationCtl::OnReloadDone() {
    // placeholder: ends the reload clip.
}

}  // namespace city
