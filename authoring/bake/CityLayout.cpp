/*
 * Turns a text street layout into a road sketch and, on request, a lots file and a table of spawn
 * profiles per block. Parse fills the layout's lists from the text, and Generate, GenerateLots and
 * GenerateBlocks each build one output from those lists, so Parse has to run first. Problems are
 * collected as messages in a shared error vector, and these four steps succeed when they have
 * added none to it. Main runs the steps in order and writes its files after all requested outputs
 * have been built.
 */
#include "authoring/bake/CityLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <utility>

namespace city::bake {

namespace {

using Axis = CityLayout::Axis;

// Cuts the line at the first # and splits the rest at white space; without a # find gives npos and
// substr takes the whole line. A blank or comment-only line gives an empty list, which the line
// loops of Parse and GenerateLots skip.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line.substr(0, line.find('#')));
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole string has to be one finite number, so "12x", "inf" and an empty string fail. With
// trailing text v has already been overwritten when false comes back, so v counts only after
// success.
bool toNum(const std::string& s, double& v) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(v);
}

// Splits at the first "..", so "-100..250" gives a = -100 and b = 250. The order of the two ends
// is left to the callers: a road stretch needs a < b, while a district may cover a single column
// with a equal to b.
bool toRange(const std::string& s, CityLayout::Span& span) {
    const size_t dots = s.find("..");
    return dots != std::string::npos && toNum(s.substr(0, dots), span.a) && toNum(s.substr(dots + 2), span.b);
}

// Coordinates are written with two decimals, so two places that print alike are one place.
long long key(double v) {
    // 100.004 and 100 both give 10000 and so count as the same place. The whole number also serves
    // as a map and set key, where raw doubles with tiny rounding differences would become separate
    // entries.
    return std::llround(v * 100.0);
}

double round2(double v) {
    return static_cast<double>(key(v)) / 100.0;
}

// Prints at the precision that key compares: 12.5 gives "12.5" and 300 gives "300". The zeros are
// stripped from the back up to the decimal point, which "%.2f" has put there, so the zeros of 300
// itself stay.
std::string num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.2f", round2(v));
    std::string s = b;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string axisName(Axis a) {
    return a == Axis::X ? "x" : "z";
}

using Pt = std::pair<double, double>;  // x, z

// A place on a line: u along it, w across it (toward larger x for a z line, larger z... for an x line, larger
// x).
Pt at(Axis a, double c, double u, double w = 0) {
    // For an x line c is the fixed x and u runs along z; for a z line the roles swap. With c =
    // 200, u = 50 and w = 5 an x line gives (205, 50) and a z line gives (50, 205).
    return a == Axis::X ? Pt{c + w, u} : Pt{u, c + w};
}

bool same(Pt p, Pt q) {
    return key(p.first) == key(q.first) && key(p.second) == key(q.second);
}

// Where two lines meet: which of its four arms (toward -along and +along of each line) exist.
struct Node {
    double x = 0, z = 0;
    bool arm[4] = {};  // x line toward -z, +z; z line toward -x, +x
    int arms() const { return arm[0] + arm[1] + arm[2] + arm[3]; }
    // True when each of the two lines has exactly one arm here, so both end at this place. A T
    // junction has three arms and a full crossing four, and neither counts.
    bool corner() const { return arms() == 2 && (arm[0] || arm[1]) && (arm[2] || arm[3]); }
};

struct Road {
    std::string name;
    // The number of points tells the shape: a straight road has two, while the curves made in
    // Generate have six or eight. One-way marking and the reversed match with a kept road depend
    // on this.
    std::vector<Pt> pts;
    bool oneway = false;
    // -1 means not pinned; such a road gets one of the free places once the pinned ones are set.
    int index = -1;
    int line = 0;  // the layout line that made it
    // Points into the RoadSketch given to Generate and owns nothing. Once set, it also marks this
    // road as taken, so that no second kept road can match it.
    const SketchRoad* kept = nullptr;
};

// Both ends belong to the range, so a line that just reaches another one still meets it.
bool within(double v, double a, double b) {
    return key(v) >= key(a) && key(v) <= key(b);
}

}  // namespace

