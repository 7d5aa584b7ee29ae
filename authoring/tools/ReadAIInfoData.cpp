/*
 * Loads NPC stats from a table into two targets: the per-kind, per-level list and the pool's
 * values for ordinary pedestrians. Both references must be set before either is touched. Each kind
 * takes one row, with some cells shared by all its levels and others read from one column per
 * level. The loop over kinds ends at the first failure, and Commit closes the run on each path
 * after a successful Begin.
 */
#include "authoring/tools/ReadAIInfoData.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(ReadAIInfoData)

void ReadAIInfoData::reflect(eng::Reflect<ReadAIInfoData>& r) {
    r.editMode()
        .field("aiInfoList", &ReadAIInfoData::aiInfoList)
        .field("poolController", &ReadAIInfoData::poolController)
        .field("runflag", &ReadAIInfoData::runflag);
}

void ReadAIInfoData::onFrame() {
    if (runflag) {
        runflag = false;
        Run();
        eng::Log::debug("run");
    }
}

void ReadAIInfoData::Run() {
    if (!Begin()) return;
    AIInfoList* list = aiInfoList.get();
    NPCPoolController* pool = poolController.get();
    if (!list || !pool) {
        Fail(!list ? "aiInfoList is none" : "poolController is none");
        Commit();
        return;
    }
    for (size_t t = 0; t < list->aiData.size() && !failed(); ++t) {
        const int row = static_cast<int>(t) + 1;
        auto& levels = list->aiData[t].infoList;
        // Four level columns each for health and money: a fifth level would read the next column.
        if (levels.size() > 4) {
            Fail("aiData[" + std::to_string(t) + "] has " + std::to_string(levels.size()) +
                 " levels; the table holds four");
            break;
        }
        // These cells are read once per kind, and every level below receives the same values.
        const std::string weapon = GetString(row, 2);
        const float attack = GetFloat(row, 7);
        const float shotsPerSecond = GetFloat(row, 8);
        const float accuracy = GetFloat(row, 9);
        const float bulletRate = GetFloat(row, 14);
        // Only a warning, unlike the failures around it: the rest of the row is still applied.
        if (shotsPerSecond <= 0.f && !failed())
            eng::Log::warn(fileName + ": row " + std::to_string(row) +
                           " fires 0 shots per second; its fire interval is left as it was");
        for (size_t l = 0; l < levels.size(); ++l) {
            AIInfo& info = levels[l];
            const int c = static_cast<int>(l);
            // Any text other than HG or MG turns both weapon flags off.
            Put(info.handGunFlag, weapon == "HG");
            Put(info.machineGunFlag, weapon == "MG");
            // Health and money step one column per level: level index 2 reads health from column 5
            // and money from column 12.
            Put(info.health, GetInt(row, 3 + c));
            Put(info.attackVal, attack);
            // The table holds a rate and the game an interval, so 4 shots per second become 0.25.
            // The test keeps a rate of 0 out of the division.
            if (shotsPerSecond > 0.f) Put(info.fireInterval, 1.f / shotsPerSecond);
            Put(info.accuracy, accuracy);
            Put(info.fallingMoney, GetInt(row, 10 + c));
            Put(info.bulletRate, bulletRate);
        }
    }
    // The health list sets the count, and the money list is checked against it because both are
    // indexed by the same k.
    const size_t n = pool->normalAIHealthVal.size();
    if (Need(pool->normalAIFallingMoney, n, "poolController.normalAIFallingMoney")) {
        for (size_t k = 0; k < n; ++k) {
            Put(pool->normalAIHealthVal[k], GetInt(14, 3 + static_cast<int>(k)));
            Put(pool->normalAIFallingMoney[k], GetInt(14, 10 + static_cast<int>(k)));
        }
        Put(pool->normalAIBulletRate, GetFloat(14, 14));
    }
    Commit();
}

}  // namespace city
