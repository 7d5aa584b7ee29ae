#pragma once
// One flat rectangle of the city's ground: asphalt, sidewalk, a road marking or a lot surface.
#include "engine/core/Fields.h"
#include "engine/math/Types.h"

namespace city {

/// What a piece of ground is; sets its colour and its height above y = 0 (markings on asphalt on sidewalk
/// on lots, so coplanar pieces never flicker).
enum class GROUNDKIND { GRASS, PAVING, PARKING, OUTSIDE, SIDEWALK, ASPHALT, LANELINE, ZEBRA, ARROW };

class GroundTile {
  public:
    GROUNDKIND kind = GROUNDKIND::ASPHALT;
    eng::vec2 centre{0.f};  ///< x, z
    eng::vec2 size{1.f};    ///< along its local x, along its local z
    float yaw = 0.f;        ///< degrees clockwise seen from above

    static void reflect(eng::Reflect<GroundTile>& r) {
        r.field("kind", &GroundTile::kind)
            .field("centre", &GroundTile::centre)
            .field("size", &GroundTile::size)
            .field("yaw", &GroundTile::yaw);
    }
};

}  // namespace city

ENG_ENUM(city::GROUNDKIND, {city::GROUNDKIND::GRASS, "GRASS"}, {city::GROUNDKIND::PAVING, "PAVING"},
         {city::GROUNDKIND::PARKING, "PARKING"}, {city::GROUNDKIND::OUTSIDE, "OUTSIDE"},
         {city::GROUNDKIND::SIDEWALK, "SIDEWALK"}, {city::GROUNDKIND::ASPHALT, "ASPHALT"},
         {city::GROUNDKIND::LANELINE, "LANELINE"}, {city::GROUNDKIND::ZEBRA, "ZEBRA"},
         {city::GROUNDKIND::ARROW, "ARROW"})
