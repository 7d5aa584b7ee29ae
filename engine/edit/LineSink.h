#pragma once
// Where edit-mode tools draw their lines: cleared at the start of each edit frame, written as SVG seen from
// above (x to the right, z up the page). Tools find it with engine().get<LineSink>(); it is absent at run
// time, so drawing code tests for it.
#include <string>
#include <vector>

#include "engine/math/Types.h"

namespace eng {

class LineSink {
  public:
    struct Line {
        vec3 a;
        vec3 b;
        Colour colour;
    };

    /// Adds a segment for this edit frame.
    void add(vec3 a, vec3 b, Colour colour = Colour(1.f));
    void clear() { lines_.clear(); }
    const std::vector<Line>& lines() const { return lines_; }

    /// The lines as an SVG document (deterministic text).
    std::string svg() const;
    /// Writes svg() to a file; false when it cannot be written.
    bool writeSvg(const std::string& path) const;

  private:
    std::vector<Line> lines_;
};

}  // namespace eng
