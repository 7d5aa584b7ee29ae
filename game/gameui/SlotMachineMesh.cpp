#include "game/gameui/SlotMachineMesh.h"

#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"

namespace city {

namespace {
using eng::Colour;
using eng::Mesh;
using eng::vec3;

const Colour kPanel{0.96f, 0.94f, 0.86f, 1.f}, kDrum{0.2f, 0.2f, 0.22f, 1.f}, kRim{0.75f, 0.62f, 0.2f, 1.f},
    kBody{0.55f, 0.06f, 0.08f, 1.f}, kTrim{0.95f, 0.75f, 0.2f, 1.f}, kDark{0.08f, 0.08f, 0.1f, 1.f},
    kLine{1.f, 0.15f, 0.1f, 1.f}, kConsole{0.18f, 0.18f, 0.2f, 1.f}, kSign{1.f, 0.85f, 0.25f, 1.f};

struct Builder {
    std::vector<std::shared_ptr<Mesh>> keep;
    std::vector<Mesh::Part> parts;
    void add(std::shared_ptr<Mesh> m, const eng::mat4& t, Colour c) {
        parts.push_back({m.get(), t, c});
        keep.push_back(std::move(m));
    }
    void box(vec3 size, vec3 at, Colour c) { add(Mesh::box(size), glm::translate(eng::mat4(1.f), at), c); }
};

// One symbol's emblem on a panel whose face is the local x-y plane at z = 0, facing +z. Every emblem
// covers the panel's centre, where the pay row is read. The machine is seen from its +z side, where local +x
// is the viewer's left: the emblems are drawn mirrored in x so they read the right way round.
void emblem(Builder& b, const eng::mat4& panel, SLOTTYPE s) {
    const Colour c = SlotMachineMesh::SymbolColour(s);
    const float z = 0.012f;
    auto at = [&](vec3 p, float rollDeg = 0.f, vec3 scale = vec3(1.f)) {
        eng::mat4 t = glm::translate(panel, vec3(-p.x, p.y, p.z));
        if (rollDeg != 0.f) t = glm::rotate(t, glm::radians(-rollDeg), eng::kForward);
        return glm::scale(t, scale);
    };
    switch (s) {
        case SLOTTYPE::SEVEN:  // the top bar and the stroke of a 7
            b.add(Mesh::box(vec3(0.13f, 0.03f, 0.01f)), at(vec3(0.f, 0.05f, z)), c);
            b.add(Mesh::box(vec3(0.035f, 0.12f, 0.01f)), at(vec3(0.005f, -0.01f, z), -25.f), c);
            break;
        case SLOTTYPE::CHERRY:  // two cherries and their stalks
            b.add(Mesh::sphere(0.035f, 10), at(vec3(-0.022f, -0.015f, z), 0.f, vec3(1.f, 1.f, 0.3f)), c);
            b.add(Mesh::sphere(0.035f, 10), at(vec3(0.026f, -0.005f, z), 0.f, vec3(1.f, 1.f, 0.3f)), c);
            b.add(Mesh::box(vec3(0.008f, 0.06f, 0.006f)), at(vec3(0.f, 0.04f, z), 0.f),
                  Colour(0.2f, 0.45f, 0.15f, 1.f));
            break;
        case SLOTTYPE::BELL:  // a bell: cone body, rim and clapper
            b.add(Mesh::cone(0.055f, 0.1f, 14), at(vec3(0.f, 0.01f, z), 0.f, vec3(1.f, 1.f, 0.25f)), c);
            b.add(Mesh::box(vec3(0.13f, 0.02f, 0.01f)), at(vec3(0.f, -0.045f, z)), c);
            b.add(Mesh::sphere(0.016f, 8), at(vec3(0.f, -0.062f, z), 0.f, vec3(1.f, 1.f, 0.4f)), c);
            break;
        case SLOTTYPE::BAR:  // a framed bar
            b.add(Mesh::box(vec3(0.15f, 0.06f, 0.01f)), at(vec3(0.f, 0.f, z)), c);
            b.add(Mesh::box(vec3(0.15f, 0.012f, 0.012f)), at(vec3(0.f, 0.05f, z)), c);
            b.add(Mesh::box(vec3(0.15f, 0.012f, 0.012f)), at(vec3(0.f, -0.05f, z)), c);
            break;
        case SLOTTYPE::APPLE:  // a round apple with a leaf
            b.add(Mesh::sphere(0.05f, 12), at(vec3(0.f, -0.008f, z), 0.f, vec3(1.1f, 1.f, 0.3f)), c);
            b.add(Mesh::box(vec3(0.03f, 0.014f, 0.006f)), at(vec3(0.018f, 0.05f, z), 30.f),
                  Colour(0.1f, 0.45f, 0.1f, 1.f));
            break;
        case SLOTTYPE::LEMON:  // an oval lemon
            b.add(Mesh::sphere(0.05f, 12), at(vec3(0.f, 0.f, z), 0.f, vec3(1.4f, 0.85f, 0.3f)), c);
            break;
        default:
            break;
    }
}

}  // namespace

eng::Colour SlotMachineMesh::SymbolColour(SLOTTYPE t) {
    switch (t) {
        case SLOTTYPE::SEVEN:
            return {0.9f, 0.08f, 0.08f, 1.f};
        case SLOTTYPE::CHERRY:
            return {0.7f, 0.05f, 0.55f, 1.f};
        case SLOTTYPE::BELL:
            return {1.f, 0.55f, 0.f, 1.f};
        case SLOTTYPE::BAR:
            return {0.1f, 0.2f, 0.85f, 1.f};
        case SLOTTYPE::APPLE:
            return {0.1f, 0.7f, 0.15f, 1.f};
        case SLOTTYPE::LEMON:
            return {0.95f, 0.92f, 0.1f, 1.f};
        default:
            return {0.5f, 0.5f, 0.5f, 1.f};
    }
}

SLOTTYPE SlotMachineMesh::SymbolAt(float panelDeg) {
    float a = std::fmod(panelDeg, 180.f);
    if (a < 0.f) a += 180.f;
    // The table's turns are 15 + 30 k; the half turn beyond repeats them, so a spinning reel shows each
    // symbol twice a turn.
    for (int s = 0; s < static_cast<int>(SLOTTYPE::COUNT); ++s) {
        float t = std::fmod(SlotWheel::SymbolTurn(static_cast<SLOTTYPE>(s)), 180.f);
        if (std::fabs(t - a) < 15.f) return static_cast<SLOTTYPE>(s);
    }
    return SLOTTYPE::COUNT;
}

std::shared_ptr<eng::Mesh> SlotMachineMesh::MakeReel() {
    Builder b;
    const float r = kReelRadius, width = 0.26f;
    // Panel height: the chord of a twelfth of the circle.
    const float h = 2.f * r * std::tan(glm::radians(15.f)) + 0.002f;
    b.add(Mesh::cylinder(r - 0.02f, width + 0.02f, 24),
          glm::rotate(eng::mat4(1.f), glm::radians(90.f), eng::kForward), kDrum);
    for (float x : {-0.5f * width - 0.01f, 0.5f * width + 0.01f})
        b.add(
            Mesh::cylinder(r + 0.015f, 0.015f, 24),
            glm::rotate(glm::translate(eng::mat4(1.f), vec3(x, 0.f, 0.f)), glm::radians(90.f), eng::kForward),
            kRim);
    for (int k = 0; k < 12; ++k) {
        const float phi = 15.f + 30.f * static_cast<float>(k);
        // A turn of phi about +x carries the direction (0, sin phi, cos phi) to +z: the panel sits there,
        // facing outward.
        const eng::mat4 panel =
            glm::translate(glm::rotate(eng::mat4(1.f), glm::radians(-phi), eng::kRight), vec3(0.f, 0.f, r));
        b.add(Mesh::box(vec3(width, h, 0.01f)), panel, kPanel);
        emblem(b, panel, SymbolAt(phi));
    }
    return Mesh::merge(b.parts, kReel);
}

std::shared_ptr<eng::Mesh> SlotMachineMesh::MakeCabinet() {
    Builder b;
    // Front is local +z; the reels turn in a window at y 1.75, their fronts at z 0.4.
    b.box(vec3(1.6f, 1.0f, 0.9f), vec3(0.f, 0.5f, 0.f), kBody);        // base
    b.box(vec3(1.7f, 0.06f, 1.0f), vec3(0.f, 0.03f, 0.f), kDark);      // plinth
    b.box(vec3(1.6f, 0.25f, 0.55f), vec3(0.f, 1.1f, 0.2f), kConsole);  // console (buttons on top)
    b.box(vec3(1.6f, 1.2f, 0.7f), vec3(0.f, 1.75f, -0.2f), kBody);     // reel housing
    b.box(vec3(1.3f, 0.72f, 0.02f), vec3(0.f, 1.75f, 0.151f), kDark);  // window back
    b.box(vec3(1.42f, 0.06f, 0.3f), vec3(0.f, 2.14f, 0.25f), kTrim);   // window frame
    b.box(vec3(1.42f, 0.06f, 0.3f), vec3(0.f, 1.36f, 0.25f), kTrim);
    b.box(vec3(0.06f, 0.84f, 0.3f), vec3(-0.68f, 1.75f, 0.25f), kTrim);
    b.box(vec3(0.06f, 0.84f, 0.3f), vec3(0.68f, 1.75f, 0.25f), kTrim);
    for (float x : {-0.2f, 0.2f})
        b.box(vec3(0.06f, 0.72f, 0.28f), vec3(x, 1.75f, 0.25f), kDark);    // reel gaps
    b.box(vec3(0.06f, 0.025f, 0.02f), vec3(-0.62f, 1.75f, 0.41f), kLine);  // pay line ends
    b.box(vec3(0.06f, 0.025f, 0.02f), vec3(0.62f, 1.75f, 0.41f), kLine);
    b.box(vec3(1.7f, 0.45f, 0.8f), vec3(0.f, 2.58f, -0.15f), kTrim);  // sign
    b.box(vec3(1.5f, 0.3f, 0.02f), vec3(0.f, 2.58f, 0.255f), kSign);
    for (int i = 0; i < 3; ++i)
        b.box(vec3(0.18f, 0.18f, 0.02f), vec3(-0.45f + 0.45f * static_cast<float>(i), 2.58f, 0.27f),
              SymbolColour(SLOTTYPE::SEVEN));
    return Mesh::merge(b.parts, kCabinet);
}

void SlotMachineMesh::RegisterMeshes() {
    static const bool done = [] {
        eng::MeshLib::add(kReel, MakeReel());
        eng::MeshLib::add(kCabinet, MakeCabinet());
        return true;
    }();
    (void)done;
}

namespace {
// The machine's template names these meshes, so they exist whenever the game library is loaded.
const bool kMeshesRegistered = (SlotMachineMesh::RegisterMeshes(), true);
}  // namespace

}  // namespace city
