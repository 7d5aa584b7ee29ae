/*
 * Builds the drawn ground when the component is created: onCreate passes the pieces to BuildMesh,
 * which places a unit plane for each, takes its level from KindHeight and its colour from
 * KindColour, and merges them into one mesh. Pieces changed afterwards do not show until a mesh is
 * built and set again.
 */
#include "game/city/CityGround.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshDraw.h"

namespace city {

ENG_REGISTER(CityGround)

void CityGround::reflect(eng::Reflect<CityGround>& r) {
    r.field("pieces", &CityGround::pieces);
}

eng::Colour CityGround::KindColour(GROUNDKIND k) {
    switch (k) {
        case GROUNDKIND::GRASS:
            return {0.3f, 0.52f, 0.25f, 1.f};
        case GROUNDKIND::PAVING:
            return {0.55f, 0.52f, 0.46f, 1.f};
        case GROUNDKIND::PARKING:
            return {0.36f, 0.36f, 0.38f, 1.f};
        case GROUNDKIND::OUTSIDE:
            return {0.1f, 0.14f, 0.3f, 1.f};
        case GROUNDKIND::SIDEWALK:
            return {0.42f, 0.42f, 0.41f, 1.f};
        case GROUNDKIND::ASPHALT:
            return {0.2f, 0.2f, 0.22f, 1.f};
        case GROUNDKIND::LANELINE:
            return {0.95f, 0.95f, 0.9f, 1.f};
        case GROUNDKIND::ZEBRA:
            return {0.95f, 0.95f, 0.95f, 1.f};
        case GROUNDKIND::ARROW:
            return {0.95f, 0.9f, 0.6f, 1.f};
    }
    // Reached for a value that no case lists; with no default label, a compiler can warn when a
    // new kind is left out.
    return eng::Colour(1.f);
}

float CityGround::KindHeight(GROUNDKIND k) {
    // Steps of 2 cm keep the layers apart in the depth buffer at street distances.
    switch (k) {
        case GROUNDKIND::OUTSIDE:
            return -0.04f;
        case GROUNDKIND::GRASS:
            return 0.f;
        case GROUNDKIND::PAVING:
        case GROUNDKIND::PARKING:
            return 0.02f;
        case GROUNDKIND::SIDEWALK:
            return 0.04f;
        case GROUNDKIND::ASPHALT:
            return 0.06f;
        default:
            return 0.08f;
    }
}

std::shared_ptr<eng::Mesh> CityGround::BuildMesh(const std::vector<GroundTile>& pieces) {
    // The parts hold bare pointers to this plane, so it has to live until the merge.
    auto unit = eng::Mesh::plane(eng::vec2(1.f), 1);
    std::vector<eng::Mesh::Part> parts;
    parts.reserve(pieces.size());
    for (const GroundTile& p : pieces) {
        eng::mat4 t = glm::translate(eng::mat4(1.f), eng::vec3(p.centre.x, KindHeight(p.kind), p.centre.y));
        // A positive turn about +y takes +z toward +x: the city's yaw.
        t = glm::rotate(t, glm::radians(p.yaw), eng::kUp);
        // GLM multiplies on the right, so vertices are scaled first, then turned, then moved. A 4
        // by 20 piece with yaw 90 thus ends up 20 long in x; scaling after the turn would stretch
        // it along the wrong axes.
        t = glm::scale(t, eng::vec3(p.size.x, 1.f, p.size.y));
        parts.push_back({unit.get(), t, KindColour(p.kind)});
    }
    return eng::Mesh::merge(parts, "CityGround");
}

void CityGround::onCreate() {
    auto* draw = node()->find<eng::MeshDraw>();
    if (!draw) draw = node()->add<eng::MeshDraw>();
    draw->setMesh(BuildMesh(pieces));
}

}  // namespace city
