#pragma once
// The checks of the map and the slot machine: what the game would otherwise only skip or get wrong at run
// time is a bake error naming the object and the field.
#include <string>
#include <vector>

#include "authoring/bake/CityValidator.h"

namespace eng {
class Node;
class World;
}  // namespace eng

namespace city::bake {

class MapChecks {
  public:
    /// Every map marker (an object with MapLabelStarController) sits under one of the nine mission roots of
    /// the map's label root, named by its mission index; the label root holds nothing but those roots.
    static void Markers(const CityCheckInput& in, std::vector<std::string>& errors);
    /// The marker templates "Authoring/Marker/<kind>" of the nine kinds the wiring tools place: a
    /// MapLabelStarController of the kind's mode with three stars and three backs ("star0".."star2",
    /// "back0".."back2"), and a box collider on "MapUI" at the root, which the map's taps hit.
    static void MarkerTemplates(const CityCheckInput& in, std::vector<std::string>& errors);
    /// One marker template by resource path, for the kind's root name ("RobCarRoot").
    static void MarkerTemplate(eng::World& w, const std::string& path, const std::string& rootName,
                               std::vector<std::string>& errors);
    /// Controller.levelUnlockStarNum[L + 1] = 30 (L + 1): the map's star counter reads 30 L + 30 as the
    /// stars the next level needs, so the two must agree.
    static void LevelStars(const CityCheckInput& in, std::vector<std::string>& errors);
    /// Every slot machine of the city and the template its start-label pool puts out: no negative outcome
    /// weight, and a reel speed at which every reel stops on every symbol from every rest symbol.
    static void SlotMachines(const CityCheckInput& in, std::vector<std::string>& errors);
    /// The slot checks of one machine object; where names the file for the messages.
    static void SlotMachine(eng::Node* machine, const std::string& where, std::vector<std::string>& errors);
};

}  // namespace city::bake
