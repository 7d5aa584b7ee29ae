/*
 * Builds the nested mission, group and wave lists of the survival arenas in four separately
 * started steps. Steps 1 and 2 size the groups and waves from the table, step 3 gives the waves
 * their NPC entry without reading the table, and step 4 fills in the values. Each step relies on
 * what the previous one left in the arenas, so they have to run in order. The table-reading steps
 * share Lines, which validates the index cells and lets empty ones inherit from the lines above.
 */
#include "authoring/tools/ReadSurvialInfo.h"

#include <algorithm>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(ReadSurvialInfo)

void ReadSurvialInfo::reflect(eng::Reflect<ReadSurvialInfo>& r) {
    r.editMode()
        .field("survivalMode", &ReadSurvialInfo::survivalMode)
        .field("initDataFlag", &ReadSurvialInfo::initDataFlag)
        .field("initDataFlag2", &ReadSurvialInfo::initDataFlag2)
        .field("initDataFlag3", &ReadSurvialInfo::initDataFlag3)
        .field("initDataFlag4", &ReadSurvialInfo::initDataFlag4)
        .field("stape", &ReadSurvialInfo::stape);
}

// Set one flag at a time and let its step finish: the checks run from step 4 down to step 1, while
// each step builds on the one before it.
void ReadSurvialInfo::onFrame() {
    if (initDataFlag4) {
        initDataFlag4 = false;
        InitAIDatas();
    }
    if (initDataFlag3) {
        initDataFlag3 = false;
        InitAIInfos();
    }
    if (initDataFlag2) {
        initDataFlag2 = false;
        InitWaves();
    }
    if (initDataFlag) {
        initDataFlag = false;
        Run();
    }
}

namespace {
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}
}  // namespace

// One wave line: which of its first three cells are set. Lines with no cells are skipped.
struct ReadSurvialInfo::Line {
    int row = 0;
    bool mission = false, group = false, wave = false;
    int m = 0, g = 0, w = 0;
};

// Parses the index cells of the rows from row 1 on; row 0 is not read. It stops at the first
// fault, so callers must test failed() before using the indices, which may then be out of range.
std::vector<ReadSurvialInfo::Line> ReadSurvialInfo::Lines() {
    std::vector<Line> out;
    for (int row = 1; row < static_cast<int>(array.size()) && !failed(); ++row) {
        if (array[static_cast<size_t>(row)].empty()) continue;
        Line l;
        l.row = row;
        const std::string c0 = trim(GetString(row, 0)), c1 = trim(GetString(row, 1)),
                          c2 = trim(GetString(row, 2));
        // A "#" in the first cell counts as no mission, so such a line belongs to the mission
        // above it.
        l.mission = !c0.empty() && c0 != "#";
        l.group = !c1.empty();
        l.wave = !c2.empty();
        // Missions are numbered from 1 in the table and from 0 in memory, so a cell of 2 gives m =
        // 1. Group and wave cells are used as they stand, from 0.
        if (l.mission) l.m = GetInt(row, 0) - 1;
        if (l.group) l.g = GetInt(row, 1);
        if (l.wave) l.w = GetInt(row, 2);
        if (failed()) break;
        if (l.mission && (l.m < 0 || l.m >= static_cast<int>(survivalMode.size()) ||
                          !survivalMode[static_cast<size_t>(l.m)]))
            FailAt(row, 0, "survival mission " + std::to_string(l.m + 1) + " has no arena in survivalMode");
        if ((l.group && l.g < 0) || (l.wave && l.w < 0))
            FailAt(row, l.group && l.g < 0 ? 1 : 2, "a negative index");
        out.push_back(l);
    }
    // Later lines may leave the mission cell empty and inherit it, but the first line has nothing
    // above it to inherit from.
    if (!failed() && !out.empty() && !out.front().mission)
        FailAt(out.front().row, 0, "the first line names no mission");
    return out;
}

// Finds the wave a line addresses, or fails the import and returns null if the earlier steps did
// not make the group or wave. It expects m to have passed the checks in Lines.
NPCWaveInfo* ReadSurvialInfo::Wave(const Line& at, int m, int g, int w) {
    auto& groups = survivalMode[static_cast<size_t>(m)]->npcGroupList;
    if (g >= static_cast<int>(groups.size())) {
        FailAt(at.row, 1,
               "mission " + std::to_string(m + 1) + " has no group " + std::to_string(g) +
                   "; run the earlier steps first");
        return nullptr;
    }
    auto& waves = groups[static_cast<size_t>(g)].waveInfoList;
    if (w >= static_cast<int>(waves.size())) {
        FailAt(at.row, 2,
               "group " + std::to_string(g) + " has no wave " + std::to_string(w) +
                   "; run the earlier steps first");
        return nullptr;
    }
    return &waves[static_cast<size_t>(w)];
}

