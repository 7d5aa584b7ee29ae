// A scene's collision matrix as rows of layer names, applied when the component is created.
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/tests/PhysicsFixture.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"

namespace eng::test {
namespace {

class LayerMatrixTest : public PhysicsTest {
  protected:
    // The rows are filled in only after add() has returned, so apply() is called by hand to bring
    // them into phys. The scene file test does without this helper.
    LayerMatrix* matrix(std::vector<LayerRow> rows) {
        auto* m = e.world().create("Layers")->add<LayerMatrix>();
        m->rows = std::move(rows);
        m->apply(phys);
        return m;
    }
    static LayerRow row(const char* layer, std::initializer_list<std::string_view> with) {
        return LayerRow{layer, LayerMask::of(with)};
    }
    bool pair(const char* a, const char* b) const { return phys.layerPair(layerOf(a), layerOf(b)); }
};

TEST_F(LayerMatrixTest, RowsSettleTheirPairsBothWaysAndUnlistedLayersKeepTheDefault) {
    // The Default / Car case below expects true, so applying the matrix must put a pair with an
    // unlisted layer back to its default, not leave it as found.
    phys.setLayerPair(layerOf("Default"), layerOf("Car"), false);  // an earlier run-time change
    // One mention is enough to turn a pair on: Floor names Player, Player does not name Floor, and
    // both orders still collide. An empty row gives its layer a row without naming a partner, so
    // AI / AI is off while AI / Player is on through Player's row.
    matrix({row("Floor", {"Player", "Ragdoll"}), row("Player", {"AI"}), row("AI", {}), row("Ragdoll", {}),
            row("Car", {})});
    struct Case {
        const char* a;
        const char* b;
        bool on;
    };
    for (const Case& c :
         {Case{"Floor", "Player", true}, Case{"Player", "Floor", true}, Case{"Ragdoll", "Floor", true},
          Case{"AI", "Player", true}, Case{"AI", "AI", false}, Case{"Player", "Player", false},
          Case{"Ragdoll", "Player", false}, Case{"Car", "Floor", false},
          // pairs with a layer that has no row: the default matrix
          Case{"Default", "Player", true}, Case{"Default", "Car", true}, Case{"UI", "Player", false},
          Case{"BUILDING", "Ragdoll", true}}) {
        EXPECT_EQ(pair(c.a, c.b), c.on) << c.a << " / " << c.b;
    }
}

TEST_F(LayerMatrixTest, BodiesOnAPairTheMatrixTurnsOffPassThrough) {
    floor(0.f, "Floor");
    // Floor and Player both have rows and neither names the other, which turns their pair off.
    matrix({row("Floor", {"Ragdoll"}), row("Player", {}), row("Ragdoll", {})});
    Body* player = dynBox("player", vec3(-2.f, 1.f, 0.f));
    player->node()->setLayer(std::string_view("Player"));
    Body* limb = dynBox("limb", vec3(2.f, 1.f, 0.f));
    limb->node()->setLayer(std::string_view("Ragdoll"));
    // 60 steps of 0.02 s are 1.2 s, enough for free fall to carry the player well past -2, while
    // the limb rests with its centre half a box above the floor.
    steps(60);
    EXPECT_LT(player->node()->pos().y, -2.f);
    EXPECT_NEAR(limb->node()->pos().y, 0.5f, 0.1f);
}

TEST_F(LayerMatrixTest, ASceneFileAppliesItsMatrixAndSkipsAnUnknownLayer) {
    // The log is shared between tests, so it is emptied for the checks at the end to see this load
    // alone.
    Log::clear();
    const std::string text = R"({"format": 1, "kind": "scene", "name": "t", "nodes": [
        {"id": 1, "name": "Layers", "comps": [{"id": 2, "type": "LayerMatrix", "f": {"rows": [
            {"layer": "Floor", "collidesWith": ["Player"]},
            {"layer": "Nope", "collidesWith": ["Player"]},
            {"layer": "Player", "collidesWith": []}]}}]}]})";
    std::string err;
    auto desc = parseSceneText(text, "city.json", err);
    ASSERT_TRUE(desc) << err;
    buildDesc(e.world(), *desc, BuildOptions{});
    EXPECT_TRUE(pair("Floor", "Player"));
    EXPECT_FALSE(pair("Player", "Player"));
    EXPECT_FALSE(pair("Floor", "Floor"));
    // The row with the unknown name is reported without counting as an error, and the rows around
    // it still take effect.
    EXPECT_TRUE(Log::contains("LayerMatrix on Layers: no layer named \"Nope\""));
    EXPECT_EQ(Log::errorCount(), 0);
}

}  // namespace
}  // namespace eng::test
