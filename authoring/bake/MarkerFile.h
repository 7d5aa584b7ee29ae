#pragma once
// The map markers of city/markers.txt, one statement a line ('#' starts a comment):
//   marker <root> <index>         a marker of a kind the marker tool does not make (FightingRoot, RobCarRoot,
//                                 RobMotorRoot) for the mission of that index, placed at its start
//   guided <root>/<index> ...     the order a returning player's markers light up in (every other follows)
//   guidedNew <root>/<index> ...  the same for a new player
// Several guided lines of one kind continue each other.
#include <string>
#include <vector>

namespace eng {
class Node;
class World;
}  // namespace eng

namespace city {
class MinimapLightLabelController;
class TaskLabelController;
}  // namespace city

namespace city::bake {

struct MarkerEntry {
    std::string root;  ///< the kind's parent under the map's labels, e.g. "FightingRoot"
    int index = 0;     ///< the mission's index, the marker's name
    int line = 0;
};

struct MarkerList {
    std::vector<MarkerEntry> markers, guided, guidedNew;
};

class MarkerFile {
  public:
    /// The statements of text; false with one "file:line: why" per fault: an unknown statement or kind
    /// parent, an index that is not a whole number, a marker listed twice or of a kind the tool makes.
    static bool Parse(const std::string& text, const std::string& file, MarkerList& list,
                      std::vector<std::string>& errors);
    /// Places the listed markers under their parents below labels, each at the map point of its mission's
    /// start (the motorbike robbery's take that mode). False with "file:line: why" for a mission that
    /// is not in the records.
    static bool Place(eng::World& w, eng::Node* labels, const TaskLabelController& tasks,
                      const MarkerList& list, const std::string& file, std::vector<std::string>& errors);
    /// Fills the guided lists of lights: lightLabel = the guided markers then every other, in the parents'
    /// and children's order; lightLabelNew = the new player's guided markers. False with "file:line: why"
    /// for a guided entry that names no marker.
    static bool Lists(MinimapLightLabelController& lights, const MarkerList& list, const std::string& file,
                      std::vector<std::string>& errors);
    /// The nine kind parents, in the map's order.
    static const std::vector<std::string>& Roots();
};

}  // namespace city::bake