void ReadSurvialInfo::Run() {
    if (!Begin()) return;
    const std::vector<Line> lines = Lines();
    // A mission's groups are counted over its own lines: the largest group index plus 1.
    for (size_t i = 0; i < lines.size() && !failed(); ++i) {
        if (!lines[i].mission) continue;
        int top = -1;
        // The scan runs from the mission's line up to the next line that names a mission. Group
        // cells 0, 1 and 2 make top 2 and so three groups; a skipped index still gets a group.
        for (size_t j = i; j < lines.size() && (j == i || !lines[j].mission); ++j)
            if (lines[j].group) top = std::max(top, lines[j].g);
        if (top < 0)
            FailAt(lines[i].row, 1, "survival mission " + std::to_string(lines[i].m + 1) + " has no group");
        auto& groups = survivalMode[static_cast<size_t>(lines[i].m)]->npcGroupList;
        // Assigning replaces the groups together with their waves, so after step 1 the other three
        // steps have to be repeated.
        Later([&groups, n = static_cast<size_t>(top + 1)] { groups.assign(n, NPCGroupInfo{}); });
    }
    if (Commit()) {
        stape = 1;
        eng::Log::debug("array.Length : " + std::to_string(array.size()));
        eng::Log::debug("run");
    }
}

void ReadSurvialInfo::InitWaves() {
    if (!Begin()) return;
    const std::vector<Line> lines = Lines();
    int m = 0;
    // A group's waves are counted over its own lines: the largest wave index plus 1.
    for (size_t i = 0; i < lines.size() && !failed(); ++i) {
        if (lines[i].mission) m = lines[i].m;
        if (!lines[i].group) continue;
        int top = -1;
        // A group's lines end where the next group or mission is named; the test on j == i lets
        // the group's own line through.
        for (size_t j = i; j < lines.size() && (j == i || (!lines[j].mission && !lines[j].group)); ++j)
            if (lines[j].wave) top = std::max(top, lines[j].w);
        const int g = lines[i].g;
        auto& groups = survivalMode[static_cast<size_t>(m)]->npcGroupList;
        if (top < 0) {
            FailAt(lines[i].row, 2,
                   "group " + std::to_string(g) + " of mission " + std::to_string(m + 1) + " has no wave");
        } else if (g >= static_cast<int>(groups.size())) {
            FailAt(lines[i].row, 1,
                   "mission " + std::to_string(m + 1) + " has no group " + std::to_string(g) +
                       "; run the first step first");
        } else {
            auto& waves = groups[static_cast<size_t>(g)].waveInfoList;
            // The reference to waves stays valid until Commit because this step resizes no group
            // list.
            Later([&waves, n = static_cast<size_t>(top + 1)] { waves.assign(n, NPCWaveInfo{}); });
        }
    }
    if (Commit()) {
        eng::Log::debug("stape1 done");
        stape = 2;
    }
}

// Works directly on the arenas, without Begin or Commit, so its changes take effect at once. Each
// existing wave is reset to a single default entry, which discards kinds and levels filled in
// before; unset arenas are skipped.
void ReadSurvialInfo::InitAIInfos() {
    for (auto& arena : survivalMode)
        if (arena)
            for (auto& group : arena->npcGroupList)
                for (auto& wave : group.waveInfoList) wave.waveAIList.assign(1, WaveAIList{});
    eng::Log::debug("stape2 done");
    stape = 3;
}

void ReadSurvialInfo::InitAIDatas() {
    if (!Begin()) return;
    const std::vector<Line> lines = Lines();
    int m = 0, g = 0;
    for (const Line& l : lines) {
        if (failed()) break;
        // The current mission and group carry down: a line with only a wave cell uses the last
        // ones named above it.
        if (l.mission) m = l.m;
        if (l.group) g = l.g;
        if (!l.wave) continue;
        NPCWaveInfo* wave = Wave(l, m, g, l.w);
        if (!wave) break;
        if (wave->waveAIList.empty()) {
            FailAt(l.row, 2, "the wave has no NPC entry; run the third step first");
            break;
        }
        const int kind = GetInt(l.row, 4);
        // The failed() test avoids judging the 0 that GetInt returns for an unreadable cell. An
        // out-of-range kind is still queued below, but Commit then drops the whole queue.
        if (!failed() && (kind < 0 || kind > static_cast<int>(NPCTYPE::NORMALBLACK_HG)))
            FailAt(l.row, 4, "kind " + std::to_string(kind) + " is not an attacking NPC kind");
        Put(wave->waveAIList[0].typeIndex, static_cast<NPCTYPE>(kind));
        // The level is the zero-based mission index, so the first mission's NPCs get level 0.
        Put(wave->waveAIList[0].level, m);
        Put(wave->delayTime, static_cast<float>(GetInt(l.row, 3)));
    }
    if (Commit()) eng::Log::debug("initDataFlag4");
}

}  // namespace city
