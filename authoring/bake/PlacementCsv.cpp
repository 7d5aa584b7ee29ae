/*
 * Turns placement text into rows and back. Parse checks each line's cells from left to right and
 * adds the row once all have passed, so a bad line costs one message and the following lines are
 * still read. Write puts out the same nine columns through Num, so Parse gets the same numbers
 * back.
 */
#include "authoring/bake/PlacementCsv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace city::bake {

namespace {
// Gives one cell more than there are commas: "a,,b" has three, the middle one empty. There is no
// quoting, so a name cannot contain a comma.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    for (char c : line) {
        if (c == ',') {
            out.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    out.push_back(cell);
    for (std::string& s : out) {
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
        // For an empty cell the search gives npos, which min cuts to the size 0.
        s.erase(0, std::min(s.find_first_not_of(" \t"), s.size()));
    }
    return out;
}

bool number(const std::string& s, float& v) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    // The whole cell must be used up, so "12m" fails. from_chars also reads "inf" and "nan", which
    // isfinite turns away.
    return ec == std::errc() && p == end && std::isfinite(v);
}
}  // namespace

const std::vector<std::string>& PlacementCsv::Roots() {
    static const std::vector<std::string> roots = {
        "Buildings", "Items", "Walls", "Collect/HandGun", "Collect/MachineGun", "Collect/Car", "Motors"};
    return roots;
}

bool PlacementCsv::Parse(const std::string& text, const std::string& file, std::vector<PlacementRow>& rows,
                         std::vector<std::string>& errors) {
    // The list may already hold messages of other files, so success means that none were added
    // here. Rows from good lines are kept even when the result is false.
    const size_t before = errors.size();
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Counted before any line is skipped, so messages give the line as an editor shows it.
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#')
            continue;
        if (line.rfind("root,", 0) == 0) continue;
        const std::string at = file + ":" + std::to_string(n) + ": ";
        std::vector<std::string> c = split(line);
        if (c.size() != 9) {
            errors.push_back(at + "expected 9 cells (root,name,parent,x,y,z,rx,ry,rz), found " +
                             std::to_string(c.size()));
            continue;
        }
        PlacementRow r;
        r.root = c[0];
        r.name = c[1];
        r.parent = c[2];
        r.file = file;
        r.line = n;
        const auto& roots = Roots();
        if (std::find(roots.begin(), roots.end(), r.root) == roots.end()) {
            errors.push_back(at + "unknown root \"" + r.root + "\"");
            continue;
        }
        if (r.name.empty()) {
            errors.push_back(at + "the kind name is empty");
            continue;
        }
        if (!r.parent.empty()) {
            errors.push_back(at + "placements are flat: the parent must be empty");
            continue;
        }
        float v[6];
        bool ok = true;
        // Stops at the first bad number. Cells are counted from 1 in the message, so x, with k =
        // 0, is cell 4.
        for (int k = 0; k < 6 && ok; ++k)
            if (!number(c[3 + static_cast<size_t>(k)], v[k])) {
                errors.push_back(at + "cell " + std::to_string(k + 4) + " \"" +
                                 c[3 + static_cast<size_t>(k)] + "\" is not a number");
                ok = false;
            }
        if (!ok) continue;
        r.pos = eng::vec3(v[0], v[1], v[2]);
        r.rot = eng::vec3(v[3], v[4], v[5]);
        rows.push_back(std::move(r));
    }
    return errors.size() == before;
}

std::string PlacementCsv::Num(float v) {
    // Negative zero equals zero, so the assignment replaces it with the positive one.
    if (v == 0.f) v = 0.f;  // no "-0"
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

std::string PlacementCsv::Write(const std::vector<PlacementRow>& rows) {
    std::string out = "root,name,parent,x,y,z,rx,ry,rz\n";
    for (const PlacementRow& r : rows) {
        out += r.root + "," + r.name + "," + r.parent;
        for (float v : {r.pos.x, r.pos.y, r.pos.z, r.rot.x, r.rot.y, r.rot.z}) out += "," + Num(v);
        out += "\n";
    }
    return out;
}

}  // namespace city::bake