// Reads one statement per line and goes on after a bad one, so a single run reports as many
// mistakes as possible. The results are appended to the members without clearing them first, so
// one object should parse one layout.
bool CityLayout::Parse(const std::string& text, const std::string& fileName,
                       std::vector<std::string>& errors) {
    file_ = fileName;
    // Remembered so that messages already in the caller's vector do not make this call fail.
    const size_t before = errors.size();
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    // Captures n by reference, so each message carries the number of the line being read at that
    // moment.
    auto fail = [&](const std::string& m) {
        errors.push_back(fileName + ":" + std::to_string(n) + ": " + m);
    };
    auto axisOf = [&](const std::string& w, Axis& a) {
        if (w == "x" || w == "z") {
            a = w == "x" ? Axis::X : Axis::Z;
            return true;
        }
        fail("the axis must be x or z, not " + w);
        return false;
    };
    // Shared by oneway, sbend and detour: reads the axis, the coordinate and a..b from words 1 to
    // 3. The word count must be checked before the call, as the branches below do. On failure the
    // message has been added already and the caller just skips the statement.
    auto stretch = [&](const std::vector<std::string>& w, Stretch& s) {
        Span r;
        if (!axisOf(w[1], s.axis)) return false;
        if (!toNum(w[2], s.c) || !toRange(w[3], r) || !(r.a < r.b)) {
            fail(w[0] + " needs an axis, the line's coordinate and a stretch a..b with a < b");
            return false;
        }
        s.a = r.a;
        s.b = r.b;
        s.line = n;
        return true;
    };
    while (std::getline(in, raw)) {
        ++n;
        const std::vector<std::string> w = words(raw);
        if (w.empty()) continue;
        const std::string& k = w[0];
        if (k == "grid" || k == "param" || k == "default") {
            // These statements are not interpreted here. Their text is copied without its comment
            // and trailing blanks, and Generate writes it ahead of the roads in the same order.
            header_.push_back(raw.substr(0, raw.find('#')));
            while (!header_.back().empty() && header_.back().back() == ' ') header_.back().pop_back();
        } else if (k == "keep" && w.size() == 2) {
            keptFile_ = w[1];
            keptLine_ = n;
        } else if (k == "arm" && w.size() == 2) {
            if (!toNum(w[1], arm_) || arm_ <= 0) fail("arm needs a length above 0");
        } else if (k == "line" && w.size() >= 4) {
            Line l;
            l.line = n;
            if (!axisOf(w[1], l.axis)) continue;
            if (!toNum(w[2], l.c)) fail("line needs its coordinate, not " + w[2]);
            for (size_t i = 3; i < w.size(); ++i) {
                Span s;
                if (!toRange(w[i], s) || !(s.a < s.b)) {
                    fail("a stretch is written a..b with a < b, not " + w[i]);
                    continue;
                }
                // Stretches have to ascend with a gap between them: 0..100 150..200 is accepted,
                // 0..100 100..200 is not. Two touching stretches would be one road line and belong
                // in a single stretch.
                if (!l.spans.empty() && !(l.spans.back().b < s.a)) {
                    fail("the stretches of a line must follow each other without touching: " + w[i]);
                    continue;
                }
                l.spans.push_back(s);
            }
            for (const Line& o : lines_)
                if (o.axis == l.axis && key(o.c) == key(l.c))
                    fail("line " + axisName(l.axis) + " " + num(l.c) + " is already given at line " +
                         std::to_string(o.line));
            // Stored even when its coordinate or one of its stretches was refused, so the lines
            // after it are still compared with it. Parse returns false in that case and Main goes
            // no further.
            lines_.push_back(l);
        } else if (k == "corner" && w.size() == 4) {
            Corner c;
            c.line = n;
            if (!toNum(w[1], c.x) || !toNum(w[2], c.z) || !toNum(w[3], c.r) || c.r <= 0)
                fail("corner needs x, z and a radius above 0");
            else
                corners_.push_back(c);
        } else if (k == "oneway" && w.size() == 5) {
            OneWay o;
            if (!stretch(w, o)) continue;
            if (w[4] != "+" && w[4] != "-") {
                fail("a one-way street runs + or -, not " + w[4]);
                continue;
            }
            // "+" means travel toward growing coordinates along the line, "-" toward falling ones.
            // Generate turns the road's points round to suit.
            o.increasing = w[4] == "+";
            oneWays_.push_back(o);
        } else if (k == "sbend" && w.size() == 5) {
            Bend b;
            if (!stretch(w, b)) continue;
            if (!toNum(w[4], b.amplitude) || b.amplitude == 0) {
                fail("sbend needs an amplitude other than 0");
                continue;
            }
            bends_.push_back(b);
        } else if (k == "detour" && w.size() >= 6) {
            Detour d;
            if (!stretch(w, d)) continue;
            Span moved;
            // The moved part has to lie strictly inside the stretch, because the road needs room
            // on both sides to leave its line and come back to it.
            if (!toNum(w[4], d.offset) || d.offset == 0 || !toRange(w[5], moved) || !(moved.a < moved.b) ||
                !(d.a < moved.a && moved.b < d.b)) {
                fail("detour needs an offset other than 0 and the moved road's ends inside the stretch");
                continue;
            }
            d.from = moved.a;
            d.to = moved.b;
            for (size_t i = 6; i < w.size(); ++i) {
                // rfind with position 0 tests whether the word starts with the given text;
                // "index=12" leaves "12" to be read as the number.
                if (w[i].rfind("index=", 0) == 0) {
                    double v = -1;
                    if (!toNum(w[i].substr(6), v) || v < 0 || v != std::floor(v))
                        fail("index must be a whole number of at least 0");
                    d.index = static_cast<int>(v);
                } else if (w[i].rfind("name=", 0) == 0) {
                    d.name = w[i].substr(5);
                } else {
                    fail("unknown detour option " + w[i]);
                }
            }
            if (d.name.empty()) fail("detour needs name= for the moved road");
            detours_.push_back(d);
        } else if (k == "lots" && (w.size() == 2 || w.size() == 3)) {
            keptLots_ = w[1];
            keptLotsLine_ = n;
            if (w.size() == 3) {
                if (w[2].rfind("drop=", 0) != 0) fail("lots takes the kept file and drop=LOT,...");
                std::istringstream list(w[2].substr(5));
                // drop=A,B stores the names A and B. GenerateLots does not copy the kept lots with
                // these names, and does not complain when their place is gone.
                for (std::string v; std::getline(list, v, ',');) droppedLots_.push_back(v);
            }
        } else if (k == "blocks" && w.size() == 2) {
            keptBlocks_ = w[1];
            keptBlocksLine_ = n;
        } else if (k == "walls" && w.size() == 5) {
            hasWalls_ = true;
            wallsLine_ = n;
            for (int i = 0; i < 4; ++i)
                if (!toNum(w[static_cast<size_t>(i + 1)], walls_[i])) fail("walls needs x0 z0 x1 z1");
        } else if (k == "district" && w.size() >= 4) {
            District d;
            d.line = n;
            double level = -1;
            Span cs, rs;
            // Both ends of the column and row ranges are included, so 4..4 is one column. The
            // limits 15 and 17 are the last column and row of the 16 by 18 block grid defined
            // further down and have to change together with it.
            if (!toNum(w[1], level) || level < 0 || level > 3 || level != std::floor(level) ||
                !toRange(w[2], cs) || !toRange(w[3], rs) || cs.a > cs.b || rs.a > rs.b || cs.a < 0 ||
                rs.a < 0 || cs.b > 15 || rs.b > 17) {
                fail("district needs a level 0 to 3, columns c0..c1 (0 to 15) and rows r0..r1 (0 to 17)");
                continue;
            }
            d.level = static_cast<int>(level);
            d.c0 = static_cast<int>(cs.a);
            d.c1 = static_cast<int>(cs.b);
            d.r0 = static_cast<int>(rs.a);
            d.r1 = static_cast<int>(rs.b);
            for (size_t i = 4; i < w.size(); ++i) {
                const std::string& o = w[i];
                if (o == "profiles=keep") {
                    // An empty list is the sign for "take the profile from the kept table";
                    // leaving the option out has the same effect. GenerateBlocks tests for this.
                    d.profiles.clear();
                } else if (o.rfind("profiles=", 0) == 0) {
                    std::istringstream list(o.substr(9));
                    for (std::string v; std::getline(list, v, ',');) {
                        double p = 0;
                        if (!toNum(v, p) || p < 1 || p > 11 || p != std::floor(p))
                            fail("a district's profiles are 1 to 11, not " + v);
                        else
                            d.profiles.push_back(static_cast<int>(p));
                    }
                } else if (o.rfind("style=", 0) == 0) {
                    d.style = o.substr(6);
                } else if (o.rfind("fill=", 0) == 0) {
                    d.fill = o.substr(5);
                } else {
                    fail("unknown district option " + o);
                }
            }
            // GenerateLots writes both values straight into the lots it makes and has no defaults
            // of its own for them.
            if (d.style.empty() || d.fill.empty()) fail("district needs style= and fill= for its lots");
            districts_.push_back(d);
        } else {
            fail("unknown or incomplete statement: " + k);
        }
    }
    // Reported when nothing else failed, because a refused line statement can itself be the reason
    // why the list is empty.
    if (lines_.empty() && errors.size() == before) errors.push_back(fileName + ": the layout has no lines");
    return errors.size() == before;
}

