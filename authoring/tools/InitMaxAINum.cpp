/*
 * Each time runFlag is raised, walks the grid's lines and gives every block the same kLimit for
 * persons and for cars, overwriting whatever was set before; with no grid assigned it changes
 * nothing.
 */
#include "authoring/tools/InitMaxAINum.h"

#include <string>

#include "authoring/tools/BlockToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(InitMaxAINum)

void InitMaxAINum::reflect(eng::Reflect<InitMaxAINum>& r) {
    r.editMode().field("mapDate", &InitMaxAINum::mapDate).field("runFlag", &InitMaxAINum::runFlag);
}

void InitMaxAINum::onFrame() {
    if (runFlag) {
        runFlag = false;
        eng::Log::debug("run");
        Run();
    }
}

void InitMaxAINum::Run() {
    BlockMapDateNew* map = mapDate.get();
    if (!map) return;
    for (auto& line : map->blockLine)
        for (auto& b : line.blockLine) {
            b.maxAINum = kLimit;
            b.maxCarNum = kLimit;
        }
}

}  // namespace city
