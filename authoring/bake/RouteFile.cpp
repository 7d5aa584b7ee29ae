/*
 * Turns the text of the driving routes into levels, and levels into a tree of scene nodes.
 * RouteFile::Parse fills the last level in the list line by line and checks it for completeness
 * when the next one begins or the text ends. RouteFile::Build does no checking of its own, so it
 * should get only levels that Parse accepted. Level numbers come from the size of the list, which
 * must therefore be empty when Parse is called.
 */
#include "authoring/bake/RouteFile.h"

#include <charconv>
#include <sstream>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace city::bake {

namespace {

// Succeeds only if the whole word is a number, so "3x" is refused.
bool number(const std::string& word, float& out) {
    const char* end = word.data() + word.size();
    const auto [p, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

bool RouteFile::Parse(const std::string& text, const std::string& file, std::vector<RouteLevel>& levels,
                      std::vector<std::string>& errors) {
    const size_t errorsBefore = errors.size();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool haveStart = false;
    auto fail = [&](int line, const std::string& why) {
        errors.push_back(file + ":" + std::to_string(line) + ": " + why);
    };
    // Checks the level that is ending. It takes the number and the start flag from the latest
    // level, so it must run before the next one is added and the flag is reset.
    auto close = [&] {
        if (levels.empty()) return;
        const RouteLevel& l = levels.back();
        const std::string name = "level " + std::to_string(levels.size() - 1);
        if (!haveStart) fail(l.line, name + " has no start");
        if (l.cubes.size() < 2)
            fail(l.line, name + " has " + std::to_string(l.cubes.size()) +
                             " checkpoints; a route needs at least two");
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        std::vector<float> v(w.size() - 1);
        bool ok = true;
        // The loop goes on after a bad word so that one pass reports all of them on the line; the
        // statement itself is then skipped.
        for (size_t i = 1; i < w.size(); ++i)
            if (!number(w[i], v[i - 1])) {
                fail(lineNo, "\"" + w[i] + "\" is not a number");
                ok = false;
            }
        if (!ok) continue;
        if (w[0] == "level") {
            // With two levels read, only "level 2" is accepted. A refused line opens nothing, so
            // the statements after it still go to the previous level.
            if (v.size() != 1 || v[0] != static_cast<float>(levels.size())) {
                fail(lineNo,
                     "expected \"level " + std::to_string(levels.size()) + "\" (levels come in order)");
                continue;
            }
            close();
            levels.push_back(RouteLevel{});
            levels.back().line = lineNo;
            haveStart = false;
        } else if (levels.empty()) {
            fail(lineNo, "\"" + w[0] + "\" before the first level");
        } else if (w[0] == "start" && v.size() == 3) {
            if (haveStart) fail(lineNo, "a second start in one level");
            levels.back().start = eng::vec3(v[0], 0.f, v[1]);
            levels.back().yaw = v[2];
            haveStart = true;
        } else if (w[0] == "cube" && v.size() == 2) {
            levels.back().cubes.emplace_back(v[0], 0.f, v[1]);
        } else {
            fail(lineNo, "expected \"level i\", \"start x z yaw\" or \"cube x z\"");
        }
    }
    close();
    // Reported only when nothing else was, since a text whose level lines were all refused already
    // has its messages.
    if (levels.empty() && errors.size() == errorsBefore) fail(lineNo, "no level");
    return errors.size() == errorsBefore;
}

void RouteFile::Build(eng::World& w, eng::Node* parent, const std::vector<RouteLevel>& levels) {
    for (size_t i = 0; i < levels.size(); ++i) {
        const RouteLevel& l = levels[i];
        eng::Node* level = w.create(std::to_string(i), parent);
        eng::Node* start = w.create("Start", level);
        // The yaw turns the start about the vertical axis only; both other angles stay 0.
        start->setLocalPose(l.start, eng::fromEuler(eng::vec3(0.f, l.yaw, 0.f)));
        for (size_t k = 0; k < l.cubes.size(); ++k)
            w.create("Cube" + std::to_string(k), level)->setLocalPos(l.cubes[k]);
    }
}

}  // namespace city::bake
