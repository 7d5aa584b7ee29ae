#pragma once
// Placement rows, the format of the hand-placed and the generated placements:
//   root,name,parent,x,y,z,rx,ry,rz
// root is one of Buildings, Items, Walls, Collect/HandGun, Collect/MachineGun, Collect/Car, Motors; name the
// kind (the pool name); parent empty (placements are flat). A header line starting "root," is skipped and
// '#' starts a comment line.
#include <string>
#include <vector>

#include "engine/math/Types.h"

namespace city::bake {

struct PlacementRow {
    std::string root, name, parent;
    eng::vec3 pos{0.f};
    eng::vec3 rot{0.f};  ///< Euler angles in degrees
    std::string file;    ///< where the row stands, for messages
    int line = 0;
    /// "file:line: " of the row.
    std::string where() const { return file + ":" + std::to_string(line) + ": "; }
};

class PlacementCsv {
  public:
    /// The roots a row may name.
    static const std::vector<std::string>& Roots();
    /// Appends the rows of text to rows; false with one message per bad line ("file:line: why").
    static bool Parse(const std::string& text, const std::string& file, std::vector<PlacementRow>& rows,
                      std::vector<std::string>& errors);
    /// The rows as file text (with the header), numbers in their shortest round-trip form.
    static std::string Write(const std::vector<PlacementRow>& rows);
    /// A number in its shortest round-trip form ("-61.5", "0").
    static std::string Num(float v);
};

}  // namespace city::bake
