/*
 * Collects coloured segments and renders them as one SVG picture. Rendering walks the lines twice:
 * first for the bounds, which fix the view box, margin and stroke width, then to emit one element
 * per segment in the order added.
 */
#include "engine/edit/LineSink.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/scene/JsonFile.h"

namespace eng {

void LineSink::add(vec3 a, vec3 b, Colour colour) {
    lines_.push_back(Line{a, b, colour});
}

namespace {
// NaN and infinity become 0 so the document stays parseable. to_chars ignores the locale and gives
// the shortest text that reads back as the same float; negative zero prints as "-0".
std::string num(float f) {
    if (!std::isfinite(f)) f = 0.f;
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    (void)ec;
    return std::string(buf, end);
}
int channel(float c) {
    return static_cast<int>(std::lround(std::clamp(c, 0.f, 1.f) * 255.f));
}
}  // namespace

std::string LineSink::svg() const {
    // Seen from above: x right, z up the page, so page y is -z.
    float minX = 0.f, maxX = 1.f, minY = 0.f, maxY = 1.f;
    bool first = true;
    for (const Line& l : lines_)
        for (const vec3& p : {l.a, l.b}) {
            // One non-finite point would otherwise spoil the bounds for the whole drawing.
            if (!std::isfinite(p.x) || !std::isfinite(p.z)) continue;
            // The first usable point replaces the starting 0..1 box, so a drawing far from the
            // origin isn't stretched to reach it. With no usable point that box remains.
            if (first) {
                minX = maxX = p.x;
                minY = maxY = -p.z;
                first = false;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, -p.z);
            maxY = std::max(maxY, -p.z);
        }
    // At least 1, so a single point still gets a margin and a visible stroke. A line from (0,0,0)
    // to (10,0,5) gives size 10, margin 0.2, stroke 0.02 and a box 10.4 wide and 5.4 high.
    const float size = std::max({maxX - minX, maxY - minY, 1.f});
    const float margin = size * 0.02f;
    const float stroke = size / 500.f;
    std::string out;
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + num(minX - margin) + " " +
           num(minY - margin) + " " + num(maxX - minX + 2 * margin) + " " + num(maxY - minY + 2 * margin) +
           "\">\n";
    for (const Line& l : lines_) {
        out += "<line x1=\"" + num(l.a.x) + "\" y1=\"" + num(-l.a.z) + "\" x2=\"" + num(l.b.x) + "\" y2=\"" +
               num(-l.b.z) + "\" stroke=\"rgb(" + std::to_string(channel(l.colour.r)) + "," +
               std::to_string(channel(l.colour.g)) + "," + std::to_string(channel(l.colour.b)) +
               ")\" stroke-opacity=\"" + num(std::clamp(l.colour.a, 0.f, 1.f)) + "\" stroke-width=\"" +
               num(stroke) + "\"/>\n";
    }
    out += "</svg>\n";
    return out;
}

bool LineSink::writeSvg(const std::string& path) const {
    return writeTextFile(path, svg());
}

}  // namespace eng
