// The shipped slot machine seen from its camera spot, offscreen at 800 x 480: each reel turned to each symbol
// shows that symbol's colour on the pay row; the buttons and lever the slot mission's ray looks for are
// there, on its layer, under the names it compares.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayHit.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/View.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "game/foundation/GameContext.h"
#include "game/gameui/SlotController.h"
#include "game/gameui/SlotMachineMesh.h"

namespace city::test {
namespace {

constexpr int kW = 800, kH = 480;

struct SlotMachineShot : ::testing::Test {
    std::unique_ptr<eng::Engine> engine;
    eng::Renderer* render = nullptr;
    SlotController* machine = nullptr;
    eng::View* view = nullptr;

    void SetUp() override {
        eng::Log::setEcho(false);
        eng::EngineConfig cfg;
        cfg.screenW = kW;
        cfg.screenH = kH;
        cfg.headless = true;
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        std::string err;
        auto made = eng::Renderer::create({eng::RenderConfig::Kind::Offscreen, kW, kH, "slot"}, err);
        ASSERT_TRUE(made) << err;
        eng::installPhysics(*engine);
        engine->addModule(std::make_unique<eng::Animation>());
        render = engine->addModule(std::move(made));
        eng::res().setRoots(eng::defaultAssetRoots());
        eng::Node* n = eng::spawn(engine->world(), eng::res().tmpl("Slot/SlotMachine"));
        ASSERT_NE(n, nullptr);
        machine = n->find<SlotController>();
        ASSERT_NE(machine, nullptr);
        ASSERT_TRUE(machine->camPos);
        eng::Node* cam = engine->world().create("Camera");
        cam->setPos(machine->camPos->pos());
        cam->setRot(machine->camPos->rot());
        view = cam->add<eng::View>();
        view->main = true;
        engine->runFrame(0.02);
    }
    void TearDown() override {
        engine.reset();
        GameContext::bind(nullptr);
        eng::res().setRoots({});
    }
    eng::Image shoot(const std::string& name) {
        engine->runFrame(0.02);
        eng::Image img = render->capture();
        const std::filesystem::path dir = std::filesystem::path(CITY_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        std::string error;
        EXPECT_TRUE(img.writePng((dir / (name + ".png")).string(), error)) << error;
        return img;
    }
    SlotWheel* reel(int i) {
        const eng::Ref<SlotWheel>* r[] = {&machine->slotWheel1, &machine->slotWheel2, &machine->slotWheel3};
        return r[i]->get();
    }
    /// The pixel where a reel meets the pay row (its front point, in the machine's +z).
    glm::u8vec4 payRow(const eng::Image& img, int i) {
        eng::Node* r = reel(i)->node();
        const eng::vec3 front =
            r->parent()->rot() * eng::vec3(0.f, 0.f, SlotMachineMesh::kReelRadius + 0.02f);
        const eng::vec3 px = view->worldToPixel(r->pos() + front);
        return img.at(static_cast<int>(px.x), static_cast<int>(px.y));
    }
};

int distance(glm::u8vec4 p, eng::Colour c) {
    return std::abs(p.r - static_cast<int>(c.r * 255)) + std::abs(p.g - static_cast<int>(c.g * 255)) +
           std::abs(p.b - static_cast<int>(c.b * 255));
}

TEST_F(SlotMachineShot, EveryReelShowsTheSymbolItIsTurnedTo) {
    // Two pictures per symbol round: reel k shows symbol (s + k) mod 6, so each reel meets each symbol.
    for (int s = 0; s < 6; ++s) {
        for (int k = 0; k < 3; ++k)
            reel(k)->SetTurn(SlotWheel::SymbolTurn(static_cast<SLOTTYPE>((s + k) % 6)));
        const eng::Image img = shoot("slot_machine_" + std::to_string(s));
        for (int k = 0; k < 3; ++k) {
            const auto want = static_cast<SLOTTYPE>((s + k) % 6);
            const glm::u8vec4 p = payRow(img, k);
            // Nearer its own colour than any other symbol's.
            int best = 1 << 20, bestSymbol = -1;
            for (int o = 0; o < 6; ++o) {
                const int d = distance(p, SlotMachineMesh::SymbolColour(static_cast<SLOTTYPE>(o)));
                if (d < best) best = d, bestSymbol = o;
            }
            EXPECT_EQ(bestSymbol, static_cast<int>(want))
                << "reel " << k << " at " << int(p.r) << "," << int(p.g) << "," << int(p.b);
            EXPECT_LT(best, 90) << "reel " << k;
        }
    }
}

TEST_F(SlotMachineShot, TheRayTargetsAreOnTheItemsLayerUnderTheirNames) {
    const eng::LayerMask items = eng::LayerMask::of({"Items"});
    const std::pair<const eng::Ref<eng::Node>*, const char*> targets[] = {
        {&machine->betOneBtn, "betOneBtn"},     {&machine->betFiveBtn, "betFiveBtn"},
        {&machine->betTenBtn, "betTenBtn"},     {&machine->cashOutBtn, "cashOutBtn"},
        {&machine->moreGameBtn, "moreGameBtn"}, {&machine->slotBar, "slotBar"}};
    eng::PhysicsWorld* physics = engine->get<eng::PhysicsWorld>();
    for (const auto& [ref, name] : targets) {
        eng::Node* n = ref->get();
        ASSERT_NE(n, nullptr) << name;
        EXPECT_EQ(n->name(), name);
        // A ray from the camera spot through the target hits that very object on the mission's layer.
        const eng::vec3 from = machine->camPos->pos();
        const eng::vec3 to = n->pos() + n->rot() * eng::vec3(0.f, 0.05f, 0.f);
        eng::RayHit hit;
        ASSERT_TRUE(physics->castRay(from, glm::normalize(to - from), 10.f, items, false, &hit)) << name;
        EXPECT_EQ(hit.node.get(), n) << name;
    }
    EXPECT_TRUE(machine->slotActiveObj);
}

}  // namespace
}  // namespace city::test
