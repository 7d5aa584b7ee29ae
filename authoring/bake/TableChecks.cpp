/*
 * Checks the tuning tables by really importing them into the loaded scenes and then measuring the
 * result. Run collects the importers' messages in a list of its own, passes on the specific ones,
 * checks list lengths in the city and compares the store's unlock levels in the menu with the
 * price table. Routes is separate: it parses one routes file and keeps only the faults. Both
 * append to the caller's list and stop at no single fault inside a check, so one run can report
 * many.
 */
#include "authoring/bake/TableChecks.h"

#include "authoring/bake/RouteFile.h"
#include "authoring/bake/SceneSearch.h"
#include "authoring/bake/TablesBake.h"
#include "authoring/tools/ReadTXT.h"
#include "engine/core/Node.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"
#include "game/ai/AIInfoList.h"
#include "game/foundation/NPCGenerateInfoList.h"
#include "game/foundation/TaskRewardInfoList.h"
#include "game/menu/CarPageControllor.h"
#include "game/menu/HandGunPageController.h"
#include "game/menu/MachineGunPageController.h"
#include "game/missions/TaskLabelController.h"

namespace city::bake {

namespace {

// Names a component in messages as its node's path, a colon and its class name. The pointer must
// not be null; the callers test what findComp gave them first.
template <class T>
std::string where(const T* c) {
    return c->node()->path() + ":" + T::staticInfo().name;
}

template <class L>
void length(const std::string& owner, const char* field, const L& list, size_t n,
            std::vector<std::string>& errors) {
    if (list.size() != n)
        errors.push_back(owner + "." + field + " has " + std::to_string(list.size()) +
                         " entries; the tables need " + std::to_string(n));
}

// Checks lengths only for the components the city has; an absent one is passed over without a
// fault. For AIInfoList the outer list and every inner list are measured, so a wrong outer length
// does not hide a wrong inner one.
void cityShape(eng::World& w, std::vector<std::string>& errors) {
    if (auto* t = findComp<TaskLabelController>(w)) {
        const std::string o = where(t);
        length(o, "survivalTaskInfo", t->survivalTaskInfo, 8, errors);
        length(o, "drivingTaskInfo", t->drivingTaskInfo, 4, errors);
        length(o, "deliverTaskInfo", t->deliverTaskInfo, 4, errors);
        length(o, "gunKillingTaskInfo", t->gunKillingTaskInfo, 4, errors);
        length(o, "carKillingTaskInfo", t->carKillingTaskInfo, 4, errors);
        length(o, "skillDrivingTaskInfo", t->skillDrivingTaskInfo, 4, errors);
        length(o, "fightingTaskInfo", t->fightingTaskInfo, 4, errors);
        length(o, "robbingCarTaskInfo", t->robbingCarTaskInfo, 4, errors);
    }
    if (auto* r = findComp<TaskRewardInfoList>(w))
        length(where(r), "taskRewardList", r->taskRewardList, 36, errors);
    if (auto* p = findComp<NPCGenerateInfoList>(w)) length(where(p), "infoList", p->infoList, 12, errors);
    if (auto* s = findComp<AIInfoList>(w)) {
        length(where(s), "aiData", s->aiData, 13, errors);
        for (size_t k = 0; k < s->aiData.size(); ++k)
            length(where(s), ("aiData[" + std::to_string(k) + "].infoList").c_str(), s->aiData[k].infoList, 4,
                   errors);
    }
}

// The unlock column of GunPriseData is documentation the store must agree with: rows 1-6 hand guns, 7-11
// machine guns, 12-16 vehicles, column 3.
void unlockColumn(eng::World& menu, std::vector<std::string>& errors) {
    const std::string path = "TXTDATA/GunPriseData";
    const auto file = eng::res().find(path, "text");
    const auto text = file ? eng::res().text(path) : std::nullopt;
    if (!text) return;  // the import has reported it missing
    const auto rows = ReadTXT::Split(*text);
    // Compares one store entry with its table cell. Rows and columns count from 0, and row 0 is
    // never asked for, so machine gun entry 2 is checked against row 7 + 2 = 9, fourth cell. A
    // missing row, a short row or a cell that is no integer gives no value and is passed over
    // here.
    auto check = [&](int row, int scene, const std::string& owner) {
        const auto r = static_cast<size_t>(row);
        const auto v = r < rows.size() && rows[r].size() > 3 ? ReadTXT::ParseInt(rows[r][3]) : std::nullopt;
        if (v && *v != scene)
            errors.push_back(*file + ":" + std::to_string(row) + ":3: unlockByLevel " + std::to_string(*v) +
                             " differs from the store's " + std::to_string(scene) + " (" + owner + ")");
    };
    if (auto* h = findComp<HandGunPageController>(menu))
        for (size_t i = 0; i < h->itemHandGunList.size(); ++i)
            check(1 + static_cast<int>(i), h->itemHandGunList[i].unlockByLevel,
                  where(h) + ".itemHandGunList[" + std::to_string(i) + "]");
    if (auto* m = findComp<MachineGunPageController>(menu))
        for (size_t i = 0; i < m->itemMachineGunList.size(); ++i)
            check(7 + static_cast<int>(i), m->itemMachineGunList[i].unlockByLevel,
                  where(m) + ".itemMachineGunList[" + std::to_string(i) + "]");
    if (auto* c = findComp<CarPageControllor>(menu))
        for (size_t i = 0; i < c->itemCarList.size(); ++i)
            check(12 + static_cast<int>(i), c->itemCarList[i].unlockByLevel,
                  where(c) + ".itemCarList[" + std::to_string(i) + "]");
}

}  // namespace

bool TableChecks::Run(eng::EditHost& city, eng::EditHost& menu, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    // Import messages go to a separate list first, so that the summary lines can be held back
    // below. The three calls' return values are not needed, since a failing import leaves a line
    // in this list.
    std::vector<std::string> imports;
    TablesBake::ImportBlocks(city, imports);
    TablesBake::ImportCity(city, imports);
    TablesBake::ImportMenu(menu, imports);
    // The summary lines say only that an importer failed; its own line names the cell.
    for (const std::string& e : imports)
        if (!e.starts_with("citybake tables:")) errors.push_back(e);
    // Runs after the imports, so the lengths measured are those the importers left behind.
    cityShape(city.world(), errors);
    unlockColumn(menu.world(), errors);
    // If the importers gave nothing but summary lines and the other checks found nothing, those
    // lines are all that tells of the failure. They are added then, so Run cannot return true
    // after a failed import.
    if (errors.size() == before && imports.size() > 0)
        errors.insert(errors.end(), imports.begin(), imports.end());
    return errors.size() == before;
}

// The parsed levels are dropped on return; only the parser's verdict and its faults leave this
// method.
bool TableChecks::Routes(const std::string& routesFile, std::vector<std::string>& errors) {
    std::string text;
    if (!eng::readTextFile(routesFile, text)) {
        errors.push_back(routesFile + ": cannot read the route-driving levels");
        return false;
    }
    std::vector<RouteLevel> levels;
    return RouteFile::Parse(text, routesFile, levels, errors);
}

}  // namespace city::bake
