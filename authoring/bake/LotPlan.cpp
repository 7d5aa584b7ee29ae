/*
 * Turns lot-rule text into placement rows for buildings, items, fences and walls. Parse fills the
 * lists of lots, avoid points, street rules and fences, and Generate reads them, together with the
 * road lines and keep-out points, to append rows. Positions are 2D with y standing for world z.
 * Random placement is rejection sampling from a generator seeded per lot, while street items and
 * fences follow roads and lot edges by arithmetic. Both steps append to the caller's errors and
 * report success by whether that list grew, so earlier messages in it do not count as failures.
 */
#include "authoring/bake/LotPlan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "game/city/CityKinds.h"

namespace city::bake {

namespace {
using eng::vec2;

// PCG32 (XSH RR): small, fast and the same on every platform.
class Pcg32 {
  public:
    explicit Pcg32(uint64_t seed) {
        state_ = 0;
        next();
        state_ += seed;
        next();
    }
    uint32_t next() {
        const uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
        const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<uint32_t>(old >> 59u);
        // A rotate right by rot. The mask keeps the left shift at 0 instead of 32 when rot is 0,
        // since shifting a 32-bit value by 32 is undefined.
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    /// Uniform in [a, b).
    float range(float a, float b) {
        // The top 24 bits are kept because a float holds every 24-bit integer exactly; multiplying
        // by 1/2^24 then gives a fraction below 1.
        return a + (b - a) * static_cast<float>(next() >> 8) * (1.f / 16777216.f);
    }

  private:
    uint64_t state_;
};

// The whole word must be a number: "12x" is refused, and so are "inf" and "nan", which from_chars
// itself accepts. v may already be overwritten when this returns false, as with "12x", so callers
// must test the result.
bool toFloat(std::string_view s, float& v) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(v);
}
bool toInt(std::string_view s, long long& v) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}
// Empty pieces are kept: "a,,b" gives three and an empty string gives one. A stray comma in a list
// therefore reaches the caller as an empty entry, which it can report.
std::vector<std::string> splitOn(const std::string& s, char c) {
    std::vector<std::string> out;
    size_t a = 0;
    while (true) {
        size_t b = s.find(c, a);
        out.push_back(s.substr(a, b == std::string::npos ? std::string::npos : b - a));
        if (b == std::string::npos) break;
        a = b + 1;
    }
    return out;
}
bool pairOf(const std::string& s, vec2& v) {
    auto p = splitOn(s, ',');
    return p.size() == 2 && toFloat(p[0], v.x) && toFloat(p[1], v.y);
}

struct Box {
    vec2 c, h;  // centre and half extents, axis-aligned
};
// Zero inside the box or on its edge. For half extents (2, 1) around the origin, the point (5, 5)
// is (3, 4) outside, so its distance is 5.
float pointBox(vec2 p, const Box& b) {
    const vec2 d = glm::max(glm::abs(p - b.c) - b.h, vec2(0.f));
    return glm::length(d);
}
float pointSegment(vec2 p, vec2 a, vec2 b) {
    const vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Clamping t keeps the nearest point on the segment. A segment of zero length uses its start,
    // which avoids a division by zero.
    const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::length(p - (a + ab * t));
}
// t0 and t1 bound the part of the segment still inside the box sides tested so far. With a box
// from (0, 0) to (2, 2), the segment (-2, 1) to (2, 1) enters at t0 = 0.5 and reaches the far side
// at t1 = 1, so they meet. Touching an edge counts as meeting.
bool segmentCrossesBox(vec2 a, vec2 b, const Box& box) {
    // Liang-Barsky clipping of the segment against the box.
    float t0 = 0.f, t1 = 1.f;
    const vec2 d = b - a, lo = box.c - box.h, hi = box.c + box.h;
    for (int k = 0; k < 2; ++k) {
        const float p[2] = {-d[k], d[k]};
        const float q[2] = {a[k] - lo[k], hi[k] - a[k]};
        for (int s = 0; s < 2; ++s) {
            // The segment runs parallel to this side, so no crossing parameter exists: it is
            // either outside the side for its whole length or not limited by it.
            if (p[s] == 0.f) {
                if (q[s] < 0.f) return false;
            } else {
                const float r = q[s] / p[s];
                if (p[s] < 0.f)
                    t0 = std::max(t0, r);
                else
                    t1 = std::min(t1, r);
            }
        }
    }
    return t0 <= t1;
}
// The exact distance between a segment and a box: zero when they meet, else attained at a vertex of one.
float segmentBox(vec2 a, vec2 b, const Box& box) {
    if (segmentCrossesBox(a, b, box)) return 0.f;
    float d = std::min(pointBox(a, box), pointBox(b, box));
    for (vec2 s : {vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, 1)})
        d = std::min(d, pointSegment(box.c + box.h * s, a, b));
    return d;
}
float cross2(vec2 a, vec2 b) {
    return a.x * b.y - a.y * b.x;
}
// The distance between two segments: zero when they cross, else attained at an end of one.
float segmentSegment(vec2 a, vec2 b, vec2 c, vec2 d) {
    // The signs tell on which side of one segment the other's ends lie. Only a strict crossing is
    // caught here; segments that touch or overlap fall through to the point distances below, which
    // come to zero for them.
    const float d1 = cross2(b - a, c - a), d2 = cross2(b - a, d - a);
    const float d3 = cross2(d - c, a - c), d4 = cross2(d - c, b - c);
    if (((d1 > 0.f && d2 < 0.f) || (d1 < 0.f && d2 > 0.f)) &&
        ((d3 > 0.f && d4 < 0.f) || (d3 < 0.f && d4 > 0.f)))
        return 0.f;
    return std::min(std::min(pointSegment(a, c, d), pointSegment(b, c, d)),
                    std::min(pointSegment(c, a, b), pointSegment(d, a, b)));
}
// Even-odd rule: counts the edges crossed by a ray from p toward +x. Comparing both ends with the
// same strict > counts a corner shared by two edges consistently and skips level edges, so the
// division never has a zero divisor.
bool inPolygon(vec2 p, const std::vector<vec2>& poly) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const vec2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}
// Degrees clockwise from +z seen from above.
float heading(vec2 dir) {
    // x comes first in atan2 so that +z is 0: (1, 0) gives 90 and (-1, 0) gives -90, which becomes
    // 270. An angle just under 360 can round up to 360.
    float h = glm::degrees(std::atan2(dir.x, dir.y));
    if (h < 0.f) h += 360.f;
    return std::round(h * 100.f) / 100.f;
}
// Rounds to the nearest half unit: 3.3 becomes 3.5.
float snap(float v) {
    return std::round(v * 2.f) / 2.f;
}

