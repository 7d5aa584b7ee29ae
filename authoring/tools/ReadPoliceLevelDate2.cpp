/*
 * Fills five per-level lists of a PoliceLevelCtl from columns 1 to 5 of a table once runFlag is
 * set. The overload of ReadCol chosen by the list's element type decides whether cells must be
 * whole numbers or may be decimals.
 */
#include "authoring/tools/ReadPoliceLevelDate2.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(ReadPoliceLevelDate2)

void ReadPoliceLevelDate2::reflect(eng::Reflect<ReadPoliceLevelDate2>& r) {
    r.editMode()
        .field("instance", &ReadPoliceLevelDate2::instance)
        .field("runFlag", &ReadPoliceLevelDate2::runFlag);
}

void ReadPoliceLevelDate2::onFrame() {
    if (runFlag) {
        runFlag = false;
        ReadFile();
    }
}

void ReadPoliceLevelDate2::ReadCol(std::vector<int>& out, int column) {
    // Lists are never grown here: one with fewer than five entries fails the import, and entries
    // past the fifth keep their values.
    if (!Need(out, kLevels, "a wanted-level list")) return;
    for (int i = 0; i < kLevels; ++i) Put(out[static_cast<size_t>(i)], GetInt(i + 1, column));
}

void ReadPoliceLevelDate2::ReadCol(std::vector<float>& out, int column) {
    if (!Need(out, kLevels, "a wanted-level list")) return;
    for (int i = 0; i < kLevels; ++i) Put(out[static_cast<size_t>(i)], GetFloat(i + 1, column));
}

void ReadPoliceLevelDate2::ReadFile() {
    if (!Begin()) return;
    if (PoliceLevelCtl* p = instance.get()) {
        ReadCol(p->levelScorce, 1);
        ReadCol(p->policeCarNum, 2);
        ReadCol(p->policeNum, 3);
        ReadCol(p->policeLevel, 4);
        ReadCol(p->safeDis, 5);
    } else {
        Fail("instance is none");
    }
    Commit();
}

}  // namespace city
