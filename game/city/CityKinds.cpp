/*
 * Defines the building and street item kinds and makes their meshes out of primitives. Buildings
 * and Items hold the tables, Find searches them, and MakeMesh sends a building to a generator
 * driven by its size, tint and material key, and any other name to item, which has fixed shapes.
 * Builder collects the coloured parts of one mesh and merges them. RegisterMeshes runs while the
 * statics here are initialised and adds the meshes to MeshLib.
 */
#include "game/city/CityKinds.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"

namespace city {

namespace {
using eng::Colour;
using eng::Mesh;
using eng::vec3;

// These must stay above kMeshesRegistered at the end: its initialiser builds the meshes with these
// colours, and the statics of one source file are initialised from top to bottom.
const Colour kWhite{1.f}, kWindow{0.16f, 0.2f, 0.28f, 1.f}, kGlassBand{0.3f, 0.45f, 0.6f, 1.f},
    kDoor{0.25f, 0.17f, 0.1f, 1.f}, kRoof{0.55f, 0.55f, 0.55f, 1.f}, kSteel{0.45f, 0.47f, 0.5f, 1.f},
    kDark{0.12f, 0.12f, 0.13f, 1.f}, kBark{0.4f, 0.27f, 0.15f, 1.f}, kLeaf{0.2f, 0.5f, 0.2f, 1.f},
    kLeafDark{0.13f, 0.38f, 0.18f, 1.f}, kRed{0.8f, 0.12f, 0.1f, 1.f}, kOrange{0.95f, 0.5f, 0.1f, 1.f},
    kWood{0.55f, 0.38f, 0.2f, 1.f}, kLamp{1.f, 0.95f, 0.7f, 1.f}, kGreen{0.1f, 0.8f, 0.2f, 1.f},
    kYellow{0.95f, 0.85f, 0.1f, 1.f}, kBin{0.15f, 0.3f, 0.2f, 1.f}, kGold{0.95f, 0.75f, 0.2f, 1.f},
    kGlow{0.5f, 0.9f, 1.f, 1.f}, kOlive{0.35f, 0.4f, 0.2f, 1.f}, kCash{0.3f, 0.7f, 0.3f, 1.f};

// Parts of one mesh: primitives kept alive until the merge.
struct Builder {
    std::vector<std::shared_ptr<Mesh>> keep;
    std::vector<Mesh::Part> parts;
    void add(std::shared_ptr<Mesh> m, vec3 at, Colour c, float yawDeg = 0.f) {
        eng::mat4 t = glm::translate(eng::mat4(1.f), at);
        if (yawDeg != 0.f) t = glm::rotate(t, glm::radians(yawDeg), eng::kUp);
        parts.push_back({m.get(), t, c});
        keep.push_back(std::move(m));
    }
    void box(vec3 size, vec3 centre, Colour c) { add(Mesh::box(size), centre, c); }
    std::shared_ptr<Mesh> done(const std::string& name) { return Mesh::merge(parts, "City/" + name); }
};

// Windows on the four faces of a w x h x d body: a grid of dark panes, or glass bands for towers.
void windows(Builder& b, vec3 size, bool glass) {
    const float w = size.x, h = size.y, d = size.z;
    const float floorH = 3.5f;
    // Storeys of 3.5 after 1.5 is held back: a height of 10 gives 8.5 / 3.5, so 2 floors, and a
    // height of 6 gives 1.
    const int floors = std::max(1, static_cast<int>((h - 1.5f) / floorH));
    for (int face = 0; face < 4; ++face) {
        // Faces 0 and 1 are the +z and -z walls, 2 and 3 the +x and -x walls; the door is in face
        // 0.
        const bool alongX = face < 2;
        const float span = alongX ? w : d;
        // Half the 0.06 pane thickness is added, so the pane's back lies on the wall and its front
        // stands 0.06 out.
        const float out = (alongX ? d : w) * 0.5f + 0.03f;
        const float sign = face % 2 == 0 ? 1.f : -1.f;
        const int cols = std::max(1, static_cast<int>(span / 3.f));
        for (int f = 0; f < floors; ++f) {
            const float y = 1.8f + floorH * static_cast<float>(f);
            // Takes effect when max has raised the count to 1 on a body lower than about 3.3;
            // storeys that were really counted fit.
            if (y + 1.f > h - 0.5f) break;
            if (glass) {
                vec3 sz = alongX ? vec3(span - 1.f, 2.2f, 0.06f) : vec3(0.06f, 2.2f, span - 1.f);
                vec3 c = alongX ? vec3(0.f, y, sign * out) : vec3(sign * out, y, 0.f);
                b.box(sz, c, kGlassBand);
                continue;
            }
            for (int k = 0; k < cols; ++k) {
                // Centres of equal shares of the wall: a span of 12 has 4 columns, at -4.5, -1.5,
                // 1.5 and 4.5.
                const float along =
                    -span * 0.5f + span * (static_cast<float>(k) + 0.5f) / static_cast<float>(cols);
                // Half the usual 1.8 door plus half a 1.3 pane is 0.9 + 0.65 = 1.55, so panes from
                // 1.6 outward clear it. On a 12-wide front the two at -1.5 and 1.5 are left out.
                if (f == 0 && face == 0 && std::fabs(along) < 1.6f) continue;  // the door stands there
                vec3 sz = alongX ? vec3(1.3f, 1.5f, 0.06f) : vec3(0.06f, 1.5f, 1.3f);
                vec3 c = alongX ? vec3(along, y, sign * out) : vec3(sign * out, y, along);
                b.box(sz, c, kWindow);
            }
        }
    }
}

std::shared_ptr<Mesh> building(const CityKinds::Kind& k) {
    Builder b;
    const vec3 s = k.size;
    // The tint is in the vertices: the streaming fades set their materials' colour to white.
    b.box(s, vec3(0.f, s.y * 0.5f, 0.f), k.tint);
    // rfind at position 0 is a starts-with test: glass01 gets bands, neon01 gets panes. Changing a
    // kind's key can therefore change its windows as well as its material.
    windows(b, s, k.matKey.rfind("glass", 0) == 0);
    // Roof slab and a parapet round its edge.
    b.box(vec3(s.x - 0.6f, 0.05f, s.z - 0.6f), vec3(0.f, s.y + 0.025f, 0.f), kRoof);
    // The roof slab is 0.6 smaller than the body, twice this thickness, so it ends at the
    // parapet's inner faces; change both together. The parapet makes the mesh 0.8 taller than
    // size.y.
    const float p = 0.3f, ph = 0.8f;
    b.box(vec3(s.x, ph, p), vec3(0.f, s.y + ph * 0.5f, s.z * 0.5f - p * 0.5f), k.tint);
    b.box(vec3(s.x, ph, p), vec3(0.f, s.y + ph * 0.5f, -s.z * 0.5f + p * 0.5f), k.tint);
    b.box(vec3(p, ph, s.z), vec3(s.x * 0.5f - p * 0.5f, s.y + ph * 0.5f, 0.f), k.tint);
    b.box(vec3(p, ph, s.z), vec3(-s.x * 0.5f + p * 0.5f, s.y + ph * 0.5f, 0.f), k.tint);
    // Chosen by name, not by size, so renaming either kind loses its wide door.
    const bool wide = k.name == "warehouse_a" || k.name == "garage";
    // The door reaches 0.1 out of the wall, further than the panes and glass bands. It therefore
    // hides the band running behind it on a tower, and the garage's panes at -1.75 and 1.75, which
    // the 1.6 test lets through.
    b.box(vec3(wide ? 5.f : 1.8f, wide ? 4.f : 2.4f, 0.1f), vec3(0.f, wide ? 2.f : 1.2f, s.z * 0.5f + 0.05f),
          kDoor);
    return b.done(k.name);
}

// Parts are placed by their centres above a foot near y = 0. The dimensions are fixed here and the
// size in the Items table is not read, so a resized item has to be changed in both places. A name
// without a branch gives null.
std::shared_ptr<Mesh> item(const std::string& n) {
    Builder b;
    if (n == "lamp") {
        b.add(Mesh::cylinder(0.1f, 5.f, 10), vec3(0.f, 2.5f, 0.f), kSteel);
        b.box(vec3(0.1f, 0.1f, 1.2f), vec3(0.f, 4.95f, 0.6f), kSteel);
        b.box(vec3(0.35f, 0.15f, 0.6f), vec3(0.f, 4.85f, 1.1f), kLamp);
    } else if (n == "traffic_light") {
        b.add(Mesh::cylinder(0.1f, 4.f, 10), vec3(0.f, 2.f, 0.f), kSteel);
        b.box(vec3(0.4f, 1.2f, 0.3f), vec3(0.f, 3.6f, 0.1f), kDark);
        b.add(Mesh::sphere(0.12f, 8), vec3(0.f, 4.f, 0.27f), kRed);
        b.add(Mesh::sphere(0.12f, 8), vec3(0.f, 3.6f, 0.27f), kYellow);
        b.add(Mesh::sphere(0.12f, 8), vec3(0.f, 3.2f, 0.27f), kGreen);
    } else if (n == "tree_a") {
        b.add(Mesh::cylinder(0.2f, 2.4f, 8), vec3(0.f, 1.2f, 0.f), kBark);
        b.add(Mesh::sphere(1.7f, 12), vec3(0.f, 3.4f, 0.f), kLeaf);
    } else if (n == "tree_b") {
        b.add(Mesh::cylinder(0.18f, 1.6f, 8), vec3(0.f, 0.8f, 0.f), kBark);
        b.add(Mesh::cone(1.4f, 4.f, 12), vec3(0.f, 3.5f, 0.f), kLeafDark);
    } else if (n == "bench") {
        b.box(vec3(1.8f, 0.08f, 0.5f), vec3(0.f, 0.45f, 0.f), kWood);
        b.box(vec3(1.8f, 0.45f, 0.06f), vec3(0.f, 0.75f, -0.22f), kWood);
        b.box(vec3(0.08f, 0.45f, 0.45f), vec3(-0.8f, 0.22f, 0.f), kSteel);
        b.box(vec3(0.08f, 0.45f, 0.45f), vec3(0.8f, 0.22f, 0.f), kSteel);
    } else if (n == "hydrant") {
        b.add(Mesh::cylinder(0.18f, 0.7f, 10), vec3(0.f, 0.35f, 0.f), kRed);
        b.add(Mesh::sphere(0.2f, 8), vec3(0.f, 0.72f, 0.f), kRed);
        b.box(vec3(0.5f, 0.1f, 0.1f), vec3(0.f, 0.5f, 0.f), kRed);
    } else if (n == "bin") {
        b.add(Mesh::cylinder(0.3f, 0.9f, 12), vec3(0.f, 0.45f, 0.f), kBin);
        b.add(Mesh::cylinder(0.33f, 0.06f, 12), vec3(0.f, 0.92f, 0.f), kDark);
    } else if (n == "cone") {
        b.box(vec3(0.5f, 0.04f, 0.5f), vec3(0.f, 0.02f, 0.f), kOrange);
        b.add(Mesh::cone(0.22f, 0.7f, 12), vec3(0.f, 0.39f, 0.f), kOrange);
    } else if (n == "crate") {
        b.box(vec3(1.f), vec3(0.f, 0.5f, 0.f), kWood);
    } else if (n == "fence_seg") {
        // The posts are 0.1 wide and centred 4.95 from the middle, so their outer faces are at -5
        // and 5 and segments placed 10 apart meet without a gap.
        b.box(vec3(0.1f, 2.f, 0.1f), vec3(-4.95f, 1.f, 0.f), kSteel);
        b.box(vec3(0.1f, 2.f, 0.1f), vec3(4.95f, 1.f, 0.f), kSteel);
        b.box(vec3(10.f, 0.08f, 0.06f), vec3(0.f, 1.9f, 0.f), kSteel);
        b.box(vec3(10.f, 0.08f, 0.06f), vec3(0.f, 0.3f, 0.f), kSteel);
        b.box(vec3(10.f, 1.5f, 0.02f), vec3(0.f, 1.1f, 0.f), Colour(0.6f, 0.62f, 0.62f, 1.f));
    } else if (n == "bus_stop") {
        b.box(vec3(3.f, 0.1f, 1.4f), vec3(0.f, 2.5f, 0.f), kSteel);
        b.box(vec3(3.f, 2.2f, 0.05f), vec3(0.f, 1.3f, -0.65f), kGlow);
        b.box(vec3(0.08f, 2.5f, 0.08f), vec3(-1.45f, 1.25f, 0.6f), kSteel);
        b.box(vec3(0.08f, 2.5f, 0.08f), vec3(1.45f, 1.25f, 0.6f), kSteel);
        b.box(vec3(2.4f, 0.08f, 0.4f), vec3(0.f, 0.5f, -0.4f), kWood);
    } else if (n == "cash") {
        b.box(vec3(0.5f, 0.12f, 0.3f), vec3(0.f, 0.06f, 0.f), kCash);
        // The band is slightly larger than the bundle, 0.52 against 0.5, so their faces do not
        // coincide and flicker.
        b.box(vec3(0.52f, 0.13f, 0.06f), vec3(0.f, 0.06f, 0.f), kWhite);
    } else if (n == "ammo") {
        b.box(vec3(0.5f, 0.3f, 0.3f), vec3(0.f, 0.15f, 0.f), kOlive);
        b.box(vec3(0.51f, 0.06f, 0.31f), vec3(0.f, 0.24f, 0.f), kYellow);
    } else if (n == "handgun") {
        b.box(vec3(0.3f, 0.08f, 0.06f), vec3(0.02f, 0.14f, 0.f), kDark);
        b.box(vec3(0.07f, 0.14f, 0.05f), vec3(-0.08f, 0.06f, 0.f), kDark);
    } else if (n == "case_handgun" || n == "case_machinegun" || n == "case_car") {
        b.add(Mesh::cylinder(0.45f, 0.3f, 16), vec3(0.f, 0.15f, 0.f), kGlow);
        if (n == "case_car") {
            b.box(vec3(0.12f, 0.3f, 0.05f), vec3(0.f, 0.55f, 0.f), kGold);
            b.add(Mesh::disc(0.12f, 12), vec3(0.f, 0.75f, 0.f), kGold);
        } else {
            // Just the two gun cases get here, so anything but case_handgun is the machine gun:
            // longer, and olive.
            const float len = n == "case_handgun" ? 0.5f : 0.9f;
            b.box(vec3(len, 0.3f, 0.25f), vec3(0.f, 0.45f, 0.f), n == "case_handgun" ? kDark : kOlive);
            b.box(vec3(len * 0.3f, 0.04f, 0.04f), vec3(0.f, 0.62f, 0.f), kGold);
        }
    } else {
        return nullptr;
    }
    return b.done(n);
}

CityKinds::Kind B(const char* name, vec3 size, const char* key, Colour tint) {
    return {name, size, key, tint, true, CityKinds::Prop::None};
}
CityKinds::Kind I(const char* name, vec3 size, CityKinds::Prop prop = CityKinds::Prop::None) {
    // The item's name doubles as its material key, and the tint stays white because item gives
    // each part its own colour.
    return {name, size, name, Colour(1.f), false, prop};
}
}  // namespace

const std::vector<CityKinds::Kind>& CityKinds::Buildings() {
    // Built on the first call, so it is ready even while statics are still being initialised.
    // Nothing alters it afterwards, which keeps the pointers that Find returns valid.
    static const std::vector<Kind> list = {
        B("house_a", {10, 8, 10}, "brick01", {0.72f, 0.36f, 0.27f, 1.f}),
        B("house_b", {12, 10, 10}, "plaster01", {0.93f, 0.86f, 0.7f, 1.f}),
        B("shop_a", {16, 6, 12}, "plaster02", {0.75f, 0.83f, 0.9f, 1.f}),
        B("apartment_a", {18, 24, 18}, "concrete01", {0.7f, 0.7f, 0.68f, 1.f}),
        B("office_a", {20, 40, 20}, "glass01", {0.55f, 0.68f, 0.8f, 1.f}),
        B("office_b", {16, 60, 16}, "glass02", {0.5f, 0.58f, 0.66f, 1.f}),
        B("warehouse_a", {30, 10, 20}, "metal01", {0.6f, 0.64f, 0.6f, 1.f}),
        B("casino", {34, 14, 20}, "neon01", {0.85f, 0.35f, 0.75f, 1.f}),
        B("garage", {14, 6, 10}, "concrete02", {0.62f, 0.6f, 0.55f, 1.f}),
        B("stand", {40, 8, 8}, "concrete01", {0.7f, 0.7f, 0.68f, 1.f}),
    };
    return list;
}

const std::vector<CityKinds::Kind>& CityKinds::Items() {
    static const std::vector<Kind> list = {
        I("lamp", {0.3f, 5.f, 0.3f}, Prop::StreetLight),
        I("traffic_light", {0.4f, 4.2f, 0.4f}, Prop::StreetLight),
        I("tree_a", {0.5f, 5.f, 0.5f}),
        I("tree_b", {0.5f, 5.5f, 0.5f}),
        I("bench", {1.8f, 1.f, 0.6f}),
        I("hydrant", {0.5f, 0.8f, 0.4f}, Prop::Recycle),
        I("bin", {0.6f, 0.95f, 0.6f}, Prop::Recycle),
        I("cone", {0.5f, 0.75f, 0.5f}, Prop::Recycle),
        I("crate", {1.f, 1.f, 1.f}),
        I("fence_seg", {10.f, 2.f, 0.2f}),
        I("bus_stop", {3.f, 2.6f, 1.4f}),
    };
    return list;
}

const CityKinds::Kind* CityKinds::Find(std::string_view name) {
    for (const auto* list : {&Buildings(), &Items()})
        for (const Kind& k : *list)
            if (k.name == name) return &k;
    return nullptr;
}

std::shared_ptr<eng::Mesh> CityKinds::MakeMesh(const std::string& name) {
    for (const Kind& k : Buildings())
        if (k.name == name) return building(k);
    return item(name);
}

void CityKinds::RegisterMeshes() {
    static const bool done = [] {
        // These have a shape in item but no entry in either table, so they are listed by hand;
        // Find gives null for them.
        std::vector<std::string> names = {"cash",    "ammo", "handgun", "case_handgun", "case_machinegun",
                                          "case_car"};
        for (const auto* list : {&Buildings(), &Items()})
            for (const Kind& k : *list) names.push_back(k.name);
        // A table entry without a branch in item yields null and is passed over with no message,
        // so a new item kind needs its branch there too.
        for (const std::string& n : names)
            if (auto m = MakeMesh(n)) eng::MeshLib::add(MeshName(n), std::move(m));
        return true;
    }();
    (void)done;
}

namespace {
// The game's templates name these meshes, so they exist whenever the game library is loaded.
const bool kMeshesRegistered = (CityKinds::RegisterMeshes(), true);
}  // namespace

}  // namespace city
