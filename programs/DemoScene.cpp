/*
 * Fills the engine's world with a camera, a sun, a ground plane and 24 coloured blocks in four
 * rows, three on each side of an empty middle column. Nothing is random, so each call lays out the
 * same scene.
 */
#include "programs/DemoScene.h"

#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/View.h"

namespace city {

void buildDemoScene(eng::Engine& e) {
    using namespace eng;
    Node* cam = e.world().create("Main Camera");
    cam->setPos({0, 6, -14});
    cam->face({0, 1, 4});
    auto* view = cam->add<View>();
    view->main = true;
    view->background = {0.45f, 0.62f, 0.85f, 1};

    Node* sun = e.world().create("Sun");
    sun->setEuler({50, 30, 0});
    sun->add<Light>();

    Node* ground = e.world().create("Ground");
    auto* g = ground->add<MeshDraw>();
    g->mesh = "plane";
    g->setShared(Shading::make(ShadingKind::Lit, {0.35f, 0.37f, 0.4f, 1}));
    ground->setLocalScale({6, 1, 6});

    const Colour colours[] = {{0.85f, 0.3f, 0.25f, 1}, {0.95f, 0.8f, 0.3f, 1}, {0.3f, 0.6f, 0.9f, 1}};
    std::shared_ptr<Shading> mats[3];
    for (int i = 0; i < 3; ++i) mats[i] = Shading::make(ShadingKind::Lit, colours[i]);
    for (int row = 0; row < 4; ++row)
        for (int col = -3; col <= 3; ++col) {
            if (col == 0) continue;  // a street down the middle
            Node* b = e.world().create("Block");
            // The 21 keeps the sum positive before the remainder, giving heights from 2 to 8. Row
            // 0, column -3 gives 12 % 5 = 2 and a height of 5.
            float h = 2.f + static_cast<float>((row * 7 + col * 3 + 21) % 5) * 1.5f;
            b->setPos({static_cast<float>(col) * 5.f, h * 0.5f, static_cast<float>(row) * 7.f + 2.f});
            b->setLocalScale({3.5f, h, 4.5f});
            // Adding 9 keeps the index from going negative when col is -3.
            b->add<MeshDraw>()->setShared(mats[(row + col + 9) % 3]);
        }
}

}  // namespace city
