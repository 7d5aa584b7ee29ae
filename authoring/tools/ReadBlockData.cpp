/*
 * Gives each block of the city grid the spawn profile index read from its table cell. The grid's
 * own sizes drive the loops, so it must already be laid out before a run.
 */
#include "authoring/tools/ReadBlockData.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(ReadBlockData)

void ReadBlockData::reflect(eng::Reflect<ReadBlockData>& r) {
    r.editMode()
        .field("blockMapData", &ReadBlockData::blockMapData)
        .field("runflag", &ReadBlockData::runflag);
}

void ReadBlockData::onFrame() {
    if (runflag) {
        runflag = false;
        Run();
        eng::Log::debug("run");
    }
}

void ReadBlockData::Run() {
    if (!Begin()) return;
    BlockMapDateNew* map = blockMapData.get();
    if (!map) {
        Fail("blockMapData is none");
    } else if (map->blockLine.size() > static_cast<size_t>(kMaxLines)) {
        Fail("the grid has " + std::to_string(map->blockLine.size()) + " lines of blocks; the table holds " +
             std::to_string(kMaxLines));
    } else {
        for (size_t y = 0; y < map->blockLine.size(); ++y)
            for (size_t x = 0; x < map->blockLine[y].blockLine.size(); ++x) {
                const int row = static_cast<int>(x) + 1, column = 18 - static_cast<int>(y);
                const int p = GetInt(row, column);
                // Testing failed() first keeps a failed read from being reported again as a bad
                // profile.
                if (!failed() && (p < 0 || p >= kProfiles))
                    FailAt(row, column, "spawn profile " + std::to_string(p) + " is not one of 0 to 11");
                Put(map->blockLine[y].blockLine[x].aiRateIndex, p);
            }
    }
    Commit();
}

}  // namespace city
