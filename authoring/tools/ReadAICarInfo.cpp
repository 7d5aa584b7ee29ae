/*
 * Copies speed, steering and health from table rows into the listed traffic cars. A run opens with
 * Begin, hands each value to Put and closes with Commit, which is also reached after a failure.
 */
#include "authoring/tools/ReadAICarInfo.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/player/HealthController.h"

namespace city {

ENG_REGISTER(ReadAICarInfo)

void ReadAICarInfo::reflect(eng::Reflect<ReadAICarInfo>& r) {
    r.editMode().field("aiCarList", &ReadAICarInfo::aiCarList).field("runflag", &ReadAICarInfo::runflag);
}

void ReadAICarInfo::onFrame() {
    if (runflag) {
        runflag = false;
        Run();
        eng::Log::debug("run");
    }
}

void ReadAICarInfo::Run() {
    if (!Begin()) return;
    // Written as i + 1 < size so that an empty list gives no passes, where size() - 1 would wrap
    // around. Five cars use rows 14 to 17.
    for (size_t i = 0; i + 1 < aiCarList.size(); ++i) {
        VechicleController* car = aiCarList[i].get();
        HealthController* health = car ? car->carHealth.get() : nullptr;
        if (!health) {
            Fail("aiCarList[" + std::to_string(i) + "] has no car with a carHealth");
            break;
        }
        const int row = 14 + static_cast<int>(i);
        Put(car->maxSpeed, GetInt(row, 3));
        Put(car->maxSteerAngle, GetFloat(row, 4));
        Put(car->maxSpeedSteerAngle, GetFloat(row, 5));
        // One cell sets both the maximum and the current health, so the two stay equal.
        const auto hp = static_cast<float>(GetInt(row, 6));
        Put(health->maxHealthVal, hp);
        Put(health->healthVal, hp);
    }
    Commit();
}

}  // namespace city
