#pragma once
// The slot machine's procedural meshes, registered in the mesh library when the game library loads: the reel
// ("Slot/Reel": twelve symbol panels round the local x axis, each symbol at the turn that brings it to the
// pay row, so a reel's turn shows the angle table's symbol) and the cabinet ("Slot/Cabinet": body, reel
// window, pay line, console and sign, one draw).
#include <memory>

#include "engine/math/Types.h"
#include "game/gameui/SlotWheel.h"

namespace eng {
class Mesh;
}

namespace city {

class SlotMachineMesh {
  public:
    static constexpr const char* kReel = "Slot/Reel";
    static constexpr const char* kCabinet = "Slot/Cabinet";
    static constexpr float kReelRadius = 0.3f;  ///< the pay row is the reel's point at local +z

    /// The colour a symbol's emblem is painted in (distinct per symbol, so a picture can tell them apart).
    static eng::Colour SymbolColour(SLOTTYPE t);
    /// The symbol painted on the panel at this angle from local +z toward +y (a reel turned by that angle
    /// shows it on the pay row).
    static SLOTTYPE SymbolAt(float panelDeg);
    static std::shared_ptr<eng::Mesh> MakeReel();
    static std::shared_ptr<eng::Mesh> MakeCabinet();
    /// Adds both meshes to the mesh library (idempotent).
    static void RegisterMeshes();
};

}  // namespace city