PlacementRow row(const std::string& root, const std::string& kind, vec2 p, float yaw, const std::string& file,
                 int line) {
    PlacementRow r;
    r.root = root;
    r.name = kind;
    r.pos = eng::vec3(p.x, 0.f, p.y);
    // A heading rounded up to 360 is written as 0, so one direction has one value.
    r.rot = eng::vec3(0.f, yaw == 360.f ? 0.f : yaw, 0.f);
    r.file = file;
    r.line = line;
    return r;
}
}  // namespace

// Block borders lie every 100 units from startX and startY. A point passes when both its
// coordinates are at least kBorderClearance from the nearest border. fmod keeps the sign of its
// input, hence the added 100: with a start of -50, v = -70 gives -20 and then 80.
bool LotPlan::ClearOfBorders(vec2 p) const {
    auto clear = [](float v, int start) {
        float m = std::fmod(v - static_cast<float>(start), 100.f);
        if (m < 0.f) m += 100.f;
        return m >= kBorderClearance && m <= 100.f - kBorderClearance;
    };
    return clear(p.x, startX) && clear(p.y, startY);
}

// Reads one statement per line. A lot statement opens a lot, the coordinate pairs after it become
// its corners, and the next statement of any sort closes it. Most bad lines are reported and
// skipped so that one pass finds many problems, which means the lists may be partly filled when
// this returns false. Lists are appended to, not cleared.
bool LotPlan::Parse(const std::string& text, const std::string& fileName, std::vector<std::string>& errors) {
    file = fileName;
    const size_t before = errors.size();
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    Lot* open = nullptr;
    // Runs before each new statement and once at the end of the text, so the last lot has its
    // corners counted too.
    auto finishLot = [&]() {
        if (open && open->poly.size() < 3)
            errors.push_back(file + ":" + std::to_string(open->line) + ": lot " + open->name +
                             " needs at least three corners");
        open = nullptr;
    };
    while (std::getline(in, raw)) {
        ++n;
        std::string line = raw.substr(0, raw.find('#'));
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        const std::string at = file + ":" + std::to_string(n) + ": ";
        // key=value options of a statement.
        std::map<std::string, std::vector<std::string>> opt;
        // A key given more than once keeps all its values in order. Only gap reads them all; the
        // other options use the first.
        std::vector<std::string> plain;
        for (size_t k = 1; k < w.size(); ++k) {
            const size_t eq = w[k].find('=');
            if (eq == std::string::npos)
                plain.push_back(w[k]);
            else
                opt[w[k].substr(0, eq)].push_back(w[k].substr(eq + 1));
        }
        // A missing option is no error: v keeps the default it had, and only a malformed value
        // returns false.
        auto num = [&](const char* key, float& v) {
            auto it = opt.find(key);
            if (it == opt.end()) return true;
            if (!toFloat(it->second.front(), v)) {
                errors.push_back(at + key + "=" + it->second.front() + " is not a number");
                return false;
            }
            return true;
        };
        auto kindOpt = [&](const char* key, std::string& v, bool required) {
            auto it = opt.find(key);
            if (it == opt.end()) {
                if (required) errors.push_back(at + "missing " + key + "=KIND");
                return !required;
            }
            v = it->second.front();
            if (!CityKinds::Find(v)) {
                errors.push_back(at + "unknown kind \"" + v + "\"");
                return false;
            }
            return true;
        };
        float x = 0.f, z = 0.f;
        // A line of exactly two numbers is a corner. If either is malformed the line falls
        // through, closes the lot and is reported as an unknown statement.
        if (w.size() == 2 && toFloat(w[0], x) && toFloat(w[1], z)) {
            if (!open) {
                errors.push_back(at + "a corner outside any lot");
                continue;
            }
            open->poly.push_back({x, z});
            continue;
        }
        finishLot();
        const std::string& what = w[0];
        if (what == "lot") {
            if (plain.size() != 1) {
                errors.push_back(at + "expected: lot NAME style=STYLE seed=N fill=KIND:COUNT,...");
                continue;
            }
            Lot lot;
            lot.name = plain[0];
            lot.line = n;
            for (const Lot& other : lots)
                if (other.name == lot.name) errors.push_back(at + "lot " + lot.name + " is named twice");
            if (opt.count("style")) lot.style = opt["style"].front();
            long long seed = 0;
            // seed is parsed as a signed number so that a negative one can be refused; converted
            // directly to the unsigned seed it would wrap to a huge value.
            if (opt.count("seed") && (!toInt(opt["seed"].front(), seed) || seed < 0)) {
                errors.push_back(at + "seed=" + opt["seed"].front() + " is not a whole number >= 0");
                continue;
            }
            lot.seed = static_cast<uint64_t>(seed);
            bool ok = true;
            if (opt.count("fill"))
                for (const std::string& f : splitOn(opt["fill"].front(), ',')) {
                    // An entry is cut at @ first and at the colon second: "K:3@east" gives zone
                    // "east", kind "K" and count 3. Without @ the zone stays empty and the whole
                    // lot is used.
                    LotFill fill;
                    std::string body = f;
                    if (size_t a = body.find('@'); a != std::string::npos) {
                        fill.zone = body.substr(a + 1);
                        body = body.substr(0, a);
                    }
                    auto kc = splitOn(body, ':');
                    long long count = 0;
                    if (kc.size() != 2 || !toInt(kc[1], count) || count < 1 || count > 1000) {
                        errors.push_back(at + "fill entry \"" + f + "\": expected KIND:COUNT[@ZONE]");
                        ok = false;
                        continue;
                    }
                    fill.kind = kc[0];
                    fill.count = static_cast<int>(count);
                    if (!CityKinds::Find(fill.kind)) {
                        errors.push_back(at + "unknown kind \"" + fill.kind + "\"");
                        ok = false;
                    }
                    if (!fill.zone.empty() && fill.zone != "east" && fill.zone != "west" &&
                        fill.zone != "north" && fill.zone != "south") {
                        errors.push_back(at + "unknown zone \"" + fill.zone + "\"");
                        ok = false;
                    }
                    lot.fill.push_back(fill);
                }
            // A refused lot is never opened, so each corner line below it is reported as being
            // outside any lot.
            if (!ok) continue;
            lots.push_back(lot);
            // This points into the lots vector and would dangle after another push_back. It stays
            // valid because finishLot clears it before the next lot can be added.
            open = &lots.back();
        } else if (what == "avoid") {
            LotAvoid a;
            a.line = n;
            if (plain.size() != 2 || !toFloat(plain[0], a.p.x) || !toFloat(plain[1], a.p.y) ||
                !num("r", a.r)) {
                errors.push_back(at + "expected: avoid X Z [r=R]");
                continue;
            }
            avoid.push_back(a);
        } else if (what == "lamps" || what == "trees" || what == "crossings") {
            StreetRule s;
            s.line = n;
            s.kind = what == "lamps"   ? StreetRule::Kind::Lamps
                     : what == "trees" ? StreetRule::Kind::Trees
                                       : StreetRule::Kind::Crossings;
            bool ok = num("every", s.every) && num("offset", s.offset) && num("back", s.back);
            if (s.kind == StreetRule::Kind::Crossings)
                ok = ok && kindOpt("right", s.item, true) && kindOpt("left", s.left, true) &&
                     kindOpt("light", s.light, false);
            else
                ok = ok && kindOpt("kind", s.item, true);
            if (!ok) continue;
            // Generate steps along a road by this distance, so zero or a negative value would keep
            // its loop from ending.
            if (s.every < 1.f) {
                errors.push_back(at + "every= must be at least 1");
                continue;
            }
            if (opt.count("roads")) s.roads = splitOn(opt["roads"].front(), ',');
            streets.push_back(s);
        } else if (what == "fence") {
            FenceRule f;
            f.line = n;
            // The kind is looked up only when the lot name is present, and kindOpt reports its own
            // fault; the general message is therefore added only for a wrong number of words.
            if (plain.size() != 1 || !kindOpt("kind", f.item, true)) {
                if (plain.size() != 1) errors.push_back(at + "expected: fence LOT kind=KIND [gap=X,Z ...]");
                continue;
            }
            f.lot = plain[0];
            bool ok = true;
            for (const std::string& g : opt["gap"]) {
                vec2 p;
                if (!pairOf(g, p)) {
                    errors.push_back(at + "gap=" + g + ": expected X,Z");
                    ok = false;
                }
                f.gaps.push_back(p);
            }
            if (ok) fences.push_back(f);
        } else if (what == "spots") {
            float out = 0.f;
            if (plain.size() != 1 || !num("out", out) || !opt.count("along")) {
                errors.push_back(at + "expected: spots LOT,LOT,... out=O along=A,B,...");
                continue;
            }
            std::vector<float> along;
            bool ok = true;
            for (const std::string& a : splitOn(opt["along"].front(), ',')) {
                float v = 0.f;
                if (!toFloat(a, v)) {
                    errors.push_back(at + "along=" + a + " is not a number");
                    ok = false;
                }
                along.push_back(v);
            }
            if (!ok) continue;
            // Each lot named here must stand above this line, as its corners are read now. Later
            // lots are not yet in the list and are reported as unknown.
            for (const std::string& name : splitOn(plain[0], ',')) {
                const Lot* lot = nullptr;
                for (const Lot& l : lots)
                    if (l.name == name) lot = &l;
                if (!lot) {
                    errors.push_back(at + "spots name no lot \"" + name + "\"");
                    continue;
                }
                vec2 mid(0.f);
                for (vec2 p : lot->poly) mid += p / static_cast<float>(lot->poly.size());
                for (size_t i = 0; i < lot->poly.size(); ++i) {
                    const vec2 a = lot->poly[i], b = lot->poly[(i + 1) % lot->poly.size()];
                    const vec2 d = glm::normalize(b - a), m = (a + b) * 0.5f;
                    vec2 normal(d.y, -d.x);
                    // The perpendicular may point either way, depending on the winding of the
                    // corners, so it is flipped to face away from their average. For the edge (0,
                    // 0) to (10, 0) of a lot centred at (5, 5), the normal is (0, -1); out=4 and
                    // along=3 then give the avoid points (8, -4) and (2, -4).
                    if (glm::dot(normal, m - mid) < 0.f) normal = -normal;
                    for (float v : along)
                        for (float side : {1.f, -1.f})
                            avoid.push_back({m + normal * out + d * (v * side), 3.f, n});
                }
            }
        } else if (what == "outside") {
            float v[4];
            if (plain.size() != 4 || !toFloat(plain[0], v[0]) || !toFloat(plain[1], v[1]) ||
                !toFloat(plain[2], v[2]) || !toFloat(plain[3], v[3]) || v[0] >= v[2] || v[1] >= v[3]) {
                errors.push_back(at + "expected: outside X0 Z0 X1 Z1 with X0 < X1 and Z0 < Z1");
                continue;
            }
            // A later outside statement replaces an earlier one.
            hasOutside = true;
            outside = eng::vec4(v[0], v[1], v[2], v[3]);
        } else {
            errors.push_back(at + "unknown statement \"" + what + "\"");
        }
    }
    finishLot();
    // Checked after the whole text is read, so a fence may stand above the lot it names.
    for (const FenceRule& f : fences)
        if (std::none_of(lots.begin(), lots.end(), [&](const Lot& l) { return l.name == f.lot; }))
            errors.push_back(file + ":" + std::to_string(f.line) + ": fence names no lot \"" + f.lot + "\"");
    return errors.size() == before;
}

