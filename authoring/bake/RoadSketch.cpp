/*
 * Reads the text of a road sketch into grid bounds, parameters and a list of roads, and collects
 * problems with their line numbers instead of stopping at the first. RoadSketch::parse works line
 * by line, and a pointer to the current road decides where a bare point line goes. Checks on a
 * whole road wait until the text has been read, because its points follow its statement and a
 * param may come later still; checkShape then tests the geometry. parse appends to roads, so each
 * text needs a fresh RoadSketch, and after a failure the sketch is only partly usable.
 */
#include "authoring/bake/RoadSketch.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>

#include "engine/math/Math.h"

namespace city::bake {

namespace {

// Without a '#', find gives npos and substr keeps the whole line. Blank lines and pure comments
// give an empty list, and a carriage return at the end counts as white space.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole word must be used up, so "12m" fails. The finite test is needed because from_chars
// also accepts "inf" and "nan".
bool toFloat(const std::string& s, float& v) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}

// Whole numbers only: "5.0" stops at the dot and fails, and a value too large for int is an error
// instead of wrapping round.
bool toInt(const std::string& s, int& v) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

bool validName(const std::string& n) {
    if (n.empty()) return false;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// The stream drops trailing zeros, so a message shows 12.5 where std::to_string would show
// 12.500000.
std::string num(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Two points closer than this are one point: a road between them has no direction.
constexpr float kSamePoint = 1e-3f;
// Road points stay on the ground; far off it a road's length, and the points made along it, have no bound.
constexpr float kMaxHeight = 100.f;

// What the points of one road must satisfy before any point is generated from them: every coordinate inside
// the block grid (a point far outside would make the straight sampling allocate without bound), no two
// consecutive points in one place, and a curve long enough for two generated points.
void checkShape(const RoadSketch& s, const SketchRoad& r,
                const std::function<void(int, const std::string&)>& fail) {
    // Stays false after the first misplaced point, so the distance tests for the rest of the road
    // and the curve test are skipped and one mistake does not set off further messages.
    bool placed = true;
    for (size_t k = 0; k < r.points.size(); ++k) {
        const eng::vec3 p = r.points[k];
        const int line = r.pointLines[k];
        // The lower bound belongs to the grid and the upper one does not: x = -800 passes and x =
        // 800 is refused.
        if (p.x < static_cast<float>(s.startX) || p.x >= static_cast<float>(s.endX) ||
            p.z < static_cast<float>(s.startY) || p.z >= static_cast<float>(s.endY)) {
            fail(line, "road " + r.name + ": the point (" + num(p.x) + ", " + num(p.z) +
                           ") lies outside the block grid (x from " + std::to_string(s.startX) + " to " +
                           std::to_string(s.endX) + ", z from " + std::to_string(s.startY) + " to " +
                           std::to_string(s.endY) + ")");
            placed = false;
        } else if (!(std::fabs(p.y) < kMaxHeight)) {
            // The limit itself is refused, so a height of exactly 100 or -100 fails.
            fail(line, "road " + r.name + ": the point's height " + num(p.y) + " is not within " +
                           num(kMaxHeight) + " of the ground");
            placed = false;
        }
        // The distance includes the height, so two points above one another count as different
        // places. A road of only two points gets its own message, since the whole road then has no
        // length.
        if (k > 0 && placed) {
            if (eng::distance(p, r.points[k - 1]) < kSamePoint)
                fail(line, r.points.size() == 2
                               ? "road " + r.name + " has zero length: both its points lie at (" + num(p.x) +
                                     ", " + num(p.z) + ")"
                               : "road " + r.name + ": the point coincides with the one before it");
        }
    }
    // A straight road has no inner curve to measure, and a curveDistance of 0 would divide by zero
    // below.
    if (!placed || !r.curved() || s.curveDistance <= 0) return;
    // The same chord the point generator measures: the polyline through the inner control points.
    float chord = 0.f;
    // The first and last control points are left out: four points give the one stretch from point
    // 1 to point 2, six give three stretches.
    for (size_t k = 2; k + 1 < r.points.size(); ++k) chord += eng::distance(r.points[k], r.points[k - 1]);
    // The chord loses its fraction before the integer division. With a curveDistance of 5, a chord
    // of 9.9 gives 9 / 5 = 1 and fails, while 10 gives 2 and passes.
    if (static_cast<int>(chord) / s.curveDistance < 2)
        fail(r.line, "road " + r.name + ": the curve is too short for two points (its inner points span " +
                         num(chord) + ", curveDistance is " + std::to_string(s.curveDistance) + ")");
}

}  // namespace

// The result points into roads, so it must not be kept while roads are still being added.
const SketchRoad* RoadSketch::find(const std::string& n) const {
    for (const auto& r : roads)
        if (r.name == n) return &r;
    return nullptr;
}

std::string RoadSketch::at(const std::string& n) const {
    const SketchRoad* r = find(n);
    return file + (r ? ":" + std::to_string(r->line) : std::string()) + ": ";
}

bool RoadSketch::parse(const std::string& text, const std::string& fileName,
                       std::vector<std::string>& errors) {
    file = fileName;
    const size_t before = errors.size();
    auto fail = [&](int line, const std::string& msg) {
        errors.push_back(file + ":" + std::to_string(line) + ": " + msg);
    };
    // A road copies these when its statement is read, so a default line affects only the roads
    // after it. A param is different: the sketch keeps the last value for all its roads.
    float defMin = 8.f, defMax = 10.f;
    bool gridSeen = false;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // The road that takes the next point lines, or null when none is open. It points into roads,
    // where push_back may move the elements, so it is set again after each one.
    SketchRoad* cur = nullptr;
    // Reads "6,9" as lo 6 and hi 9. All that follows the first comma must be one number, so
    // "6,9,12" fails, and a space after the comma splits the value into two words and fails too.
    auto sidewalk = [&](const std::string& v, float& lo, float& hi, int line) {
        const size_t comma = v.find(',');
        if (comma == std::string::npos || !toFloat(v.substr(0, comma), lo) ||
            !toFloat(v.substr(comma + 1), hi) || lo < 0 || hi < lo) {
            fail(line, "sidewalk takes min,max with 0 <= min <= max");
            return false;
        }
        return true;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::vector<std::string> w = words(raw);
        if (w.empty()) continue;
        const std::string& kw = w[0];
        if (kw == "grid") {
            int v[4] = {};
            if (w.size() != 5 || !toInt(w[1], v[0]) || !toInt(w[2], v[1]) || !toInt(w[3], v[2]) ||
                !toInt(w[4], v[3])) {
                fail(lineNo, "grid takes startX startY endX endY");
                continue;
            }
            // The locators' retry limits and the map formulas hold only for this grid.
            if (v[0] != -800 || v[1] != -900 || v[2] != 800 || v[3] != 900) {
                fail(lineNo, "the grid must be -800 -900 800 900");
                continue;
            }
            startX = v[0], startY = v[1], endX = v[2], endY = v[3];
            // Set only by an accepted grid, so a sketch whose only grid line is refused also gets
            // the message about the missing statement.
            gridSeen = true;
            cur = nullptr;
        } else if (kw == "param") {
            cur = nullptr;
            if (w.size() != 3) {
                fail(lineNo, "param takes a name and a value");
                continue;
            }
            if (w[1] == "difDistance" || w[1] == "curveDistance") {
                int v = 0;
                if (!toInt(w[2], v) || v <= 0) {
                    fail(lineNo, w[1] + " must be a whole number above 0");
                    continue;
                }
                // Above 15 a side point can land beyond the near end of a short road.
                if (w[1] == "difDistance" && v > 15) {
                    fail(lineNo, "difDistance must be at most 15");
                    continue;
                }
                (w[1] == "difDistance" ? difDistance : curveDistance) = v;
            } else if (w[1] == "linkRoadDis") {
                float v = 0;
                if (!toFloat(w[2], v) || v <= 0) {
                    fail(lineNo, "linkRoadDis must be above 0");
                    continue;
                }
                linkRoadDis = v;
                linkRoadDisLine = lineNo;
            } else {
                fail(lineNo, "unknown param " + w[1]);
            }
        } else if (kw == "default") {
            cur = nullptr;
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test; the prefix is nine characters long, hence substr(9) below.
            if (w.size() != 2 || w[1].rfind("sidewalk=", 0) != 0) {
                fail(lineNo, "default takes sidewalk=min,max");
                continue;
            }
            sidewalk(w[1].substr(9), defMin, defMax, lineNo);
        } else if (kw == "road") {
            if (w.size() < 2) {
                fail(lineNo, "road takes a name");
                // Closing the previous road keeps the points of a nameless road from being added
                // to it.
                cur = nullptr;
                continue;
            }
            SketchRoad r;
            r.name = w[1];
            r.line = lineNo;
            r.minSideWalk = defMin;
            r.maxSideWalk = defMax;
            // A bad name is reported but the road is still added, so its points have a place to go
            // and the positions of later roads do not shift.
            if (!validName(r.name))
                fail(lineNo, "road name \"" + r.name + "\" must be letters, digits and _");
            else if (r.name.find("Road") != std::string::npos)
                fail(lineNo,
                     "road " + r.name + ": a name containing \"Road\" is taken for a generated point");
            else if (r.name == "ttt")
                fail(lineNo, "road ttt: the name is reserved");
            // The search runs before the new road is added, so it cannot find itself.
            if (const SketchRoad* dup = find(r.name))
                fail(lineNo, "road " + r.name + " is already defined at line " + std::to_string(dup->line));
            for (size_t k = 2; k < w.size(); ++k) {
                const std::string& opt = w[k];
                if (opt.rfind("index=", 0) == 0) {
                    // The index does not place the road; it is only compared with the real
                    // position at the end. Negative values are refused because -1 means that none
                    // was given.
                    if (!toInt(opt.substr(6), r.index) || r.index < 0)
                        fail(lineNo, "road " + r.name + ": bad index");
                } else if (opt == "oneway=1" || opt == "oneway=0") {
                    r.oneway = opt == "oneway=1";
                } else if (opt.rfind("sidewalk=", 0) == 0) {
                    sidewalk(opt.substr(9), r.minSideWalk, r.maxSideWalk, lineNo);
                } else {
                    fail(lineNo, "road " + r.name + ": unknown option " + opt);
                }
            }
            roads.push_back(r);
            cur = &roads.back();
        } else {
            // A point line of the current road: x z, or x y z.
            float v[3] = {};
            // Any line that starts with no keyword ends up here, a misspelt one included. "12 40"
            // becomes (12, 0, 40) and "12 3 40" becomes (12, 3, 40).
            const bool ok =
                (w.size() == 2 && toFloat(w[0], v[0]) && toFloat(w[1], v[2])) ||
                (w.size() == 3 && toFloat(w[0], v[0]) && toFloat(w[1], v[1]) && toFloat(w[2], v[2]));
            if (!ok) {
                fail(lineNo, "expected a statement or a point \"x z\", found \"" + w[0] + "\"");
                continue;
            }
            if (!cur) {
                fail(lineNo, "a point outside any road");
                continue;
            }
            // The point and its line are added together, because checkShape reads both lists with
            // one index.
            cur->points.emplace_back(v[0], v[1], v[2]);
            cur->pointLines.push_back(lineNo);
        }
    }
    if (!gridSeen) fail(lineNo, "no grid statement");
    // Positions count from 0, so a road with index=2 must be the third in the text. All params are
    // known by now, so checkShape sees the final curveDistance.
    for (size_t i = 0; i < roads.size(); ++i) {
        const SketchRoad& r = roads[i];
        if (r.points.size() < 2) fail(r.line, "road " + r.name + " has fewer than two points");
        if (r.points.size() == 3)
            fail(r.line,
                 "road " + r.name + " has three points: two make a straight road, four or more a curve");
        if (r.index >= 0 && r.index != static_cast<int>(i))
            fail(r.line,
                 "road " + r.name + " is road " + std::to_string(i) + ", not " + std::to_string(r.index));
        checkShape(*this, r, fail);
    }
    return errors.size() == before;
}

}  // namespace city::bake
