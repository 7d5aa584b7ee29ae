#pragma once
// The lot rules of the city ("lots.txt") and the deterministic generator that turns them into placement rows:
// buildings and lot items inside each lot, street items along the roads, fences with their invisible walls.
//
//   lot NAME style=STYLE seed=N fill=KIND:COUNT[@ZONE],...   then one "x z" line per polygon corner
//   avoid X Z [r=R]                  a point every footprint keeps R (default 3) away from
//   lamps kind=K every=D offset=O    both sidewalks of every road, from 12 after each end
//   trees kind=K every=D offset=O roads=A,B,...   the outer sidewalk (away from the district's middle)
//   crossings right=K left=K light=K offset=O back=B   at every road end of a crossing
//   fence LOT kind=K [gap=X,Z ...]   fence items and walls along the lot's edges, leaving the gaps
//   spots LOTS out=O along=A,B,...  mission spots beside every edge of the named lots (comma-separated): O
//                                    outside the edge, A, B, ... either side of its middle; kept 3 away
//   outside X0 Z0 X1 Z1              the district's outer walls (x = X0 and X1, z = Z0 and Z1)
// ZONE is east, west, north or south (the outer 40 % of the lot on that side). '#' starts a comment.
#include <cstdint>
#include <string>
#include <vector>

#include "authoring/bake/PlacementCsv.h"
#include "engine/math/Types.h"

namespace city::bake {

struct LotFill {
    std::string kind;
    int count = 0;
    std::string zone;
};

struct Lot {
    std::string name, style;
    uint64_t seed = 0;
    std::vector<eng::vec2> poly;
    std::vector<LotFill> fill;
    int line = 0;
};

struct LotAvoid {
    eng::vec2 p{0.f};
    float r = 3.f;
    int line = 0;
};

struct StreetRule {
    enum class Kind { Lamps, Trees, Crossings };
    Kind kind = Kind::Lamps;
    std::string item, left, light;
    float every = 25.f, offset = 10.f, back = 4.f;
    std::vector<std::string> roads;
    int line = 0;
};

struct FenceRule {
    std::string lot, item;
    std::vector<eng::vec2> gaps;
    int line = 0;
};

/// A road's centre line as the generator sees it.
struct RoadLine {
    std::string name;
    std::vector<eng::vec2> pts;  ///< x, z in order along the road
};

class LotPlan {
  public:
    std::string file;
    std::vector<Lot> lots;
    std::vector<LotAvoid> avoid;
    std::vector<StreetRule> streets;
    std::vector<FenceRule> fences;
    bool hasOutside = false;
    eng::vec4 outside{0.f};            ///< x0, z0, x1, z1
    int startX = -800, startY = -900;  ///< the block grid's corner (borders every 100 from it)

    /// Parses the rules; false with "file:line: why" messages.
    bool Parse(const std::string& text, const std::string& fileName, std::vector<std::string>& errors);
    /// The rows of every rule, in rule order. keepOut holds the placed points buildings stay 3 from
    /// (collectables, motorbikes). False with one message per lot it could not fill, naming the lot and line.
    bool Generate(const std::vector<RoadLine>& roads, const std::vector<eng::vec2>& keepOut,
                  std::vector<PlacementRow>& rows, std::vector<std::string>& errors) const;

    static constexpr float kRoadClearance = 11.f;
    /// How much nearer than kRoadClearance a fence may come: a curve's chords lie that far inside its arc.
    static constexpr float kFenceSlack = 0.2f;
    static constexpr float kPointClearance = 3.f;
    static constexpr float kBorderClearance = 0.5f;
    /// True when the point is at least kBorderClearance from every block border.
    bool ClearOfBorders(eng::vec2 p) const;
};

}  // namespace city::bake
