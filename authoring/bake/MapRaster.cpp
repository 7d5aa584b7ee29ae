/*
 * Draws the city from above into a square RGBA image: first the background, then the ground pieces
 * from lowest to highest, then the building footprints. Draw settles the order and the colours,
 * and each shape goes through fill, which overwrites pixels without blending, so whatever is drawn
 * last wins.
 */
#include "authoring/bake/MapRaster.h"

#include <algorithm>
#include <cmath>

#include "game/city/CityGround.h"
#include "game/city/CityKinds.h"

namespace city::bake {

namespace {
// Fills the rotated rectangle (centre, full size, yaw clockwise from above) with one colour.
void fill(eng::Image& img, eng::vec2 c, eng::vec2 size, float yawDeg, eng::Colour col) {
    // Pixels per world unit, taken from the width alone, so the image has to be square. At 2048
    // pixels it is 2048 / 2000 = 1.024.
    const float scale = static_cast<float>(img.w) / (MapRaster::kWorldMax - MapRaster::kWorldMin);
    const float yaw = glm::radians(yawDeg);
    // Local x runs along (cos, -sin), local z along (sin, cos) in world x, z.
    const eng::vec2 ax(std::cos(yaw), -std::sin(yaw)), az(std::sin(yaw), std::cos(yaw));
    const eng::vec2 h = size * 0.5f;
    // Half the diagonal reaches the corners at any yaw, so the pixel box below encloses the
    // rotated rectangle; the test inside the loop cuts it to shape.
    const float reach = glm::length(h);
    // The box is clamped to the image, so a shape partly outside is cropped and one wholly outside
    // leaves an empty loop.
    const int x0 = std::max(0, static_cast<int>((c.x - reach - MapRaster::kWorldMin) * scale));
    const int x1 = std::min(img.w - 1, static_cast<int>((c.x + reach - MapRaster::kWorldMin) * scale));
    // Rows run against z, so the far edge c.y + reach gives the first row. The y of these vectors
    // is world z.
    const int y0 = std::max(0, static_cast<int>((MapRaster::kWorldMax - (c.y + reach)) * scale));
    const int y1 = std::min(img.h - 1, static_cast<int>((MapRaster::kWorldMax - (c.y - reach)) * scale));
    const glm::u8vec4 px(static_cast<uint8_t>(std::clamp(col.r, 0.f, 1.f) * 255.f),
                         static_cast<uint8_t>(std::clamp(col.g, 0.f, 1.f) * 255.f),
                         static_cast<uint8_t>(std::clamp(col.b, 0.f, 1.f) * 255.f), 255);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // The pixel's centre is tested, hence the half: at scale 1.024 column 0 stands for x =
            // -1000 + 0.5 / 1.024, about -999.51.
            const eng::vec2 p(MapRaster::kWorldMin + (static_cast<float>(x) + 0.5f) / scale,
                              MapRaster::kWorldMax - (static_cast<float>(y) + 0.5f) / scale);
            const eng::vec2 d = p - c;
            if (std::fabs(glm::dot(d, ax)) > h.x || std::fabs(glm::dot(d, az)) > h.y) continue;
            uint8_t* o =
                &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(img.w) + static_cast<size_t>(x)) * 4];
            o[0] = px.r;
            o[1] = px.g;
            o[2] = px.b;
            o[3] = px.a;
        }
}
}  // namespace

eng::Image MapRaster::Draw(const std::vector<GroundTile>& pieces, const std::vector<PlacementRow>& rows,
                           int size) {
    return Draw(pieces, rows, size, Palette{});
}

eng::Image MapRaster::Draw(const std::vector<GroundTile>& pieces, const std::vector<PlacementRow>& rows,
                           int size, const Palette& palette) {
    eng::Image img;
    img.w = img.h = size;
    // Starts fully transparent; pixels that no shape covers stay so when the background has zero
    // alpha.
    img.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    // Alpha only decides whether the background is drawn, as fill writes every pixel opaque. Twice
    // the world's size covers the picture to its edges.
    if (palette.background.a > 0.f)
        fill(img, {0.f, 0.f}, eng::vec2(kWorldMax - kWorldMin) * 2.f, 0.f, palette.background);
    auto colour = [&](GROUNDKIND k) {
        const size_t i = static_cast<size_t>(k);
        return i < palette.ground.size() ? palette.ground[i] : CityGround::KindColour(k);
    };
    // Lowest first, as they lie.
    std::vector<const GroundTile*> order;
    for (const GroundTile& p : pieces) order.push_back(&p);
    // The stable sort keeps the input order among pieces of equal height, so overlaps between them
    // come out the same on each run.
    std::stable_sort(order.begin(), order.end(), [](const GroundTile* a, const GroundTile* b) {
        return CityGround::KindHeight(a->kind) < CityGround::KindHeight(b->kind);
    });
    for (const GroundTile* p : order) fill(img, p->centre, p->size, p->yaw, colour(p->kind));
    const eng::Colour building = palette.building;
    for (const PlacementRow& r : rows) {
        if (r.root != "Buildings") continue;
        const CityKinds::Kind* k = CityKinds::Find(r.name);
        // A building whose name has no known kind has no size to draw and is left out without a
        // message.
        if (k) fill(img, {r.pos.x, r.pos.z}, {k->size.x, k->size.z}, r.rot.y, building);
    }
    return img;
}

}  // namespace city::bake