// Works in stages that build on each other: crossings, straight and curved roads between them,
// corner arcs, one-way marks, kept roads, index order and at last the text. Mistakes are collected
// across the stages, and sketch is assigned only when there were none.
bool CityLayout::Generate(const RoadSketch& kept, std::string& sketch, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    auto fail = [&](int line, const std::string& m) {
        errors.push_back(file_ + ":" + std::to_string(line) + ": " + m);
    };

    // Every place where two lines meet, with the arms the two lines have there.
    std::map<std::pair<long long, long long>, Node> nodes;
    // Pairs each x line with each z line and tests the stretches of both. An arm exists where a
    // stretch goes on past the meeting point. An x line at 100 over 0..300 and a z line at 300
    // over 100..500 meet at (100, 300) with arms toward -z and +x, which makes a corner.
    for (const Line& v : lines_) {
        if (v.axis != Axis::X) continue;
        for (const Line& h : lines_) {
            if (h.axis != Axis::Z) continue;
            for (const Span& sv : v.spans)
                for (const Span& sh : h.spans) {
                    if (!within(h.c, sv.a, sv.b) || !within(v.c, sh.a, sh.b)) continue;
                    Node& nd = nodes[{key(v.c), key(h.c)}];
                    nd.x = v.c;
                    nd.z = h.c;
                    nd.arm[0] = nd.arm[0] || key(h.c) > key(sv.a);
                    nd.arm[1] = nd.arm[1] || key(h.c) < key(sv.b);
                    nd.arm[2] = nd.arm[2] || key(v.c) > key(sh.a);
                    nd.arm[3] = nd.arm[3] || key(v.c) < key(sh.b);
                }
        }
    }
    auto nodeAt = [&](Pt p) -> const Node* {
        auto it = nodes.find({key(p.first), key(p.second)});
        return it == nodes.end() ? nullptr : &it->second;
    };
    // A corner's radius, and which corner statements were used.
    std::vector<bool> cornerUsed(corners_.size(), false);
    // Returns the first corner statement at this node and marks it as used, a side effect that the
    // check for unused corners near the end relies on. Null means that no statement gives a radius
    // here.
    auto radius = [&](const Node& nd) -> const Corner* {
        for (size_t i = 0; i < corners_.size(); ++i)
            if (same({corners_[i].x, corners_[i].z}, {nd.x, nd.z})) {
                cornerUsed[i] = true;
                return &corners_[i];
            }
        return nullptr;
    };
    // Tests the statements against the nodes before any road is made, so a corner placed on a
    // crossing or on an empty spot is reported at its own line.
    for (const Corner& c : corners_) {
        const Node* nd = nodeAt({c.x, c.z});
        if (!nd || !nd->corner())
            fail(c.line, "no two lines end together at (" + num(c.x) + ", " + num(c.z) +
                             "): a corner stands " + "where an x line and a z line both end");
    }
    // How far from a node its roads end: the crossing arm, or the corner's radius.
    auto trim = [&](const Node& nd, int line) -> double {
        // At a corner the straight road has to stop exactly one radius from the node, since that
        // is where the quarter circle touches the line. At other nodes the common arm length is
        // left free for the junction.
        if (!nd.corner()) return arm_;
        if (const Corner* c = radius(nd)) return c->r;
        fail(line, "the lines end together at (" + num(nd.x) + ", " + num(nd.z) +
                       ") without a corner: " + "add a corner statement with its radius");
        return arm_;
    };

    std::vector<Road> roads;
    std::vector<bool> bendUsed(bends_.size(), false), detourUsed(detours_.size(), false);
    auto matches = [](const Stretch& s, Axis a, double c, double u0, double u1) {
        return s.axis == a && key(s.c) == key(c) && key(s.a) == key(u0) && key(s.b) == key(u1);
    };
    for (const Line& l : lines_) {
        // An x line at -200 gets the tag NSW200 and a z line at 300 gets EWN300; 0 counts as E or
        // N. The coordinate is rounded to a whole number, so lines less than 1 apart can share a
        // tag.
        const std::string tag = (l.axis == Axis::X ? (l.c < 0 ? "NSW" : "NSE") : (l.c < 0 ? "EWS" : "EWN")) +
                                std::to_string(std::llround(std::fabs(l.c)));
        // Counts on through all stretches of the line, so road names do not start again at 1 after
        // a gap.
        int part = 0;
        for (const Span& s : l.spans) {
            // The nodes along the stretch, in order; both its ends must be among them.
            std::vector<const Node*> on;
            for (const auto& [k, nd] : nodes) {
                const double c = l.axis == Axis::X ? nd.x : nd.z;
                const double u = l.axis == Axis::X ? nd.z : nd.x;
                if (key(c) == key(l.c) && within(u, s.a, s.b)) on.push_back(&nd);
            }
            auto along = [&](const Node* nd) { return l.axis == Axis::X ? nd->z : nd->x; };
            std::sort(on.begin(), on.end(),
                      [&](const Node* p, const Node* q) { return along(p) < along(q); });
            bool ends = true;
            // The first and last node have to coincide with the ends of the stretch. A stretch
            // that fails this gets no roads at all, and the message names the end that hangs
            // loose.
            for (double e : {s.a, s.b})
                if (on.empty() || (key(e) != key(along(on.front())) && key(e) != key(along(on.back())))) {
                    fail(l.line, "line " + axisName(l.axis) + " " + num(l.c) + " ends at " + num(e) +
                                     " where no other line meets it: a road may not end in nothing");
                    ends = false;
                }
            if (!ends) continue;
            // Makes one road for each pair of neighbouring nodes, shortened at both ends by trim.
            // Nodes at 0 and 100 with an arm length of 15 give a road from 15 to 85.
            for (size_t i = 0; i + 1 < on.size(); ++i) {
                const double n0 = along(on[i]), n1 = along(on[i + 1]);
                const double u0 = n0 + trim(*on[i], l.line), u1 = n1 - trim(*on[i + 1], l.line);
                const std::string name = tag + "_" + std::to_string(++part);
                if (u1 - u0 < minLength_) {
                    fail(l.line, "line " + axisName(l.axis) + " " + num(l.c) + ": the road from " + num(u0) +
                                     " to " + num(u1) + " is shorter than " + num(minLength_));
                    continue;
                }
                Road r{name, {at(l.axis, l.c, u0), at(l.axis, l.c, u1)}, false, -1, l.line, nullptr};
                bool drawn = false;
                // A bend is matched by the two nodes, not by the shortened road ends, so its
                // stretch has to name two neighbouring crossings exactly.
                for (size_t b = 0; b < bends_.size(); ++b) {
                    if (!matches(bends_[b], l.axis, l.c, n0, n1)) continue;
                    bendUsed[b] = true;
                    drawn = true;
                    // A full wave across the line, leaving and joining it straight: eight control points,
                    // the first and last only shaping the ends.
                    const double len = u1 - u0, amp = bends_[b].amplitude;
                    // Sideways offset at fifths of the road: an amplitude of 10 gives about 9.51,
                    // 5.88, -5.88 and -9.51 for k = 1 to 4. At k = 0 and 5 the loop below puts a
                    // plain 0, so both ends lie exactly on the line.
                    auto off = [&](int k) { return amp * std::sin(2.0 * std::numbers::pi * k / 5.0); };
                    r.pts.clear();
                    // The shaping point before the start has the same offset as the first point
                    // after it, so the direction from one to the other runs along the line. The
                    // point past the end pairs with k = 4 in the same way.
                    r.pts.push_back(at(l.axis, l.c, u0 - len / 5.0, off(1)));
                    for (int k = 0; k <= 5; ++k)
                        r.pts.push_back(at(l.axis, l.c, u0 + len * k / 5.0, k % 5 ? off(k) : 0));
                    r.pts.push_back(at(l.axis, l.c, u1 + len / 5.0, off(4)));
                    // Later messages about this road should point to the sbend statement instead
                    // of the line.
                    r.line = bends_[b].line;
                    roads.push_back(r);
                }
                // Skipped when a bend has drawn this road already, and left after the first detour
                // that matches. A further detour for the same stretch stays unmarked and is
                // reported below.
                for (size_t d = 0; d < detours_.size() && !drawn; ++d) {
                    const Detour& dt = detours_[d];
                    if (!matches(dt, l.axis, l.c, n0, n1)) continue;
                    detourUsed[d] = true;
                    drawn = true;
                    // Off the line and back by two easing curves of six control points; their end tangents
                    // run along the line, so the joints with the moved road do not bend.
                    auto jog = [&](double a, double wa, double b, double wb, const std::string& n) {
                        const double len = b - a;
                        // The fractions 7/27 and 20/27 are the values of 3t² - 2t³ at t = 1/3 and
                        // 2/3. Going from offset 0 to 27, the curve passes 0, 7, 20 and 27. Each
                        // outer point repeats the offset of the point on the other side of its
                        // end, which keeps the end direction parallel to the line.
                        const double e1 = wa + (wb - wa) * 7.0 / 27.0, e2 = wa + (wb - wa) * 20.0 / 27.0;
                        Road j{n, {}, false, -1, dt.line, nullptr};
                        j.pts = {at(l.axis, l.c, a - len / 3.0, e1),
                                 at(l.axis, l.c, a, wa),
                                 at(l.axis, l.c, a + len / 3.0, e1),
                                 at(l.axis, l.c, b - len / 3.0, e2),
                                 at(l.axis, l.c, b, wb),
                                 at(l.axis, l.c, b + len / 3.0, e2)};
                        return j;
                    };
                    // One stretch becomes three roads: the way out named with "a", the moved road
                    // under its own name, and the way back with "b". The moved road alone takes
                    // the index of the detour.
                    roads.push_back(jog(u0, 0, dt.from, dt.offset, name + "a"));
                    roads.push_back(
                        Road{dt.name,
                             {at(l.axis, l.c, dt.from, dt.offset), at(l.axis, l.c, dt.to, dt.offset)},
                             false,
                             dt.index,
                             dt.line,
                             nullptr});
                    roads.push_back(jog(dt.to, dt.offset, u1, 0, name + "b"));
                }
                if (!drawn) roads.push_back(r);
            }
        }
    }
    // The corners: a quarter circle from the z line's road to the x line's, through two points between,
    // each shaping point mirrored across its end so the curve leaves along the straight road.
    for (const auto& [k, nd] : nodes) {
        if (!nd.corner()) continue;
        const Corner* c = radius(nd);
        if (!c) continue;                              // reported with the lines
        // With arms toward -z and +x, u is (0, -1) and v is (1, 0). For a node at (100, 300) and
        // radius 20 this gives j1 = (120, 300) on the z line, j2 = (100, 280) on the x line and
        // the circle's centre at (120, 280).
        const double ux = 0, uz = nd.arm[1] ? 1 : -1;  // along the x line, away from the corner
        const double vx = nd.arm[3] ? 1 : -1, vz = 0;  // along the z line
        const Pt j1{nd.x + c->r * vx, nd.z + c->r * vz}, j2{nd.x + c->r * ux, nd.z + c->r * uz};
        const Pt ctr{nd.x + c->r * (ux + vx), nd.z + c->r * (uz + vz)};
        const double t1 = std::atan2(j1.second - ctr.second, j1.first - ctr.first);
        // The difference of two atan2 angles can be 270 degrees where the arc turns by 90: from
        // -90 to 180 it is 270, which the loops bring to -90. Without them the curve would run the
        // long way round the circle.
        double sweep = std::atan2(j2.second - ctr.second, j2.first - ctr.first) - t1;
        while (sweep > std::numbers::pi) sweep -= 2 * std::numbers::pi;
        while (sweep < -std::numbers::pi) sweep += 2 * std::numbers::pi;
        std::vector<Pt> arc;
        // The two ends are taken as j1 and j2 themselves, not computed by cosine and sine, so they
        // match the ends of the straight roads. In the example with radius 20 the points between
        // are about (110, 297.32) and (102.68, 290).
        for (int i = 0; i <= 3; ++i) {
            const double t = t1 + sweep * i / 3.0;
            arc.push_back(i == 0   ? j1
                          : i == 3 ? j2
                                   : Pt{ctr.first + c->r * std::cos(t), ctr.second + c->r * std::sin(t)});
        }
        // Reflects p along the direction (dx, dz) through j and leaves its sideways distance as it
        // is; the direction must have length 1. The point (110, 297.32) seen from j1 = (120, 300)
        // along x becomes (130, 297.32).
        auto mirror = [](Pt p, Pt j, double dx, double dz) {
            const double d = (p.first - j.first) * dx + (p.second - j.second) * dz;
            return Pt{p.first - 2 * d * dx, p.second - 2 * d * dz};
        };
        // The name is built from the position: a corner at (100, 300) is called KE100N300.
        Road r{"K" + std::string(nd.x < 0 ? "W" : "E") + std::to_string(std::llround(std::fabs(nd.x))) +
                   (nd.z < 0 ? "S" : "N") + std::to_string(std::llround(std::fabs(nd.z))),
               {},
               false,
               -1,
               c->line,
               nullptr};
        r.pts.push_back(mirror(arc[1], j1, vx, vz));
        r.pts.insert(r.pts.end(), arc.begin(), arc.end());
        r.pts.push_back(mirror(arc[2], j2, ux, uz));
        for (Pt& p : r.pts) p = {round2(p.first), round2(p.second)};
        roads.push_back(r);
    }
    for (size_t i = 0; i < bends_.size(); ++i)
        if (!bendUsed[i])
            fail(bends_[i].line, "no road runs between two crossings at " + num(bends_[i].a) + " and " +
                                     num(bends_[i].b) + " on that line");
    for (size_t i = 0; i < detours_.size(); ++i)
        if (!detourUsed[i])
            fail(detours_[i].line, "no road runs between two crossings at " + num(detours_[i].a) + " and " +
                                       num(detours_[i].b) + " on that line");
    // One statement may cover several roads, and each straight road whose two ends lie on the
    // stretch is marked. Curves are passed over because of their point count.
    for (const OneWay& o : oneWays_) {
        int marked = 0;
        for (Road& r : roads) {
            if (r.pts.size() != 2) continue;
            const Pt p = r.pts.front(), q = r.pts.back();
            const bool onLine = o.axis == Axis::X ? key(p.first) == key(o.c) && key(q.first) == key(o.c)
                                                  : key(p.second) == key(o.c) && key(q.second) == key(o.c);
            const double a = o.axis == Axis::X ? p.second : p.first,
                         b = o.axis == Axis::X ? q.second : q.first;
            if (!onLine || !within(a, o.a, o.b) || !within(b, o.a, o.b)) continue;
            r.oneway = true;
            // A one-way road is stored in its direction of travel: on a "-" street a road from 15
            // to 85 is turned into one from 85 to 15.
            if ((a < b) != o.increasing) std::reverse(r.pts.begin(), r.pts.end());
            ++marked;
        }
        if (!marked) fail(o.line, "no straight road lies on that stretch");
    }

    // The kept roads replace the generated ones they coincide with; every one of them must be made again, so
    // the layout keeps the kept city's network.
    std::vector<const SketchRoad*> keptRoads;
    if (!keptFile_.empty())
        for (const SketchRoad& k : kept.roads) {
            // Two roads coincide when all their points agree to the hundredth in the same order.
            // The reverse order is accepted for straight roads, so a kept road drawn the other way
            // still finds its partner; a curve has to be given in the same direction.
            auto same2 = [&](const Road& r) {
                if (r.pts.size() != k.points.size()) return false;
                auto eq = [&](size_t i, size_t j) { return same(r.pts[i], {k.points[j].x, k.points[j].z}); };
                bool fwd = true, back = true;
                for (size_t i = 0; i < r.pts.size(); ++i) {
                    fwd = fwd && eq(i, i);
                    back = back && eq(i, r.pts.size() - 1 - i);
                }
                return fwd || (back && r.pts.size() == 2);
            };
            auto it =
                std::find_if(roads.begin(), roads.end(), [&](const Road& r) { return !r.kept && same2(r); });
            if (it == roads.end()) {
                fail(keptLine_, "road " + k.name + " of " + keptFile_ + " is not made by the layout's lines");
                continue;
            }
            // From here the kept road decides: its name, index, one-way flag and points replace
            // the generated ones, including a one-way mark set just above. Running this before the
            // marking would let a layout statement change a kept road.
            it->kept = &k;
            it->name = k.name;
            it->index = k.index;
            it->oneway = k.oneway;
            it->pts.clear();
            for (const eng::vec3& p : k.points) it->pts.push_back({p.x, p.z});
        }

    // Pinned roads at their indices, the others in the order they were made.
    std::vector<const Road*> order(roads.size(), nullptr);
    for (const Road& r : roads) {
        if (r.index < 0) continue;
        // The indices of the finished city run from 0 to the number of roads minus 1, so a pin
        // beyond that would leave a hole that no road fills.
        if (r.index >= static_cast<int>(roads.size())) {
            fail(r.line, "road " + r.name + " is pinned at index " + std::to_string(r.index) +
                             " but the city has " + std::to_string(roads.size()) + " roads");
            continue;
        }
        if (order[static_cast<size_t>(r.index)]) {
            fail(r.line, "road " + r.name + " and road " + order[static_cast<size_t>(r.index)]->name +
                             " are both pinned at index " + std::to_string(r.index));
            continue;
        }
        order[static_cast<size_t>(r.index)] = &r;
    }
    size_t free = 0;
    // free is not advanced after a road is placed; the loop below steps over the filled slot the
    // next time round.
    for (const Road& r : roads) {
        if (r.index >= 0) continue;
        while (free < order.size() && order[free]) ++free;
        if (free < order.size()) order[free] = &r;
    }
    // Names can clash because tags use rounded coordinates: x lines at 99.8 and 100.2 both produce
    // NSE100_1. A name given by a detour or a kept road can clash as well.
    std::set<std::string> names;
    for (const Road& r : roads)
        if (!names.insert(r.name).second) fail(r.line, "two roads are named " + r.name);
    // Catches, among others, a second corner statement for the same place, since radius stops at
    // the first one.
    for (size_t i = 0; i < cornerUsed.size(); ++i)
        if (!cornerUsed[i]) fail(corners_[i].line, "the corner is not used");
    // Past this point each slot of order is filled: the pins are in range and distinct, so the
    // unpinned roads are just as many as the slots left. The writing loop below depends on that
    // when it follows the pointers.
    if (errors.size() != before) return false;

    std::ostringstream o;
    o << "# Generated from the street layout " << std::filesystem::path(file_).filename().string()
      << " by citylayout: edit the layout, not this file.\n";
    o << "# " << roads.size() << " roads; those of " << (keptFile_.empty() ? "no kept sketch" : keptFile_)
      << " keep their names, indices and points.\n\n";
    for (const std::string& h : header_) o << h << "\n";
    for (size_t i = 0; i < order.size(); ++i) {
        const Road& r = *order[i];
        o << "road " << r.name;
        if (r.oneway) o << " oneway=1";
        // Pinned roads carry their index in the output; the others show their place only by the
        // order in the file.
        if (r.index >= 0) o << " index=" << r.index;
        o << "\n";
        for (const Pt& p : r.pts) o << "  " << num(p.first) << " " << num(p.second) << "\n";
    }
    sketch = o.str();
    return true;
}

