/*
 * Fills a reward list from the rows of a text table in two passes that share one column layout.
 * InitArray goes first and sizes each reward's item list from its row; Run then writes the values
 * and fails on a reward whose slot count differs from what its row lists. Once Begin succeeds,
 * both passes reach Commit, even after a Fail. Ticking runflag starts Run only.
 */
#include "authoring/tools/ReadTaskRewardInfo.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(ReadTaskRewardInfo)

void ReadTaskRewardInfo::reflect(eng::Reflect<ReadTaskRewardInfo>& r) {
    r.editMode()
        .field("taskRewardInfoList", &ReadTaskRewardInfo::taskRewardInfoList)
        .field("runflag", &ReadTaskRewardInfo::runflag)
        .method("InitArray", &ReadTaskRewardInfo::InitArray);
}

void ReadTaskRewardInfo::onFrame() {
    if (runflag) {
        runflag = false;
        Run();
        eng::Log::debug("run");
    }
}

int ReadTaskRewardInfo::GetItemNum(int row) {
    return 1 + (GetInt(row, 15) != -1 ? 1 : 0) + (GetInt(row, 18) != -1 ? 1 : 0);
}

void ReadTaskRewardInfo::InitArray() {
    if (!Begin()) return;
    if (TaskRewardInfoList* list = taskRewardInfoList.get()) {
        for (size_t i = 0; i < list->taskRewardList.size(); ++i) {
            const int n = GetItemNum(static_cast<int>(i) + 1);
            TaskRewardInfo& reward = list->taskRewardList[i];
            // The count is captured by value but reward is a reference into taskRewardList, so
            // that vector must not be resized until this lambda has run.
            Later([&reward, n] { reward.itemList.assign(static_cast<size_t>(n), TaskEndItemInfo{}); });
            eng::Log::debug("i : " + std::to_string(i) + " ItemNum : " + std::to_string(n));
        }
    } else {
        Fail("taskRewardInfoList is none");
    }
    Commit();
}

void ReadTaskRewardInfo::Run() {
    if (!Begin()) return;
    TaskRewardInfoList* list = taskRewardInfoList.get();
    if (!list) Fail("taskRewardInfoList is none");
    for (size_t i = 0; list && i < list->taskRewardList.size() && !failed(); ++i) {
        TaskRewardInfo& reward = list->taskRewardList[i];
        const int row = static_cast<int>(i) + 1;
        Put(reward.cashOneStar, GetInt(row, 6));
        Put(reward.cashTwoStar, GetInt(row, 7));
        Put(reward.cashThreeStar, GetInt(row, 8));
        Put(reward.firstGold, GetInt(row, 9));
        Put(reward.threeStarGold, GetInt(row, 10));
        // The cast truncates, so 0.9 lifts a product that lands just under a whole number: 0.25
        // gives 25.9, stored as 25, while 0.123 gives 13.2, stored as 13.
        Put(reward.kitRate, static_cast<int>(GetFloat(row, 11) * 100.f + 0.9f));
        // Item 0 always, then each of items 1 and 2 that is present, each from its own three columns.
        std::vector<int> items = {0};
        for (int k = 1; k <= 2; ++k)
            if (GetInt(row, 12 + 3 * k) != -1) items.push_back(k);
        if (items.size() != reward.itemList.size()) {
            Fail("reward " + std::to_string(i) + " has " + std::to_string(reward.itemList.size()) +
                 " item slots, its row lists " + std::to_string(items.size()) + "; run the sizing first");
            break;
        }
        for (size_t j = 0; j < items.size(); ++j) {
            // Slots are packed while columns are not: with item 1 absent and item 2 present, items
            // is {0, 2}, so slot 1 reads columns 18 to 20.
            const int c = 12 + 3 * items[j];
            TaskEndItemInfo& item = reward.itemList[j];
            const int kind = GetInt(row, c);
            // A kind outside 0 to 2 leaves itemType as it was, while index and rate are still
            // written.
            if (kind >= 0 && kind <= 2) Put(item.itemType, static_cast<ITEMTYPE>(kind));
            Put(item.index, GetInt(row, c + 1));
            Put(item.rate, static_cast<int>(GetFloat(row, c + 2) * 100.f + 0.9f));
        }
    }
    Commit();
}

}  // namespace city