// Places lot pieces first, then street items, then fences, and appends their rows in that order.
// Rows made before or after a fault stay in the list when this returns false, so the caller must
// discard them itself.
bool LotPlan::Generate(const std::vector<RoadLine>& roads, const std::vector<vec2>& keepOut,
                       std::vector<PlacementRow>& rows, std::vector<std::string>& errors) const {
    const size_t before = errors.size();
    // Without roads this stays at 1e30, so the clearance test passes everywhere.
    auto roadDistance = [&](const Box& b) {
        float d = 1e30f;
        for (const RoadLine& r : roads)
            for (size_t k = 0; k + 1 < r.pts.size(); ++k)
                d = std::min(d, segmentBox(r.pts[k], r.pts[k + 1], b));
        return d;
    };
    auto nearestRoadPoint = [&](vec2 p) {
        vec2 best = p;
        float bd = 1e30f;
        for (const RoadLine& r : roads)
            for (size_t k = 0; k + 1 < r.pts.size(); ++k) {
                const vec2 a = r.pts[k], ab = r.pts[k + 1] - a;
                const float len2 = glm::dot(ab, ab);
                const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
                const vec2 q = a + ab * t;
                if (float d = glm::length(p - q); d < bd) {
                    bd = d;
                    best = q;
                }
            }
        return best;
    };

    // Buildings and lot items.
    for (const Lot& lot : lots) {
        // Each lot starts its own sequence, so changing the fill of one lot does not move the
        // pieces of another. Within a lot the entries share the sequence: a change to one entry
        // can move those after it.
        Pcg32 rng(lot.seed);
        vec2 lo(1e30f), hi(-1e30f);
        for (vec2 p : lot.poly) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        std::vector<Box> placed;
        for (const LotFill& fill : lot.fill) {
            const CityKinds::Kind* kind = CityKinds::Find(fill.kind);
            // A zone is the outer 40% of the lot's bounding box on that side. For a lot from x = 0
            // to 100, east draws from 60 to 100. North is the larger z.
            vec2 zlo = lo, zhi = hi;
            const vec2 span = hi - lo;
            if (fill.zone == "east") zlo.x = hi.x - 0.4f * span.x;
            if (fill.zone == "west") zhi.x = lo.x + 0.4f * span.x;
            if (fill.zone == "north") zlo.y = hi.y - 0.4f * span.y;
            if (fill.zone == "south") zhi.y = lo.y + 0.4f * span.y;
            int made = 0;
            // The cap ends the search in a lot too full or too narrow for the count. Rejected
            // positions use up attempts too.
            for (int attempt = 0; attempt < 600 && made < fill.count; ++attempt) {
                const vec2 c(snap(rng.range(zlo.x, zhi.x)), snap(rng.range(zlo.y, zhi.y)));
                if (!ClearOfBorders(c)) continue;
                const vec2 toRoad = nearestRoadPoint(c) - c;
                // Faces the nearest road along the stronger axis, in quarter turns only, so that
                // the footprint stays axis-aligned for the box tests. An offset of (3, -8) to the
                // road gives 180.
                const float yaw = std::fabs(toRoad.x) > std::fabs(toRoad.y) ? (toRoad.x > 0.f ? 90.f : 270.f)
                                                                            : (toRoad.y > 0.f ? 0.f : 180.f);
                const bool turned = yaw == 90.f || yaw == 270.f;
                // A quarter turn swaps width and depth: a kind 10 by 6 turned to 90 has half
                // extents (3, 5).
                const Box b{c, turned ? vec2(kind->size.z, kind->size.x) * 0.5f
                                      : vec2(kind->size.x, kind->size.z) * 0.5f};
                // Inside the lot with a margin for its fence.
                bool inside = true;
                for (vec2 s : {vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, 1)}) {
                    const vec2 corner = b.c + (b.h + vec2(1.5f)) * s;
                    if (!inPolygon(corner, lot.poly)) inside = false;
                }
                if (!inside || roadDistance(b) < kRoadClearance) continue;
                bool clear = true;
                for (vec2 p : keepOut)
                    if (pointBox(p, b) < kPointClearance) clear = false;
                for (const LotAvoid& a : avoid)
                    if (pointBox(a.p, b) < a.r) clear = false;
                // Two pieces clash only when they come closer than 2 on both axes. With half
                // widths 5 and 3, centres at least 10 apart in x are clear whatever their z.
                for (const Box& o : placed)
                    if (std::fabs(o.c.x - b.c.x) < o.h.x + b.h.x + 2.f &&
                        std::fabs(o.c.y - b.c.y) < o.h.y + b.h.y + 2.f)
                        clear = false;
                if (!clear) continue;
                placed.push_back(b);
                rows.push_back(
                    row(kind->building ? "Buildings" : "Items", kind->name, c, yaw, file, lot.line));
                ++made;
            }
            if (made < fill.count)
                errors.push_back(file + ":" + std::to_string(lot.line) + ": lot " + lot.name +
                                 " holds only " + std::to_string(made) + " of " + std::to_string(fill.count) +
                                 " " + fill.kind + " by the placement rules");
        }
    }

    // Street items: a position off the block borders and clear of the pieces, moved along the road if need
    // be.
    std::vector<vec2> streetItems;
    // Tries the wanted spot and then 1, 2 and 3 units further in the direction along; when all
    // four are taken the item is left out without an error. The position is rounded before the
    // tests, so what is tested is what is written. Since streetItems is shared by all street
    // rules, an earlier rule keeps its spots and later ones give way.
    auto placeStreet = [&](const std::string& kind, vec2 p, vec2 along, float yaw, int line, float spacing) {
        for (int k = 0; k < 4; ++k) {
            const vec2 q = p + along * static_cast<float>(k);
            const vec2 s(std::round(q.x * 100.f) / 100.f, std::round(q.y * 100.f) / 100.f);
            bool clear = ClearOfBorders(s);
            for (vec2 o : keepOut)
                if (glm::length(o - s) < kPointClearance) clear = false;
            for (vec2 o : streetItems)
                if (glm::length(o - s) < spacing) clear = false;
            if (!clear) continue;
            streetItems.push_back(s);
            rows.push_back(row("Items", kind, s, yaw, file, line));
            return;
        }
    };
    auto wanted = [](const StreetRule& s, const std::string& road) {
        return s.roads.empty() || std::find(s.roads.begin(), s.roads.end(), road) != s.roads.end();
    };
    for (const StreetRule& s : streets) {
        if (s.kind == StreetRule::Kind::Crossings) {
            for (const RoadLine& r : roads) {
                if (r.pts.size() < 2) continue;
                for (int end = 0; end < 2; ++end) {
                    const vec2 e = end == 0 ? r.pts.front() : r.pts.back();
                    const vec2 inner = end == 0 ? r.pts[1] : r.pts[r.pts.size() - 2];
                    // Counts ends of other roads within 20 of this one. Ends closer than 0.01 are
                    // left out, so a road merely continued by another at the same point is not
                    // taken for a crossing; two or more separate ends are needed.
                    int near = 0;
                    for (const RoadLine& o : roads)
                        if (&o != &r && o.pts.size() >= 2)
                            for (vec2 oe : {o.pts.front(), o.pts.back()})
                                if (float d = glm::length(oe - e); d > 0.01f && d < 20.f) ++near;
                    if (near < 2) continue;
                    const vec2 f = glm::normalize(e - inner);  // out of the road, into the crossing
                    const vec2 right(f.y, -f.x);
                    // Passing -f moves a blocked item back into its road, away from the crossing.
                    // For an end at (0, -10) with f = (0, 1), back 5 and offset 8, the right item
                    // stands at (8, -15) with heading 270 and the left one at (-8, -15) with
                    // heading 90, facing each other.
                    placeStreet(s.item, e - f * s.back + right * s.offset, -f, heading(-right), s.line, 1.f);
                    placeStreet(s.left, e - f * s.back - right * s.offset, -f, heading(right), s.line, 1.f);
                    if (!s.light.empty())
                        placeStreet(s.light, e - f * 1.f + right * s.offset, -f, heading(-f), s.line, 1.f);
                }
            }
            continue;
        }
        for (const RoadLine& r : roads) {
            if (!wanted(s, r.name) || r.pts.size() < 2) continue;
            float total = 0.f;
            for (size_t k = 0; k + 1 < r.pts.size(); ++k) total += glm::length(r.pts[k + 1] - r.pts[k]);
            // The same margin is kept at both ends of the road. On a road 100 long with every=30,
            // lamps stand at 12, 42 and 72, and trees at 15, 45 and 75. A road shorter than twice
            // the margin gets none.
            const float from = s.kind == StreetRule::Kind::Lamps ? 12.f : s.every * 0.5f;
            for (float at = from; at <= total - from + 0.001f; at += s.every) {
                // The point and direction at arc length `at`.
                float left = at;
                size_t k = 0;
                // The walk stops at the last segment even if rounding leaves a little length over,
                // so k + 1 remains a valid index.
                while (k + 2 < r.pts.size() && left > glm::length(r.pts[k + 1] - r.pts[k])) {
                    left -= glm::length(r.pts[k + 1] - r.pts[k]);
                    ++k;
                }
                const vec2 dir = glm::normalize(r.pts[k + 1] - r.pts[k]);
                const vec2 p = r.pts[k] + dir * left;
                const vec2 right(dir.y, -dir.x);
                for (float side : {1.f, -1.f}) {
                    const vec2 n = right * side;
                    // Trees go only on the side of the road facing away from (0, 50). On a road
                    // running along z through (20, 50), the +x side is planted and the -x side
                    // skipped.
                    if (s.kind == StreetRule::Kind::Trees && glm::dot(n, p - vec2(0.f, 50.f)) <= 0.f)
                        continue;
                    placeStreet(s.item, p + n * s.offset, dir, heading(-n), s.line, 2.f);
                }
            }
        }
    }

    // Fences: a fence piece and an invisible wall per stretch of at most 10 along each lot edge, but the
    // gaps.
    for (const FenceRule& f : fences) {
        const Lot* lot = nullptr;
        for (const Lot& l : lots)
            if (l.name == f.lot) lot = &l;
        if (!lot) continue;
        for (size_t i = 0; i < lot->poly.size(); ++i) {
            const vec2 a = lot->poly[i], b = lot->poly[(i + 1) % lot->poly.size()];
            const float len = glm::length(b - a);
            // An edge of 25 gets three pieces of about 8.3. The small slack keeps an edge meant to
            // be 30 long, but a hair over through rounding, from getting a fourth piece.
            const int pieces = std::max(1, static_cast<int>(std::ceil(len / 10.f - 0.001f)));
            const vec2 dir = (b - a) / len;
            const float yaw = heading(dir) - 90.f;  // the piece's length lies along its local x
            for (int k = 0; k < pieces; ++k) {
                // The middle of piece k: for an edge of 25 in three pieces, 4.17, 12.5 and 20.83
                // from its start.
                const vec2 c = a + dir * (len * (static_cast<float>(k) + 0.5f) / static_cast<float>(pieces));
                bool gap = false;
                // A gap point drops every piece whose centre is within 6 of it. Between two pieces
                // 10 long, a point midway is 5 from both centres and drops both.
                for (vec2 g : f.gaps)
                    if (glm::length(g - c) < 6.f) gap = true;
                if (gap) continue;
                const vec2 s(std::round(c.x * 1000.f) / 1000.f, std::round(c.y * 1000.f) / 1000.f);
                // A fence piece cannot be shifted along like a street item without breaking the
                // line, so a border hit is an error and the rules must change.
                if (!ClearOfBorders(s)) {
                    errors.push_back(file + ":" + std::to_string(f.line) + ": a fence piece of lot " + f.lot +
                                     " falls on a block border at " + PlacementCsv::Num(s.x) + ", " +
                                     PlacementCsv::Num(s.y));
                    continue;
                }
                // A fence stands on the sidewalk's outer edge at most: one nearer a road's centre line (a lot
                // corner reaching round a curve) would stand in a lane and stop the traffic there.
                const vec2 from = a + dir * (len * static_cast<float>(k) / static_cast<float>(pieces));
                const vec2 to = a + dir * (len * static_cast<float>(k + 1) / static_cast<float>(pieces));
                const RoadLine* near = nullptr;
                for (const RoadLine& r : roads)
                    for (size_t q = 0; q + 1 < r.pts.size() && !near; ++q)
                        if (segmentSegment(from, to, r.pts[q], r.pts[q + 1]) < kRoadClearance - kFenceSlack)
                            near = &r;
                if (near) {
                    errors.push_back(file + ":" + std::to_string(f.line) + ": a fence piece of lot " + f.lot +
                                     " at " + PlacementCsv::Num(s.x) + ", " + PlacementCsv::Num(s.y) +
                                     " reaches into road " + near->name);
                    continue;
                }
                // Subtracting 90 makes headings below 90 negative; an edge toward +z gives -90,
                // written as 270.
                const float y = yaw < 0.f ? yaw + 360.f : yaw;
                // Both rows share position and heading, so the wall lines up with the visible
                // piece.
                rows.push_back(row("Items", f.item, s, y, file, f.line));
                rows.push_back(row("Walls", "PlayerWall", s, y, file, f.line));
            }
        }
    }
    return errors.size() == before;
}

}  // namespace city::bake