// The first district in the file that covers the block wins, so a small district inside a larger
// one has to be written before it. The pointer refers to an entry of districts_; null means that
// no district covers the block.
const CityLayout::District* CityLayout::DistrictAt(int column, int row) const {
    for (const District& d : districts_)
        if (column >= d.c0 && column <= d.c1 && row >= d.r0 && row <= d.r1) return &d;
    return nullptr;
}

// Returns 0 to 3 inside a district and -1 outside of all of them.
int CityLayout::LevelOf(int column, int row) const {
    const District* d = DistrictAt(column, row);
    return d ? d->level : -1;
}

namespace {

// The grid the block rules are written for: 16 columns from x -800, 18 rows from z -900, 100 each.
constexpr int kColumns = 16, kRows = 18;
// Block (c, r) starts at x = -800 + 100c and z = -900 + 100r. GenerateLots uses these numbers to
// find the block under the middle of a lot.
constexpr double kStartX = -800, kStartZ = -900, kBlock = 100;
// Lots keep this far inside the streets' centre lines (the road's half width and its sidewalk).
constexpr double kLotInset = 11;

// The kept spawn-profile table: row "xC" holds column C's blocks from row 17 down to row 0.
bool readBlocks(const std::string& text, const std::string& file, int (&out)[kColumns][kRows],
                std::vector<std::string>& errors) {
    std::istringstream in(text);
    std::string line;
    int n = 0, rows = 0;
    while (std::getline(in, line)) {
        ++n;
        // readFile opens files in binary mode, so the carriage return of a Windows line end is
        // still there and would spoil the last number in the row.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] != 'x' || line.rfind("x\\", 0) == 0) continue;
        std::vector<std::string> cells;
        std::istringstream l(line);
        for (std::string c; std::getline(l, c, ',');) cells.push_back(c);
        double col = -1;
        // The first cell holds the column behind its x, followed by one cell per row, 19 cells in
        // all. A refused row is not counted, so it also leads to the message about the number of
        // rows.
        if (!toNum(cells[0].substr(1), col) || col < 0 || col >= kColumns || cells.size() != kRows + 1) {
            errors.push_back(file + ":" + std::to_string(n) + ": a block row is xC followed by " +
                             std::to_string(kRows) + " profiles");
            continue;
        }
        // The cells run from the highest row to the lowest: the first one after the name goes to
        // row 17 and the last one to row 0.
        for (int j = 0; j < kRows; ++j) {
            double v = 0;
            if (!toNum(cells[static_cast<size_t>(j + 1)], v) || v < 0 || v > 11 || v != std::floor(v))
                errors.push_back(file + ":" + std::to_string(n) + ": a profile is 0 to 11, not " +
                                 cells[static_cast<size_t>(j + 1)]);
            else
                out[static_cast<int>(col)][kRows - 1 - j] = static_cast<int>(v);
        }
        ++rows;
    }
    if (rows != kColumns)
        errors.push_back(file + ": the table has " + std::to_string(rows) + " block rows, not 16");
    // Tells whether all rows were accepted. A wrong profile inside a row does not change this
    // result, but its message still makes GenerateBlocks fail.
    return rows == kColumns;
}

}  // namespace

