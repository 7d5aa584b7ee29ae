/*
 * Copies whole-number scores from one table column into the fields of a PoliceLevelCtl when
 * runFlag is set. An array of member pointers ties table rows to fields, so its order has to
 * follow the table's row order. The writes are queued and reach the instance only if each cell
 * that was read parsed.
 */
#include "authoring/tools/ReadPoliceLevelData.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(ReadPoliceLevelData)

void ReadPoliceLevelData::reflect(eng::Reflect<ReadPoliceLevelData>& r) {
    r.editMode()
        .field("instance", &ReadPoliceLevelData::instance)
        .field("runFlag", &ReadPoliceLevelData::runFlag);
}

void ReadPoliceLevelData::onFrame() {
    if (runFlag) {
        runFlag = false;
        ReadFile();
    }
}

void ReadPoliceLevelData::ReadFile() {
    if (!Begin()) return;
    if (PoliceLevelCtl* p = instance.get()) {
        // Row 3 is unused.
        int PoliceLevelCtl::*const rows[] = {&PoliceLevelCtl::attackPerson,
                                             &PoliceLevelCtl::killPerson,
                                             nullptr,
                                             &PoliceLevelCtl::attackPolice,
                                             &PoliceLevelCtl::killPolice,
                                             &PoliceLevelCtl::robCar,
                                             &PoliceLevelCtl::robPoliceCar,
                                             &PoliceLevelCtl::scratchPerson,
                                             &PoliceLevelCtl::crashPerson,
                                             &PoliceLevelCtl::scratchPolice,
                                             &PoliceLevelCtl::crashPolice,
                                             &PoliceLevelCtl::scratchCar,
                                             &PoliceLevelCtl::crashCar,
                                             &PoliceLevelCtl::scratchPoliceCar,
                                             &PoliceLevelCtl::crashPoliceCar};
        // Entry i reads row i + 1: i = 3 takes row 4 into attackPolice. The null entry at i = 2
        // skips row 3 without reading it, so that row's contents cannot fail the import; removing
        // the entry would shift the later offences up by one row.
        for (int i = 0; i < 15; ++i)
            if (rows[i]) Put(p->*rows[i], GetInt(i + 1, 2));
    } else {
        Fail("instance is none");
    }
    Commit();
}

}  // namespace city
