#include "game/gameui/MapAreaMesh.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"

namespace city {

namespace {
using eng::Mesh;
using eng::vec3;
using eng::vec4;

// Rectangles (x0, z0, x1, z1) of map units, each a plane facing up at y 0.
std::shared_ptr<Mesh> planes(const std::vector<vec4>& rects, const std::string& name) {
    std::vector<std::shared_ptr<Mesh>> keep;
    std::vector<Mesh::Part> parts;
    for (const vec4& r : rects) {
        if (r.z <= r.x || r.w <= r.y) continue;
        keep.push_back(Mesh::plane(eng::vec2(r.z - r.x, r.w - r.y)));
        parts.push_back({keep.back().get(),
                         glm::translate(eng::mat4(1.f), vec3((r.x + r.z) * 0.5f, 0.f, (r.y + r.w) * 0.5f)),
                         eng::Colour(1.f)});
    }
    return Mesh::merge(parts, name);
}
}  // namespace

vec4 MapAreaMesh::CityArea(int L) {
    // Blocks of 100 from the grid's low corner (-800, -900): the district is columns 6-9 x rows 8-10, level 1
    // adds columns 4-11 x rows 6-12, level 2 columns 2-13 x rows 3-14, level 3 the rest of the map.
    switch (std::clamp(L, 0, 3)) {
        case 0:
            return {-200.f, -100.f, 200.f, 200.f};
        case 1:
            return {-400.f, -300.f, 400.f, 400.f};
        case 2:
            return {-600.f, -600.f, 600.f, 600.f};
        default:
            return {-1000.f, -1000.f, 1000.f, 1000.f};
    }
}

vec4 MapAreaMesh::MapArea(int L) {
    return (CityArea(L) + 1000.f) / 5.f;
}

std::shared_ptr<Mesh> MapAreaMesh::MakeMask(int L) {
    const vec4 in = MapArea(L), out = MapArea(L + 1);
    return planes({{out.x, out.y, out.z, in.y},  // south
                   {out.x, in.w, out.z, out.w},  // north
                   {out.x, in.y, in.x, in.w},    // west
                   {in.z, in.y, out.z, in.w}},   // east
                  MaskName(L));
}

std::shared_ptr<Mesh> MapAreaMesh::MakeLine(int k) {
    const vec4 a = MapArea(k / 2 + k % 2);
    const float h = kLineWidth * 0.5f;
    return planes({{a.x - h, a.y - h, a.z + h, a.y + h},
                   {a.x - h, a.w - h, a.z + h, a.w + h},
                   {a.x - h, a.y + h, a.x + h, a.w - h},
                   {a.z - h, a.y + h, a.z + h, a.w - h}},
                  LineName(k));
}

void MapAreaMesh::RegisterMeshes() {
    static const bool done = [] {
        for (int L = 0; L < kLevels; ++L) eng::MeshLib::add(MaskName(L), MakeMask(L));
        for (int k = 0; k < 2 * kLevels; ++k) eng::MeshLib::add(LineName(k), MakeLine(k));
        return true;
    }();
    (void)done;
}

namespace {
// The city scene's map names these meshes, so they exist whenever the game library is loaded.
const bool kMeshesRegistered = (MapAreaMesh::RegisterMeshes(), true);
}  // namespace

}  // namespace city
