#include "game/city/FallingObjPool.h"

namespace city {

ENG_REGISTER(FallingObjPool)

void FallingObjPool::onCreate() {
    if (!instance) instance = this;
}

void FallingObjPool::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void FallingObjPool::ClearFallingObj() {
    // placeholder: returns every pick-up out to its pool (with the pick-ups).
}

}  // namespace city
