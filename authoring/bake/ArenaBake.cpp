/*
 * Builds the scene templates of the mission arenas from constants and writes one JSON file per
 * arena. Main walks Paths and hands each path to Make, which calls Survival or Guarded for the
 * index and puts the finished root node into a template envelope with Wrap. Both makers draw ids
 * from one Builder per arena, so the order of the node, id and comp calls decides each id in the
 * file. References are those plain ids, so a component that others must name early has its id
 * reserved first and its body filled in later.
 */
#include "authoring/bake/ArenaBake.h"
#include "authoring/bake/TemplateFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"

namespace city::bake {

namespace {

using eng::Json;

// Rounds to four decimals in double. A float such as 0.1f widens to about 0.1000000015, and
// without this the noise would end up in the written numbers.
double rd(float v) {
    return std::round(static_cast<double>(v) * 1e4) / 1e4;
}
Json vec(float x, float y, float z) {
    return Json::array({rd(x), rd(y), rd(z)});
}

// Ids are handed out in order, so one rule gives one file.
class Builder {
  public:
    // The next free id. Nodes and components share this counter, so an id is unique across both
    // within one arena.
    int next = 1;
    int id() { return next++; }
    // The id is taken at the call, so a node made earlier has the lower number even if it is
    // attached later. A null pos leaves the key out, and comps and children appear only once comp
    // or add needs them.
    Json node(const std::string& name, Json pos = nullptr) {
        Json n = Json::object();
        n["id"] = id();
        n["name"] = name;
        if (!pos.is_null()) n["pos"] = std::move(pos);
        return n;
    }
    /// Adds a component and returns its id.
    int comp(Json& n, const char* type, Json f = Json::object()) {
        // The id is drawn after the node's own, and the comps array is made with the first
        // component, so components are stored in call order unless a caller inserts one by hand.
        const int c = id();
        if (!n.contains("comps")) n["comps"] = Json::array();
        n["comps"].push_back(Json{{"id", c}, {"type", type}, {"f", std::move(f)}});
        return c;
    }
    // The target may be a node or a component, as both take ids from one counter; the start points
    // of a survival arena are nodes, its first points components.
    static Json ref(int id) { return Json{{"ref", id}}; }
    // The child is moved into the parent, so its id must be read and its components added before
    // this call.
    static void add(Json& parent, Json child) {
        if (!parent.contains("children")) parent["children"] = Json::array();
        parent["children"].push_back(std::move(child));
    }
    /// A solid box prop: drawn and collided, on the buildings' layer so persons steer round it.
    void box(Json& parent, const std::string& name, float x, float z, float w, float h, float d) {
        // x and z give the middle of the footprint, and the centre lies at half the height, so the
        // box stands on y = 0: a crate 1.5 high is placed at y = 0.75.
        Json n = node(name, vec(x, h * 0.5f, z));
        n["layer"] = "BUILDING";
        comp(n, "BoxShape", Json{{"size", vec(w, h, d)}});
        // The scale goes on a child node of its own. The parent with the collider keeps scale one,
        // so its box size is the true w, h, d.
        Json look = node("Mesh");
        look["scale"] = vec(w, h, d);
        comp(look, "MeshDraw", Json{{"mesh", "box"}});
        add(n, std::move(look));
        add(parent, std::move(n));
    }
};

// ArenaChecks looks up the pair of kind and level in the stats table, so a new pair used here
// needs a row there.
Json waveEntry(int kind, int level, bool stand) {
    return Json{{"typeIndex", kind}, {"level", level}, {"standFlag", stand}};
}

// --- survival, lot D ---------------------------------------------------------------------------------
const float kSurvivalCx = -100.f, kSurvivalCz = 100.f;

/// The kinds a survival mission's waves cycle through.
std::vector<int> SurvivalKinds(int m) {
    // Make passes 0 to 7, so missions 0 and 1 share the first list, 2 and 3 the second, 4 and 5
    // the third, 6 and 7 the last.
    if (m <= 1) return {0, 2, 5};
    if (m <= 3) return {0, 1, 2, 3, 5, 6};
    if (m <= 5) return {1, 3, 4, 6, 7};
    return {3, 4, 6, 7};
}

/// Mission m: 2 + m/2 groups; group g has 3 + g + m/2 waves of one gangster each; a group's first wave
/// waits 3 s, the others alternately 1 and 2 s; the level is the mission's (stats clamp it).
Json SurvivalGroups(int m) {
    const std::vector<int> kinds = SurvivalKinds(m);
    Json groups = Json::array();
    // k runs on across waves and groups, so the kinds don't start over with each group. For m = 0
    // the first group's three waves are kinds 0, 2, 5 and the second group's four are 0, 2, 5, 0.
    size_t k = 0;
    // The halves are integer halves: m = 5 gives 4 groups with 5, 6, 7 and 8 waves.
    for (int g = 0; g < 2 + m / 2; ++g) {
        Json waves = Json::array();
        for (int w = 0; w < 3 + g + m / 2; ++w) {
            // A group of five waves waits 3, 1, 2, 1 and 2 seconds.
            const float delay = w == 0 ? 3.f : (w % 2 == 1 ? 1.f : 2.f);
            waves.push_back(
                Json{{"waveAIList", Json::array({waveEntry(kinds[k++ % kinds.size()], m, false)})},
                     {"delayTime", rd(delay)}});
        }
        groups.push_back(Json{{"waveInfoList", std::move(waves)}});
    }
    return groups;
}

// The layout goes by m / 2, so two missions in a row share one, and missions 6 and 7 fall to the
// default. Each box takes ids as it is added, so the loop order is part of the file's content.
void SurvivalProps(Builder& b, Json& props, int m) {
    const float cx = kSurvivalCx, cz = kSurvivalCz;
    switch (m / 2) {
        case 0:  // open, with crates
            for (int i = 0; i < 4; ++i) {
                // Quarter turns from about 45 degrees put the crates on the diagonals, roughly 8.5
                // from the centre on each axis, clear of the straight lines from the spawn points
                // to the centre.
                const float a = static_cast<float>(i) * 1.5708f + 0.785f;
                b.box(props, "Crate" + std::to_string(i), cx + 12.f * std::cos(a), cz + 12.f * std::sin(a),
                      2.f, 1.5f, 2.f);
            }
            break;
        case 1:  // a fence ring with four gaps, one facing each spawn point
            for (int i = 0; i < 4; ++i) {
                // i = 0 is the side at z + 18, 1 the side at x + 18, 2 at z - 18 and 3 at x - 18;
                // even sides run along x, odd ones along z.
                const float s = i < 2 ? 1.f : -1.f;
                const bool alongX = i % 2 == 0;
                for (int half = 0; half < 2; ++half) {
                    // Each side is two fences 14 long, centred 11 from its middle. They cover 4 to
                    // 18 on either hand, so they meet the next side at the corner and leave a gap
                    // 8 wide in the middle.
                    const float off = half == 0 ? -11.f : 11.f;
                    if (alongX)
                        b.box(props, "Fence" + std::to_string(i * 2 + half), cx + off, cz + 18.f * s, 14.f,
                              2.f, 0.4f);
                    else
                        b.box(props, "Fence" + std::to_string(i * 2 + half), cx + 18.f * s, cz + off, 0.4f,
                              2.f, 14.f);
                }
            }
            break;
        case 2:  // barricades across the diagonals
            for (int i = 0; i < 4; ++i) {
                // The two signs run through the quadrants: i = 0 is +x +z, 1 is -x +z, 2 is +x -z,
                // 3 is -x -z.
                const float sx = i % 2 == 0 ? 1.f : -1.f, sz = i < 2 ? 1.f : -1.f;
                b.box(props, "Barricade" + std::to_string(i), cx + 9.f * sx, cz + 9.f * sz, 6.f, 1.2f, 1.f);
            }
            break;
        default:  // pillars and crates
            for (int i = 0; i < 4; ++i) {
                const float sx = i % 2 == 0 ? 1.f : -1.f, sz = i < 2 ? 1.f : -1.f;
                b.box(props, "Pillar" + std::to_string(i), cx + 14.f * sx, cz + 14.f * sz, 1.5f, 5.f, 1.5f);
                // The z sign is flipped against the pillar's, so pillar 0 stands at +14, +14 and
                // crate 0 at +7, -7; each quadrant still gets one of both.
                b.box(props, "Crate" + std::to_string(i), cx + 7.f * sx, cz - 7.f * sz, 2.f, 1.5f, 2.f);
            }
            break;
    }
}

// Ids run in this order: root 1, info component 2, the three group nodes 3 to 5, then five for
// each spawn point, so StartPoint0 is 6 and StartPoint1 is 11. The props follow, and
// SurvivalObjInfo takes the last one.
Json Survival(int m) {
    Builder b;
    Json root = b.node("SurvivalMode" + std::to_string(m));
    const int infoId = b.id();  // the info component comes first; filled once its references exist
    Json points = b.node("StartPoints");
    Json paths = b.node("FirstPoints");
    Json props = b.node("Props");
    const float spawns[4][2] = {{-130.f, 100.f}, {-70.f, 100.f}, {-100.f, 130.f}, {-100.f, 70.f}};
    Json startRefs = Json::array(), firstRefs = Json::array();
    for (int i = 0; i < 4; ++i) {
        const float sx = spawns[i][0], sz = spawns[i][1];
        // Each spawn point lies 30 from the centre on one axis, so dx and dz form a unit vector.
        // For StartPoint0 at x = -130 it is 1, 0, which puts FirstPoint0 at x = -120 and
        // SecondPoint0 at x = -110.
        const float dx = (kSurvivalCx - sx) / 30.f, dz = (kSurvivalCz - sz) / 30.f;  // toward the centre
        Json spawn = b.node("StartPoint" + std::to_string(i), vec(sx, 0.f, sz));
        // The id is read here because the next line moves the node away.
        startRefs.push_back(Builder::ref(spawn["id"].get<int>()));
        Builder::add(points, std::move(spawn));
        // Two points of the older road graph: the first 10 in, linked on to the second 20 in.
        Json first = b.node("FirstPoint" + std::to_string(i), vec(sx + dx * 10.f, 0.f, sz + dz * 10.f));
        Json second = b.node("SecondPoint" + std::to_string(i), vec(sx + dx * 20.f, 0.f, sz + dz * 20.f));
        // The first point's component gets its id before the second's, but its body needs the
        // second's id for the link. So the id is reserved here and the comps array is written by
        // hand below. The second point gets no link, so the path ends there.
        const int firstComp = b.id();
        const int secondComp = b.comp(second, "RoadPointInfo");
        first["comps"] = Json::array({Json{{"id", firstComp},
                                           {"type", "RoadPointInfo"},
                                           {"f", Json{{"linkPoint", Json::array({Builder::ref(secondComp)})},
                                                      {"roadDistance", Json::array({10.0})}}}}});
        firstRefs.push_back(Builder::ref(firstComp));
        Builder::add(paths, std::move(first));
        Builder::add(paths, std::move(second));
    }
    SurvivalProps(b, props, m);
    b.comp(root, "SurvivalObjInfo");
    // The comp call above creates the comps array this insert goes into, so the two can't swap
    // places.
    root["comps"].insert(root["comps"].begin(),
                         Json{{"id", infoId},
                              {"type", "SurvivalModeInfo"},
                              {"f", Json{{"playerDefaultPos", vec(kSurvivalCx, 0.f, kSurvivalCz)},
                                         {"startPointList", startRefs},
                                         {"firstPointList", firstRefs},
                                         {"levelNum", m / 2},
                                         {"npcGroupList", SurvivalGroups(m)}}}});
    Builder::add(root, std::move(points));
    Builder::add(root, std::move(paths));
    Builder::add(root, std::move(props));
    return root;
}

// --- assassination and motorbike robbery, lot C ----------------------------------------------------------
const float kLoops[4][2] = {{80.f, 15.f}, {120.f, 15.f}, {80.f, -20.f}, {120.f, -20.f}};
// Guarded goes through this list in a circle, starting at the arena's index.
const int kGuardKinds[] = {1, 3, 0, 6, 2, 4, 7};

/// An arena of lot C: groups patrol square loops of four points 10 apart; fighting has 2, 3, 3, 4 groups of
/// 2, 2, 3, 3 guards, its group 0 entry 0 the standing target; the robbery has one group fewer and no target.
Json Guarded(int i, bool robbery) {
    Builder b;
    const std::string name = (robbery ? "RobMotor" : "Fighting") + std::to_string(i);
    Json root = b.node(name);
    const int infoId = b.id();
    Json loops = b.node("PatrolPoints");
    Json props = b.node("Props");
    // Both tables, like the robbery's targets below, are indexed by i, so i must stay within 0 to
    // 3. Make keeps to that, as both arena counts are 4.
    const int fightingGroups[] = {2, 3, 3, 4};
    const int guards[] = {2, 2, 3, 3};
    const int groupCount = robbery ? fightingGroups[i] - 1 : fightingGroups[i];
    Json startRefs = Json::array();
    Json groupList = Json::array();
    // Starting at the arena's index shifts the sequence: robbery 0 begins with kind 1, robbery 1
    // with kind 3. It runs on across the groups, and the target takes no step of it.
    size_t k = static_cast<size_t>(i);
    for (int g = 0; g < groupCount; ++g) {
        const float cx = kLoops[g][0], cz = kLoops[g][1];
        const float corner[4][2] = {{-5.f, -5.f}, {5.f, -5.f}, {5.f, 5.f}, {-5.f, 5.f}};
        Json pts[4];
        int comps[4];
        // The components of all four corners get their ids before any link is written, because the
        // links form a ring and corner 3 points back to corner 0.
        for (int c = 0; c < 4; ++c) {
            pts[c] = b.node("Patrol" + std::to_string(g) + "_" + std::to_string(c),
                            vec(cx + corner[c][0], 0.f, cz + corner[c][1]));
            comps[c] = b.id();
        }
        for (int c = 0; c < 4; ++c) {
            // (c + 1) % 4 gives 1, 2, 3, 0. The corners are listed round the square, so each link
            // is one side, and its length of 10 is the roadDistance written here.
            pts[c]["comps"] =
                Json::array({Json{{"id", comps[c]},
                                  {"type", "RoadPointInfo"},
                                  {"f", Json{{"linkPoint", Json::array({Builder::ref(comps[(c + 1) % 4])})},
                                             {"roadDistance", Json::array({10.0})}}}}});
            Builder::add(loops, std::move(pts[c]));
        }
        // One entry per group, at the group's own index: its guards' start point is corner 0 of
        // its loop.
        startRefs.push_back(Builder::ref(comps[0]));
        Json entries = Json::array();
        for (int e = 0; e < guards[i]; ++e) {
            if (!robbery && g == 0 && e == 0)
                entries.push_back(waveEntry(i == 0 ? 1 : 4, i, true));  // the target
            else
                entries.push_back(waveEntry(kGuardKinds[k++ % std::size(kGuardKinds)], i, false));
        }
        groupList.push_back(
            Json{{"waveInfoList", Json::array({Json{{"waveAIList", entries}, {"delayTime", 0.0}}})}});
        // The cover's centre is 9 from the loop's centre and the patrolled square ends at 5, so
        // the box stands clear of the patrol path.
        b.box(props, "Cover" + std::to_string(g), cx, cz + 9.f, 3.f, 1.4f, 1.f);
    }
    Json f{{"playerDefaultPos", vec(100.f, 0.f, 34.f)},
           {"playerDefaultAngle", vec(0.f, 180.f, 0.f)},
           {"startPointList", startRefs},
           {"npcGroupList", groupList}};
    if (robbery) {
        // One destination per robbery arena, as x and z. These three fields exist only in the
        // robbery's component.
        const float targets[4][2] = {{-159.f, 20.f}, {0.f, 159.f}, {-100.f, -59.f}, {159.f, 120.f}};
        f["motorPos"] = vec(100.f, 0.f, 0.f);
        f["motorAngle"] = vec(0.f, 180.f, 0.f);
        f["targetPos"] = vec(targets[i][0], 0.f, targets[i][1]);
    }
    root["comps"] = Json::array({Json{{"id", infoId}, {"type", "FightingModeInfo"}, {"f", std::move(f)}}});
    Builder::add(root, std::move(loops));
    Builder::add(root, std::move(props));
    return root;
}

// The name is copied out first, because root is moved into the nodes array in the expression
// below.
Json Wrap(Json root) {
    const std::string name = root["name"].get<std::string>();
    return Json{
        {"format", 1}, {"kind", "template"}, {"name", name}, {"nodes", Json::array({std::move(root)})}};
}

}  // namespace

// Main relies on Make knowing each path listed here, so a change to a name or a count has to reach
// both.
std::vector<std::string> ArenaBake::Paths() {
    std::vector<std::string> p;
    for (int i = 0; i < kSurvivalArenas; ++i) p.push_back("SurvivalMode/SurvivalMode" + std::to_string(i));
    for (int i = 0; i < kFightingArenas; ++i) p.push_back("FightingMode/Fighting" + std::to_string(i));
    for (int i = 0; i < kRobMotorArenas; ++i) p.push_back("RobMotorMode/RobMotor" + std::to_string(i));
    return p;
}

std::optional<eng::Json> ArenaBake::Make(const std::string& path) {
    // The whole path has been compared by the time this runs, so what follows the stem is just the
    // number: "FightingMode/Fighting2" gives 2.
    auto index = [&](const std::string& stem) { return std::stoi(path.substr(stem.size())); };
    for (int i = 0; i < kSurvivalArenas; ++i)
        if (path == "SurvivalMode/SurvivalMode" + std::to_string(i)) return Wrap(Survival(i));
    for (int i = 0; i < kFightingArenas; ++i)
        if (path == "FightingMode/Fighting" + std::to_string(i))
            return Wrap(Guarded(index("FightingMode/Fighting"), false));
    for (int i = 0; i < kRobMotorArenas; ++i)
        if (path == "RobMotorMode/RobMotor" + std::to_string(i))
            return Wrap(Guarded(index("RobMotorMode/RobMotor"), true));
    return std::nullopt;
}

// A failed arena sets the exit code to 1 and the loop goes on, so one run covers all arenas and
// not just those before the first fault.
int ArenaBake::Main(const std::string& outDir) {
    int rc = 0;
    for (const std::string& path : Paths()) {
        std::optional<eng::Json> t = Make(path);
        const std::filesystem::path target = std::filesystem::path(outDir) / "templates" / (path + ".json");
        std::string descError;
        switch (TemplateFile::Write(*t, target, descError)) {
            case TemplateFile::Result::Written:
                break;
            case TemplateFile::Result::BadTemplate:
                eng::Log::error(target.string() + ": " + descError);
                rc = 1;
                break;
            case TemplateFile::Result::NotWritten:
                rc = 1;
                break;
        }
    }
    return rc;
}

}  // namespace city::bake