// Gives each of the 16 by 18 blocks a profile, either from its district's list or from the kept
// table, and fails if a block gets none. table is left alone on failure.
bool CityLayout::GenerateBlocks(const std::string& keptBlocks, std::string& table,
                                std::vector<std::string>& errors) const {
    const size_t before = errors.size();
    // Starts at 0, which below means that the kept table gives no profile for the block.
    int kept[kColumns][kRows] = {};
    const bool haveKept = !keptBlocks.empty() && readBlocks(keptBlocks, keptBlocks_, kept, errors);
    int out[kColumns][kRows] = {};
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            const District* d = DistrictAt(c, r);
            if (!d) {
                errors.push_back(file_ + ": block (" + std::to_string(c) + ", " + std::to_string(r) +
                                 ") lies in no district, so it has no spawn profile");
                continue;
            }
            // The position alone picks the entry. With profiles 1,2,3,4 block (3, 4) has 15 + 12 =
            // 27, remainder 3 by 4, and gets profile 4; block (3, 5) has 30, remainder 2, and gets
            // profile 3.
            if (!d->profiles.empty()) {
                // Spread the district's profiles over its blocks, the same for every bake.
                out[c][r] = d->profiles[static_cast<size_t>(c * 5 + r * 3) % d->profiles.size()];
            } else if (haveKept && kept[c][r] > 0) {
                out[c][r] = kept[c][r];
            } else {
                errors.push_back(file_ + ":" + std::to_string(d->line) + ": block (" + std::to_string(c) +
                                 ", " + std::to_string(r) + ") keeps its profile, but " +
                                 (keptBlocks_.empty() ? "no table is kept" : keptBlocks_ + " gives it none"));
            }
        }
    if (errors.size() != before) return false;
    std::ostringstream o;
    o << "x\\y";
    // Rows are written from 17 down to 0, the same order that readBlocks expects, so a generated
    // table can later serve as the kept one.
    for (int r = kRows - 1; r >= 0; --r) o << ",y" << r;
    o << "\n";
    for (int c = 0; c < kColumns; ++c) {
        o << "x" << c;
        for (int r = kRows - 1; r >= 0; --r) o << "," << out[c][r];
        o << "\n";
    }
    table = o.str();
    return true;
}

