/*
 * Reads the marker list, places the hand-listed markers on the map and fills the order in which
 * markers light up. The calls build on each other: Parse turns text into a MarkerList, Place
 * spawns its markers and names them by index, and Lists finds markers by that name, so it has to
 * run after the markers exist. Each step carries on past a fault and reports it with the entry's
 * line, so one run shows as many faults as it can. Results made before or after a fault are kept
 * even when the step returns false.
 */
#include "authoring/bake/MarkerFile.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "authoring/tools/EditMinimapLabel.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "game/gameui/MapLabelStarController.h"
#include "game/gameui/MinimapLightLabelController.h"
#include "game/missions/TaskLabelController.h"

namespace city::bake {

namespace {

// Accepts a word only if all of it is a non-negative int; an empty word, "-3", "4x" and an
// overflowing number fail. out may already have been written when the answer is false, as with
// "4x", so callers drop the entry then.
bool whole(const std::string& word, int& out) {
    const char* end = word.data() + word.size();
    const auto [p, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && p == end && out >= 0;
}

// The hand-listed kinds: their records, the marker template and the mode the star step does not set.
struct HandKind {
    const char* root;
    // Pointer to the member of TaskLabelController that holds this kind's missions, which lets
    // Place search any of the three lists with the same code.
    std::vector<TaskInfo> TaskLabelController::*records;
    const char* tmpl;
};
const HandKind kHandKinds[] = {
    {"FightingRoot", &TaskLabelController::fightingTaskInfo, "Authoring/Marker/Fighting"},
    {"RobCarRoot", &TaskLabelController::robbingCarTaskInfo, "Authoring/Marker/RobCar"},
    {"RobMotorRoot", &TaskLabelController::robMotorTaskInfo, "Authoring/Marker/RobMotor"}};

// Null means the root is not hand-listed. Parse uses that to refuse markers of the other six
// kinds, and Place to find the records and template.
const HandKind* handKind(const std::string& root) {
    for (const HandKind& k : kHandKinds)
        if (root == k.root) return &k;
    return nullptr;
}

}  // namespace

// Lists appends the markers that are not guided in this order, so reordering the names changes the
// order they light up in.
const std::vector<std::string>& MarkerFile::Roots() {
    static const std::vector<std::string> roots = {"DrivingRoot",    "DeliverRoot",    "SurvivalRoot",
                                                   "GunKillingRoot", "CarKillingRoot", "SkillDrivingRoot",
                                                   "RobCarRoot",     "FightingRoot",   "RobMotorRoot"};
    return roots;
}

bool MarkerFile::Parse(const std::string& text, const std::string& file, MarkerList& list,
                       std::vector<std::string>& errors) {
    // Success is judged by growth, so errors left by earlier steps do not make this one fail. The
    // same holds for Place and Lists.
    const size_t errorsBefore = errors.size();
    auto fail = [&](int line, const std::string& why) {
        errors.push_back(file + ":" + std::to_string(line) + ": " + why);
    };
    auto knownRoot = [](const std::string& r) {
        const auto& roots = Roots();
        return std::find(roots.begin(), roots.end(), r) != roots.end();
    };
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // getline leaves the carriage return of a Windows line ending in place, so it is taken off
        // here.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // The comment is cut before the line is split, so a '#' also ends a statement in the
        // middle of a word, and a line of comment alone counts as blank.
        if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        // A "marker" with too few or too many words, like a "guided" with no entries, falls
        // through to the last branch and gets the message on the expected forms.
        if (w[0] == "marker" && w.size() == 3) {
            MarkerEntry e{w[1], 0, lineNo};
            if (!whole(w[2], e.index)) {
                fail(lineNo, "\"" + w[2] + "\" is not a mission index");
            } else if (!handKind(e.root)) {
                // Two different mistakes share this branch: DrivingRoot is a real parent whose
                // markers come from the records, while a misspelt name is no parent at all.
                fail(lineNo, knownRoot(e.root) ? e.root + " markers are made from the mission records"
                                               : "\"" + e.root + "\" is not a marker parent");
            } else if (std::any_of(list.markers.begin(), list.markers.end(), [&](const MarkerEntry& m) {
                           return m.root == e.root && m.index == e.index;
                       })) {
                fail(lineNo, e.root + " " + w[2] + " is listed twice");
            } else {
                list.markers.push_back(e);
            }
        } else if ((w[0] == "guided" || w[0] == "guidedNew") && w.size() > 1) {
            // Entries are appended, which is how several lines of one kind continue each other.
            auto& into = w[0] == "guided" ? list.guided : list.guidedNew;
            for (size_t i = 1; i < w.size(); ++i) {
                const size_t slash = w[i].find('/');
                // "RobCarRoot/3" splits into root "RobCarRoot" and index 3. Without a slash the
                // root is the whole word, and the test for npos comes first so that the index part
                // is not read then. A bad entry does not stop the rest of its line.
                MarkerEntry e{w[i].substr(0, slash), 0, lineNo};
                if (slash == std::string::npos || !knownRoot(e.root) ||
                    !whole(w[i].substr(slash + 1), e.index))
                    fail(lineNo, "\"" + w[i] + "\" is not <marker parent>/<mission index>");
                else
                    into.push_back(e);
            }
        } else {
            fail(lineNo,
                 "expected \"marker <parent> <index>\", \"guided <parent>/<index> ...\" or "
                 "\"guidedNew <parent>/<index> ...\"");
        }
    }
    return errors.size() == errorsBefore;
}

bool MarkerFile::Place(eng::World& w, eng::Node* labels, const TaskLabelController& tasks,
                       const MarkerList& list, const std::string& file, std::vector<std::string>& errors) {
    const size_t errorsBefore = errors.size();
    for (const MarkerEntry& e : list.markers) {
        const std::string at = file + ":" + std::to_string(e.line) + ": ";
        const HandKind* k = handKind(e.root);
        // With labels null each entry is reported as having no parent, and nothing is spawned.
        eng::Node* parent = labels ? labels->findChild(e.root) : nullptr;
        if (!k || !parent) {
            errors.push_back(at + "the map has no marker parent " + e.root);
            continue;
        }
        const std::vector<TaskInfo>& records = tasks.*(k->records);
        // The mission is found by its taskIndex and not by its place in the list. The search comes
        // before the spawn, so an unknown index leaves no stray marker behind.
        const auto rec = std::find_if(records.begin(), records.end(),
                                      [&](const TaskInfo& t) { return t.taskIndex == e.index; });
        if (rec == records.end()) {
            errors.push_back(at + "no mission of index " + std::to_string(e.index) + " for " + e.root);
            continue;
        }
        // Children already under the parent are not looked at, so placing the same list twice
        // would give two markers of one name.
        eng::Node* m = eng::spawn(w, eng::res().tmpl(k->tmpl), parent);
        if (!m) {
            errors.push_back(at + "the marker template \"" + k->tmpl + "\" cannot be made");
            continue;
        }
        const eng::vec2 p = EditMinimapLabel::ChangeToMapPos(rec->startPos);
        // The map point is flat: its y becomes the local z, and the local height is fixed at 5.
        m->setLocalPos(eng::vec3(p.x, 5.f, p.y));
        // This name is the key by which Lists finds the marker, and MapChecks::Markers requires it
        // to be the index.
        m->setName(std::to_string(e.index));
        if (e.root == std::string("RobMotorRoot"))
            if (auto* stars = m->find<MapLabelStarController>()) stars->mode = GAMEMODE::ROBMOTOR;
    }
    return errors.size() == errorsBefore;
}

bool MarkerFile::Lists(MinimapLightLabelController& lights, const MarkerList& list, const std::string& file,
                       std::vector<std::string>& errors) {
    const size_t errorsBefore = errors.size();
    eng::Node* labels = lights.node();
    // Turns entries into node references in file order. An entry that names no marker is reported
    // and left out, so the result has no empty references.
    auto resolve = [&](const std::vector<MarkerEntry>& entries) {
        std::vector<eng::Ref<eng::Node>> out;
        for (const MarkerEntry& e : entries) {
            eng::Node* parent = labels->findChild(e.root);
            eng::Node* m = parent ? parent->findChild(std::to_string(e.index)) : nullptr;
            if (!m)
                errors.push_back(file + ":" + std::to_string(e.line) + ": no marker " + e.root + "/" +
                                 std::to_string(e.index) + " on the map");
            else
                out.emplace_back(m);
        }
        return out;
    };
    // Both lists are replaced, not extended, so what they held before is lost.
    lights.lightLabel = resolve(list.guided);
    lights.lightLabelNew = resolve(list.guidedNew);
    // Only lightLabel is completed with the remaining markers. With children 0, 1 and 2 under
    // DrivingRoot and "guided DrivingRoot/2", it becomes 2, 0, 1, followed by the other roots'
    // markers.
    for (const std::string& root : Roots())
        if (eng::Node* parent = labels->findChild(root))
            for (int i = 0; i < parent->childCount(); ++i) {
                eng::Node* m = parent->child(i);
                // The search covers the guided entries at the front, so a guided marker is not
                // added a second time.
                const bool listed = std::any_of(lights.lightLabel.begin(), lights.lightLabel.end(),
                                                [&](const eng::Ref<eng::Node>& r) { return r.get() == m; });
                if (!listed) lights.lightLabel.emplace_back(m);
            }
    return errors.size() == errorsBefore;
}

}  // namespace city::bake
