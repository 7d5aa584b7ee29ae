// The map recipe: a malformed recipe names its file and line, the picture shows each piece of ground and
// each building in the recipe's colours at its place, and a scene without ground is refused.
#include <gtest/gtest.h>

#include "authoring/bake/MapBake.h"

namespace city::bake {
namespace {

// Exercises the path from a JSON recipe and a scene to the drawn map. MapBake::ParseRecipe yields
// the size and palette, MapBake::ReadGround yields the ground pieces, and MapRaster::Draw combines
// them with building rows into an image. Two helpers make that image testable: one turns a recipe
// colour into the pixel bytes expected, the other finds the pixel over a city position. The
// refusal tests stop at the first two steps and look for one error apiece.
glm::u8vec4 rgb(eng::Colour c) {
    return {static_cast<uint8_t>(c.r * 255.f), static_cast<uint8_t>(c.g * 255.f),
            static_cast<uint8_t>(c.b * 255.f), 255};
}
// The pixel over city (x, z) of a picture covering -1000..1000 with its top row at z = +1000.
glm::u8vec4 at(const eng::Image& img, float x, float z) {
    // One scale serves both axes, so the picture must be square. At 200 pixels it is 0.1, ten city
    // units to a pixel.
    const float s = static_cast<float>(img.w) / 2000.f;
    // City (60, 60) gives column 106 and row 94 from the top, which the flip below turns into row
    // 105. An x of +1000 or a z of -1000 would fall just outside the image.
    const int col = static_cast<int>((x + 1000.f) * s), rowFromTop = static_cast<int>((1000.f - z) * s);
    return img.at(col, img.h - 1 - rowFromTop);
}

TEST(MapBake, AMalformedRecipeNamesItsFileAndLine) {
    const struct {
        const char* text;
        const char* want;
    } rows[] = {
        {"{\n \"pixels\": 10\n}", "map.json:2:"},
        {"{\n \"pixels\": 2048,\n \"ground\": {\"LAVA\": [1, 0, 0]}\n}", "map.json:3:"},
        {"{\n \"buildings\": [1, 2]\n}", "three numbers"},
        {"{\n \"background\": [0, 2, 0]\n}", "three numbers"},
        {"{\n \"picture\": \"../map.png\"\n}", "resource path"},
        {"{\n \"colour\": [1, 1, 1]\n}", "unknown key \"colour\""},
        {"{\n \"pixels\": \n}", "map.json:3:"},
    };
    for (const auto& r : rows) {
        MapBake::Recipe recipe;
        std::vector<std::string> errors;
        EXPECT_FALSE(MapBake::ParseRecipe(r.text, "city/map.json", recipe, errors)) << r.text;
        ASSERT_EQ(errors.size(), 1u) << r.text;
        EXPECT_NE(errors[0].find(r.want), std::string::npos) << errors[0];
    }
}

TEST(MapBake, ThePictureShowsGroundAndBuildingsInTheRecipesColours) {
    const std::string text = R"({
 "pixels": 200,
 "background": [0.1, 0.14, 0.3],
 "buildings": [0.16, 0.16, 0.2],
 "ground": {"ASPHALT": [0.42, 0.42, 0.45], "GRASS": [0.36, 0.6, 0.3]}
})";
    MapBake::Recipe recipe;
    std::vector<std::string> errors;
    ASSERT_TRUE(MapBake::ParseRecipe(text, "map.json", recipe, errors)) << errors.front();
    const std::string scene = R"({"format": 1, "kind": "scene", "nodes": [{"id": 1, "name": "World",
      "children": [{"id": 2, "name": "Ground", "comps": [{"id": 3, "type": "CityGround", "f": {"pieces": [
        {"kind": "GRASS", "centre": [0, 50], "size": [400, 300], "yaw": 0},
        {"kind": "ASPHALT", "centre": [0, -50], "size": [300, 14], "yaw": 0}]}}]}]}]})";
    std::vector<GroundTile> pieces;
    ASSERT_TRUE(MapBake::ReadGround(scene, "Trivanes.json", pieces, errors));
    ASSERT_EQ(pieces.size(), 2u);
    std::vector<PlacementRow> rows(1);
    rows[0].root = "Buildings";
    rows[0].name = "office_a";  // 20 x 20
    rows[0].pos = eng::vec3(60.f, 0.f, 60.f);
    const eng::Image img = MapRaster::Draw(pieces, rows, recipe.pixels, recipe.palette);
    ASSERT_EQ(img.w, 200);
    // The grass spans z -100 to 200 and so lies under this point too: the road must be painted
    // over it.
    EXPECT_EQ(at(img, 0.f, -50.f), rgb({0.42f, 0.42f, 0.45f, 1.f}));   // the road
    EXPECT_EQ(at(img, -120.f, 100.f), rgb({0.36f, 0.6f, 0.3f, 1.f}));  // the lot
    // The building covers 50 to 70 on both axes, again on top of the grass.
    EXPECT_EQ(at(img, 60.f, 60.f), rgb({0.16f, 0.16f, 0.2f, 1.f}));    // the building
    EXPECT_EQ(at(img, -600.f, 600.f), rgb({0.1f, 0.14f, 0.3f, 1.f}));  // outside the district
}

TEST(MapBake, ASceneWithoutGroundIsRefused) {
    std::vector<GroundTile> pieces;
    std::vector<std::string> errors;
    EXPECT_FALSE(MapBake::ReadGround(R"({"nodes": [{"id": 1, "name": "World"}]})", "baked/Trivanes.json",
                                     pieces, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("baked/Trivanes.json: no CityGround"), std::string::npos) << errors[0];
    errors.clear();
    // The bad piece is named by its position in the list, and gives one error although it also
    // lacks a centre and a size.
    EXPECT_FALSE(MapBake::ReadGround(
        R"({"nodes": [{"comps": [{"type": "CityGround", "f": {"pieces": [{"kind": "MUD"}]}}]}]})", "T.json",
        pieces, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("CityGround.pieces[0]"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace city::bake
