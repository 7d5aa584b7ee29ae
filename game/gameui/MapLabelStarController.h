#pragma once
// A mission marker's star row on the map: lit stars with their empty backs, and the mission it names.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/foundation/GameEnums.h"

namespace eng {
class Node;
}

namespace city {

class MapLabelStarController : public eng::Comp {
    ENG_COMP(MapLabelStarController, eng::Comp)
  public:
    std::vector<eng::Ref<eng::Node>> stars;
    std::vector<eng::Ref<eng::Node>> starBacks;  ///< same length as stars
    GAMEMODE mode = GAMEMODE::NORMAL;
    int index = 0;
    bool starsShown = false;

    /// Stars below num lit (their backs off), the rest off with their backs on.
    void EnableStars(int num);
    /// Every star and back hidden.
    void DisableStars();
    /// The same as DisableStars.
    void Star();

    static void reflect(eng::Reflect<MapLabelStarController>& r);
};

}  // namespace city