// Lays one lot between each two neighbouring street coordinates both ways. A kept lot with the
// same bounds is copied, and the other places get a new lot styled by their district. The
// remaining kept rules follow after the lots.
bool CityLayout::GenerateLots(const std::string& keptLots, std::string& lots,
                              std::vector<std::string>& errors) const {
    const size_t before = errors.size();
    // The kept file: its lots by their bounds, and every other rule but its walls, copied as written.
    struct KeptLot {
        std::string text;
        // The bounds start inside out, so the first point of the lot sets both the low and the
        // high side.
        double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
        bool used = false;
    };
    std::vector<KeptLot> kept;
    std::vector<std::string> rules;
    {
        std::istringstream in(keptLots);
        std::string raw;
        bool inLot = false;
        while (std::getline(in, raw)) {
            const std::vector<std::string> w = words(raw);
            if (w.empty()) continue;
            double x = 0, z = 0;
            // Lines with just two numbers after a lot statement are its corner points. Blank and
            // comment lines do not end the lot, while another statement does.
            if (inLot && w.size() == 2 && toNum(w[0], x) && toNum(w[1], z)) {
                KeptLot& k = kept.back();
                k.text += raw + "\n";
                k.lo[0] = std::min(k.lo[0], x);
                k.lo[1] = std::min(k.lo[1], z);
                k.hi[0] = std::max(k.hi[0], x);
                k.hi[1] = std::max(k.hi[1], z);
                continue;
            }
            // An outside rule of the kept file is left out, because the walls are written from the
            // layout's own walls statement.
            inLot = w[0] == "lot";
            if (inLot)
                kept.push_back({raw + "\n"});
            else if (w[0] != "outside")
                rules.push_back(raw);
        }
    }
    // The streets' coordinates each way: the lots lie between neighbouring ones.
    std::set<long long> xs, zs;
    // The set sorts the coordinates and joins equal ones. The stretches play no part here: a
    // street's coordinate divides the lots over the whole city.
    for (const Line& l : lines_) (l.axis == Axis::X ? xs : zs).insert(key(l.c));
    std::ostringstream o;
    o << "# Generated from the street layout " << std::filesystem::path(file_).filename().string()
      << " by citylayout: edit the layout, not this file.\n";
    o << "# A lot between every two neighbouring streets each way, " << num(kLotInset)
      << " inside their centre lines, styled by its district.\n\n";
    if (hasWalls_)
        o << "outside " << num(walls_[0]) << " " << num(walls_[1]) << " " << num(walls_[2]) << " "
          << num(walls_[3]) << "\n\n";
    const std::vector<long long> vx(xs.begin(), xs.end()), vz(zs.begin(), zs.end());
    for (size_t i = 0; i + 1 < vx.size(); ++i)
        for (size_t j = 0; j + 1 < vz.size(); ++j) {
            // Streets at 0 and 100 leave a lot from 11 to 89.
            const double x0 = vx[i] / 100.0 + kLotInset, x1 = vx[i + 1] / 100.0 - kLotInset;
            const double z0 = vz[j] / 100.0 + kLotInset, z1 = vz[j + 1] / 100.0 - kLotInset;
            // A kept lot is recognised by its bounding box, not by its name or its exact outline,
            // and has to agree with the place to the hundredth on all four sides.
            auto k = std::find_if(kept.begin(), kept.end(), [&](const KeptLot& l) {
                return key(l.lo[0]) == key(x0) && key(l.lo[1]) == key(z0) && key(l.hi[0]) == key(x1) &&
                       key(l.hi[1]) == key(z1);
            });
            // A dropped lot falls through to the code below, which makes a new one in its place.
            if (k != kept.end() && std::find(droppedLots_.begin(), droppedLots_.end(), words(k->text)[1]) ==
                                       droppedLots_.end()) {
                k->used = true;
                o << k->text;
                continue;
            }
            // The middle of the lot decides its district, even when a large lot covers several
            // blocks. A middle at (50, 50) gives column floor(8.5) = 8 and row floor(9.5) = 9.
            const double cx = 0.5 * (x0 + x1), cz = 0.5 * (z0 + z1);
            const int col = static_cast<int>(std::floor((cx - kStartX) / kBlock));
            const int row = static_cast<int>(std::floor((cz - kStartZ) / kBlock));
            const District* d = DistrictAt(col, row);
            if (!d) {
                errors.push_back(file_ + ": the lot at (" + num(cx) + ", " + num(cz) +
                                 ") lies in no district");
                continue;
            }
            // The district's fill is written for a lot of 100 x 100 between streets; larger lots take more.
            const double scale =
                (x1 - x0) * (z1 - z0) / ((kBlock - 2 * kLotInset) * (kBlock - 2 * kLotInset));
            std::string fill;
            std::istringstream list(d->fill);
            // Reads items such as KIND:4 or KIND:4@rest. The count is scaled and the part from @
            // on is copied unchanged. Without an @ the length passed to substr is larger than the
            // text, which makes it run to the end. A lot of 178 by 78 has a scale of about 2.28,
            // so a count of 4 becomes 9.
            for (std::string item; std::getline(list, item, ',');) {
                const size_t colon = item.find(':');
                double count = 0;
                if (colon == std::string::npos ||
                    !toNum(item.substr(colon + 1, item.find('@') - colon - 1), count)) {
                    errors.push_back(file_ + ":" + std::to_string(d->line) + ": a fill is KIND:COUNT, not " +
                                     item);
                    continue;
                }
                const size_t at = item.find('@');
                fill += (fill.empty() ? "" : ",") + item.substr(0, colon) + ":" +
                        std::to_string(std::max(1LL, std::llround(count * scale))) +
                        (at == std::string::npos ? "" : item.substr(at));
            }
            // Name and seed follow from the place in the grid: the lot at i = 2, j = 3 is L2_3
            // with seed 1000 + 194 + 39 = 1233. Repeated runs agree, but a new street shifts the
            // numbers of the lots beyond it.
            o << "lot L" << i << "_" << j << " style=" << d->style << " seed=" << (1000 + 97 * i + 13 * j)
              << " fill=" << fill << "\n";
            // The four corners go round the rectangle from the low x, low z one, turning first
            // along x.
            o << "  " << num(x0) << " " << num(z0) << "\n  " << num(x1) << " " << num(z0) << "\n  " << num(x1)
              << " " << num(z1) << "\n  " << num(x0) << " " << num(z1) << "\n";
        }
    if (!rules.empty()) o << "\n# The kept rules: mission spots, street items and fences.\n";
    for (const std::string& r : rules) o << r << "\n";
    // A kept rule may name a kept lot; every kept lot must still have its place.
    for (const KeptLot& k : kept)
        if (!k.used &&
            std::find(droppedLots_.begin(), droppedLots_.end(), words(k.text)[1]) == droppedLots_.end())
            errors.push_back(file_ + ":" + std::to_string(keptLotsLine_) + ": the kept lot " +
                             k.text.substr(0, k.text.find('\n')) +
                             " lies between no two streets of the layout");
    if (errors.size() != before) return false;
    lots = o.str();
    return true;
}

