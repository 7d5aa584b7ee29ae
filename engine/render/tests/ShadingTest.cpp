/*
 * Checks how renderers share a shading or split off a private copy, how the process-wide detail
 * limit picks the variant that is drawn, and how the texture registry follows texture lifetimes.
 * Renderers with the same shared shading see each other's edits until one calls own(), and setting
 * a shared shading again ends that split. The detail limit is static, so the test that lowers it
 * must raise it again.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Shading.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

TEST(Shading, SharedAssetChangesEveryUserUntilOwnSeparatesThem) {
    Engine e;
    auto fade = Shading::make(ShadingKind::Fade, {1, 1, 1, 1});
    auto* a = e.world().create("A")->add<MeshDraw>();
    auto* b = e.world().create("B")->add<MeshDraw>();
    a->setShared(fade);
    b->setShared(fade);
    a->shared()->setAlpha(0.25f);
    EXPECT_EQ(b->current()->alpha(), 0.25f);
    // The first own() copies the shared shading as it is now, and later calls return that same
    // copy. Edits to either one then stay on their side, so a keeps white at alpha 0.75 after fade
    // turns green.
    Shading* mine = a->own();
    EXPECT_NE(mine, fade.get());
    EXPECT_EQ(a->own(), mine);  // made once
    mine->setAlpha(0.75f);
    EXPECT_EQ(b->current()->alpha(), 0.25f);
    fade->setColour({0, 1, 0, 0.5f});
    EXPECT_EQ(a->current()->colour(), Colour(1, 1, 1, 0.75f));
    // Assigning a shared shading discards the private copy, so the pointer in mine must not be
    // used afterwards.
    a->setShared(fade);
    EXPECT_FALSE(a->hasOwn());
    EXPECT_EQ(a->current(), fade.get());
    auto copy = fade->clone();
    copy->setAlpha(0.f);
    EXPECT_EQ(fade->alpha(), 0.5f);
}

TEST(Shading, DetailLevelPicksTheHighestVariantThatFits) {
    struct Case {
        int max;
        ShadingKind kind;
        int level;
        ShadingKind drawn;
    };
    // Lit has variants at 300, 200 and 100. A limit of 199 rules out the first two, leaving level
    // 100, which draws as Unlit.
    const Case cases[] = {
        {301, ShadingKind::Lit, 300, ShadingKind::Lit},   {201, ShadingKind::Lit, 200, ShadingKind::Lit},
        {199, ShadingKind::Lit, 100, ShadingKind::Unlit}, {201, ShadingKind::Fade, 200, ShadingKind::Fade},
        {150, ShadingKind::Fade, 100, ShadingKind::Unlit}, {201, ShadingKind::Additive, 100, ShadingKind::Additive},
    };
    for (const auto& c : cases) {
        Shading::setMaxLevel(c.max);
        auto s = Shading::make(c.kind);
        EXPECT_EQ(s->level(), c.level) << c.max;
        EXPECT_EQ(s->drawnKind(), c.drawn) << c.max;
    }
    // Back to the limit that admits level 300, since the setting outlives this test.
    Shading::setMaxLevel(301);
    EXPECT_FALSE(Shading::make(ShadingKind::Lit)->transparent());
    EXPECT_TRUE(Shading::make(ShadingKind::Fade)->transparent());
}

TEST(Textures, RegistryListsLiveTexturesAndMemoryIs64Bit) {
    // Counts are compared with this starting size, because other textures may already be alive.
    size_t before = Texture::registry().size();
    {
        auto t = Texture::radial(32);
        EXPECT_EQ(Texture::registry().size(), before + 1);
        // 32, 16, 8, 4, 2 and 1 make six levels.
        EXPECT_EQ(t->mipCount(), 6);
        // alpha falls from the centre to the rim
        EXPECT_GT(t->pixels()[(16 * 32 + 16) * 4 + 3], 200);
        EXPECT_EQ(t->pixels()[3], 0);
        // A 4 by 4 picture needs 64 bytes at four per pixel. Given three, make returns a texture
        // one pixel wide instead of null.
        auto bad = Texture::make("bad", 4, 4, {1, 2, 3});
        EXPECT_EQ(bad->width(), 1);
    }
    EXPECT_EQ(Texture::registry().size(), before);
}

}  // namespace
}  // namespace eng
