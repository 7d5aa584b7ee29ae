// A page fitted by the screen-fit wiring, written out and loaded back as the bake does, then drawn offscreen
// on the reference screen and on a wider one: the fitted sprites keep their share of the screen. The shots
// go to build/test/screens/fit/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "authoring/tools/VexuFitScreenEdit.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/edit/EditHost.h"
#include "engine/render/Renderer.h"
#include "engine/render/View.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Template.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiPainter.h"

namespace city::test {
namespace {

// Authored on 800 x 480: a red bar the screen's width across the middle, a green button near the top right.
const char* kPage = R"({"format": 1, "kind": "template", "name": "FitPage", "nodes": [
  {"id": 1, "name": "FitPage", "comps": [{"id": 2, "type": "UiRoot"}], "children": [
    {"id": 3, "name": "Bar", "comps": [{"id": 4, "type": "SpriteWidget",
      "f": {"sprite": "white", "width": 800, "height": 60, "colour": [1, 0, 0, 1]}}]},
    {"id": 5, "name": "Button", "pos": [370, 210, 0], "comps": [{"id": 6, "type": "SpriteWidget",
      "f": {"sprite": "white", "width": 50, "height": 40, "depth": 2, "colour": [0, 1, 0, 1]}}]}]}]})";

// The page as the wiring pass leaves it in the baked tree.
std::string fittedPage() {
    eng::EditHost host;
    EXPECT_TRUE(host.loadText(kPage, "FitPage.json"));
    auto* tool = host.world().create("Tools")->add<VexuFitScreenEdit>();
    tool->root = host.find("FitPage");
    tool->runFlag = true;
    host.runEditFrames(1);
    host.world().destroyNow(tool->node());
    return host.text();
}

bool red(glm::u8vec4 p) {
    return p.r > 200 && p.g < 60 && p.b < 60;
}
bool green(glm::u8vec4 p) {
    return p.g > 200 && p.r < 60 && p.b < 60;
}

TEST(FitScreens, AFittedPageKeepsItsShareOfEveryScreen) {
    eng::Log::setEcho(false);
    eng::res().setRoots(eng::defaultAssetRoots());
    std::string err;
    auto desc = eng::parseSceneText(fittedPage(), "FitPage.json", err);
    ASSERT_TRUE(desc) << err;
    const eng::Template page("Test/FitPage", std::move(desc));
    const std::filesystem::path dir = std::filesystem::path(CITY_BUILD_DIR) / "screens/fit";
    std::filesystem::create_directories(dir);
    for (const auto& [w, h] : {std::pair{800, 480}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        eng::EngineConfig cfg;
        cfg.screenW = w;
        cfg.screenH = h;
        cfg.headless = true;
        eng::Engine e(cfg);
        auto made = eng::Renderer::create({eng::RenderConfig::Kind::Offscreen, w, h, "fit"}, err);
        ASSERT_TRUE(made) << "no offscreen OpenGL context: " << err;
        eng::Renderer* r = e.addModule(std::move(made));
        auto* ui = e.addModule(std::make_unique<eng::Ui>(e));
        eng::UiPainter painter(*ui, r->canvas());
        e.world().create("Cam")->add<eng::View>()->background = eng::Colour(0.f, 0.f, 0.f, 1.f);
        ASSERT_TRUE(eng::spawn(e.world(), &page, nullptr));
        e.runFrame(1.0 / 60);
        eng::Image img = r->capture();
        ASSERT_EQ(img.w, w);
        EXPECT_TRUE(img.writePng(
            (dir / ("fit_" + std::to_string(w) + "x" + std::to_string(h) + ".png")).string(), err))
            << err;
        // The bar spans the whole width on its row.
        EXPECT_TRUE(red(img.at(1, h / 2)));
        EXPECT_TRUE(red(img.at(w - 2, h / 2)));
        // The button's centre sits at 96.25 % of the width: its face there, the background just past its
        // edges.
        const int cx = static_cast<int>(0.9625f * static_cast<float>(w) + 0.5f);
        const int cy = static_cast<int>(static_cast<float>(h) * (0.5f + 210.f / 480.f));
        EXPECT_TRUE(green(img.at(cx, cy)));
        int left = cx, right = cx;
        while (left > 0 && green(img.at(left - 1, cy))) --left;
        while (right + 1 < w && green(img.at(right + 1, cy))) ++right;
        EXPECT_NEAR((left + right) / 2.f, 0.9625f * static_cast<float>(w), 2.f);
    }
    eng::res().setRoots({});
}

}  // namespace
}  // namespace city::test
