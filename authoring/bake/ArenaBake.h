#pragma once
// The arenas recipe: the mission arenas loaded by path when a mission starts — the eight survival arenas
// "SurvivalMode/SurvivalMode<i>" in lot D (spawn points, their two-point attack paths toward the centre, the
// waves by the survival table's rule, props), the four assassination arenas "FightingMode/Fighting<i>" and
// the four motorbike-robbery arenas "RobMotorMode/RobMotor<i>" in lot C (patrol loops, the guards' first
// waves, the player's and the bike's poses, the destination).
#include <string>
#include <vector>

#include "engine/scene/JsonFile.h"

namespace city::bake {

class ArenaBake {
  public:
    static constexpr int kSurvivalArenas = 8;
    static constexpr int kFightingArenas = 4;
    static constexpr int kRobMotorArenas = 4;

    /// Every arena's resource path, in bake order.
    static std::vector<std::string> Paths();
    /// The template of one arena path (none for a path not in Paths()).
    static std::optional<eng::Json> Make(const std::string& path);
    /// Writes every arena under outDir/templates; the exit code (errors logged with the file).
    static int Main(const std::string& outDir);
};

}  // namespace city::bake