namespace {
// Reads the file byte by byte as it is, without changing line ends. False means that it could not
// be opened, and text is then unchanged; the message is left to the caller.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}
// Replaces an existing file. The stream is tested after the writing, so a failed open and a failed
// write end in the same message.
bool writeFile(const std::string& path, const std::string& text, std::vector<std::string>& errors) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) errors.push_back(path + ": cannot be written");
    return static_cast<bool>(out);
}
}  // namespace

// Returns 0 on success and 1 on failure, with the messages on the error stream. An empty lotsFile
// or blocksFile switches that output off.
int CityLayout::Main(const std::string& layoutFile, const std::string& outFile, const std::string& lotsFile,
                     const std::string& blocksFile) {
    std::vector<std::string> errors;
    std::string text;
    if (!readFile(layoutFile, text)) {
        std::cerr << layoutFile << ": cannot read the street layout\n";
        return 1;
    }
    CityLayout layout;
    bool ok = layout.Parse(text, layoutFile, errors);
    // Kept files are looked up relative to the layout's own folder, not the current directory.
    const std::filesystem::path dir = std::filesystem::path(layoutFile).parent_path();
    // A kept file, read when the layout names one.
    auto keptText = [&](const std::string& name, std::string& out) {
        // A layout that keeps nothing is valid: the text stays empty and the generators treat it
        // as having no kept content.
        if (name.empty()) return true;
        if (readFile((dir / name).string(), out)) return true;
        errors.push_back((dir / name).string() + ": cannot be read");
        return false;
    };
    RoadSketch kept;
    std::string keptSketch, keptLots, keptBlocks, sketch, lots, blocks;
    // Each step runs only if the ones before it succeeded. All kept files that the layout names
    // are read here, so they have to exist even when the lots or blocks output is switched off.
    ok = ok && keptText(layout.keptFile(), keptSketch) && keptText(layout.keptLotsFile(), keptLots) &&
         keptText(layout.keptBlocksFile(), keptBlocks);
    if (ok && !layout.keptFile().empty())
        ok = kept.parse(keptSketch, (dir / layout.keptFile()).string(), errors);
    ok = ok && layout.Generate(kept, sketch, errors);
    ok = ok && (lotsFile.empty() || layout.GenerateLots(keptLots, lots, errors));
    ok = ok && (blocksFile.empty() || layout.GenerateBlocks(keptBlocks, blocks, errors));
    // Writing starts after all requested outputs are ready, so a mistake in the layout leaves
    // earlier output files as they were.
    ok = ok && writeFile(outFile, sketch, errors);
    ok = ok && (lotsFile.empty() || writeFile(lotsFile, lots, errors));
    ok = ok && (blocksFile.empty() || writeFile(blocksFile, blocks, errors));
    for (const std::string& e : errors) std::cerr << e << "\n";
    return ok ? 0 : 1;
}

}  // namespace city::bake
