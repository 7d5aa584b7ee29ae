/*
 * Answers a raised runFlag by lowering it and writing one log line; the road data is left as it
 * is.
 */
#include "authoring/tools/InitStrait.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(InitStrait)

void InitStrait::reflect(eng::Reflect<InitStrait>& r) {
    r.editMode().field("runFlag", &InitStrait::runFlag).field("roadList", &InitStrait::roadList);
}

void InitStrait::Init() {}

void InitStrait::onFrame() {
    if (runFlag) {
        runFlag = false;
        eng::Log::debug("run");
    }
}

}  // namespace city
