/*
 * Turns a table of NPC shares into the weighted spawn lists held by aiRateList, in two passes
 * started by flags. The sizing pass counts the non-zero shares in a profile's column and gives its
 * two lists that length. The filling pass then writes kinds and cumulative thresholds into those
 * lists, and refuses to run if their lengths no longer match the table. Both passes only queue
 * their changes, so a bad cell in one column leaves the other profiles untouched too.
 */
#include "authoring/tools/ReadNPCRate.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(ReadNPCRate)

void ReadNPCRate::reflect(eng::Reflect<ReadNPCRate>& r) {
    r.editMode()
        .field("aiRateList", &ReadNPCRate::aiRateList)
        .field("initArrayFlag", &ReadNPCRate::initArrayFlag)
        .field("runflag", &ReadNPCRate::runflag)
        .field("countSumRate", &ReadNPCRate::countSumRate);
}

// Sizing is checked before filling, so with both flags set in one frame the lists already have
// their new lengths when Run compares them.
void ReadNPCRate::onFrame() {
    if (initArrayFlag) {
        initArrayFlag = false;
        InitArray();
        eng::Log::debug("initArrayFlag");
    }
    if (runflag) {
        runflag = false;
        Run();
        eng::Log::debug("run");
    }
}

// Row 3 is the first entry of kRows, so row 5 gives kRows[2], GANSTARWHITE_HG. Row 2, like any row
// outside 3 to 14, falls back to NORMALBLACK_PUNCH.
NPCTYPE ReadNPCRate::GetAIType(int row) {
    static constexpr NPCTYPE kRows[] = {
        NPCTYPE::NORMALBLACK_HG,     NPCTYPE::GANSTARWHITE_PUNCH, NPCTYPE::GANSTARWHITE_HG,
        NPCTYPE::GANSTARBLACK_PUNCH, NPCTYPE::GANSTARBLACK_HG,    NPCTYPE::GANSTARBLACK_MG,
        NPCTYPE::GANSTARNAKED_PUNCH, NPCTYPE::GANSTARNAKED_HG,    NPCTYPE::GANSTARNAKED_MG,
        NPCTYPE::POLICE1_HG,         NPCTYPE::POLICE2_HG,         NPCTYPE::POLICE2_MG};
    return row >= 3 && row <= 14 ? kRows[row - 3] : NPCTYPE::NORMALBLACK_PUNCH;
}

int ReadNPCRate::CountInfoLength(int column) {
    int n = 0;
    for (int row = kFirstRow; row <= kLastRow; ++row)
        if (GetFloat(row, column) != 0.f) ++n;
    return n;
}

void ReadNPCRate::InitArray() {
    if (!Begin()) return;
    NPCGenerateInfoList* list = aiRateList.get();
    if (!list)
        Fail("aiRateList is none");
    else if (Need(list->infoList, kProfiles, "aiRateList.infoList"))
        for (int p = 0; p < kProfiles; ++p) {
            // Profile p lives in column 3 + p, so the twelve profiles take columns 3 to 14; Run
            // uses the same mapping.
            const auto n = static_cast<size_t>(CountInfoLength(3 + p));
            NPCGenerateInfo& info = list->infoList[static_cast<size_t>(p)];
            Later([&info, n] {
                info.aiInfo.assign(n, WaveAIList{});
                info.rate.assign(n, 0);
            });
        }
    Commit();
}

void ReadNPCRate::Run() {
    if (!Begin()) return;
    NPCGenerateInfoList* list = aiRateList.get();
    if (!list) {
        Fail("aiRateList is none");
    } else if (Need(list->infoList, kProfiles, "aiRateList.infoList")) {
        std::vector<int> sums;
        for (int p = 0; p < kProfiles && !failed(); ++p) {
            NPCGenerateInfo& info = list->infoList[static_cast<size_t>(p)];
            const int column = 3 + p;
            // The fill loop below advances j once per non-zero share, so equal lengths here are
            // what keep j inside both lists.
            if (static_cast<int>(info.aiInfo.size()) != CountInfoLength(column) ||
                info.rate.size() != info.aiInfo.size()) {
                Fail("profile " + std::to_string(p) +
                     " is not sized for the table; run its sizing step first");
                break;
            }
            // Each threshold is the running sum, so a roll below the total always finds its kind.
            int sum = 0;
            size_t j = 0;
            for (int row = kFirstRow; row <= kLastRow; ++row) {
                const float v = GetFloat(row, column);
                if (v == 0.f) continue;
                // Adding 0.9 before truncation lifts small fractions: 0.125 gives 25.9, so 25,
                // while 0.001 gives 1.1, so 1 instead of 0. Shares of 0.125 and 0.25 yield
                // thresholds 25 and 75.
                sum += static_cast<int>(v * 100.f * 2.f + 0.9f);
                Put(info.rate[j], sum);
                Put(info.aiInfo[j].typeIndex, GetAIType(row));
                Put(info.aiInfo[j].level, 0);
                ++j;
            }
            Put(info.sumAttackAIRate, sum);
            sums.push_back(sum);
        }
        if (!failed()) {
            for (size_t p = 0; p < sums.size(); ++p)
                if (sums[p] > 100)
                    eng::Log::warn(fileName + ": spawn profile " + std::to_string(p) + " sums to " +
                                   std::to_string(sums[p]) + ": kinds past 100 can never be rolled");
            // countSumRate receives the total of the last profile only.
            if (!sums.empty()) Put(countSumRate, sums.back());
        }
    }
    Commit();
}

}  // namespace city
