#pragma once
// The road sketch: the source of a city's roads, one statement a line ("grid", "param", "default", "road"
// followed by its points). Parsing checks everything that can be checked without building the roads.
#include <string>
#include <vector>

#include "engine/math/Types.h"

namespace city::bake {

struct SketchRoad {
    std::string name;
    int line = 0;    ///< where the road statement stands
    int index = -1;  ///< asserted position in the road list, -1 when not given
    bool oneway = false;
    float minSideWalk = 8.f;
    float maxSideWalk = 10.f;
    std::vector<eng::vec3> points;
    std::vector<int> pointLines;  ///< where each point stands, parallel to points
    bool curved() const { return points.size() >= 4; }
};

struct RoadSketch {
    std::string file;
    int startX = -800, startY = -900, endX = 800, endY = 900;
    int difDistance = 10;
    int curveDistance = 5;
    float linkRoadDis = 20.f;
    int linkRoadDisLine = 0;  ///< where linkRoadDis was set, 0 when it keeps its default
    std::vector<SketchRoad> roads;

    /// Parses sketch text; false with every problem in errors as "file:line: message".
    bool parse(const std::string& text, const std::string& fileName, std::vector<std::string>& errors);
    /// The road named n, or null.
    const SketchRoad* find(const std::string& n) const;
    /// "file:line: " of the road named n, for messages about it ("file: " when the sketch has no such road).
    std::string at(const std::string& n) const;
};

}  // namespace city::bake
