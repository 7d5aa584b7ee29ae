/*
 * Checks the generated clips as data, as poses on a rig and as files on disk. The pose tests give
 * a ClipPlayer the clips, move a clip's time by hand or by frames, and read the bones back. The
 * disk tests write into a temp folder named by process id and load the results again. The log and
 * the resource roots outlive a single test, so a test that relies on them sets them up first, and
 * the template test puts the default roots back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "authoring/clipgen/ClipGen.h"
#include "engine/anim/Animation.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/Rig.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SwingJoint.h"
#include "engine/render/RigDraw.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"

namespace city::clipgen {
namespace {

// Finds a clip by its own name, not its resource path; the first match wins and a missing name
// gives null. The result points into the vector passed in, so callers keep that vector in a local
// for as long as they use it.
const GenClip* named(const std::vector<GenClip>& all, const std::string& name) {
    for (const GenClip& g : all)
        if (g.clip->name == name) return &g;
    return nullptr;
}

TEST(ClipGen, CharacterClipsHaveTheirLengthsAndWraps) {
    const auto all = characterClips();
    struct Want {
        const char* name;
        float length;
        eng::ClipWrap wrap;
    };
    // Lengths are in seconds and need not fall on a key step: at 30 keys per second 0.7 s is 21
    // steps, but 0.15 s is 4.5.
    const Want wants[] = {
        {"idle0", 2.f, eng::ClipWrap::Loop},
        {"walk", 1.f, eng::ClipWrap::Loop},
        {"run", 0.7f, eng::ClipWrap::Loop},
        {"fight2", 0.5f, eng::ClipWrap::Once},
        {"handGunShot", 0.15f, eng::ClipWrap::Once},
        {"machineGunReload", 1.6f, eng::ClipWrap::Once},
        {"dieClip", 1.2f, eng::ClipWrap::Clamp},
        {"robCarClip", 1.5f, eng::ClipWrap::Once},
        {"upBackward", 2.f, eng::ClipWrap::Once},
        {"stand", 2.f, eng::ClipWrap::Loop},
        {"machineGunLeft", 0.8f, eng::ClipWrap::Loop},
        {"punched2", 0.5f, eng::ClipWrap::Once},
    };
    for (const Want& w : wants) {
        const GenClip* g = named(all, w.name);
        ASSERT_NE(g, nullptr) << w.name;
        EXPECT_FLOAT_EQ(g->clip->length, w.length) << w.name;
        EXPECT_EQ(g->clip->wrap, w.wrap) << w.name;
    }
}

TEST(ClipGen, EveryCharacterChannelBindsToTheRig) {
    eng::Log::setEcho(false);
    eng::Log::clear();
    eng::Engine e;
    e.addModule(std::make_unique<eng::Animation>());
    eng::Node* model = e.world().create("Model");
    eng::buildRig(*model);
    auto* player = model->add<eng::ClipPlayer>();
    for (const GenClip& g : characterClips()) player->addClip(g.clip);
    player->play("walk");
    player->state("walk")->setTime(0.25f);
    player->sample();
    // The log was cleared before the rig was built, so a line here comes from the setup or the
    // sampling. An empty log is the evidence that the channels found their bones.
    EXPECT_EQ(eng::Log::lines().size(), 0u) << (eng::Log::lines().empty() ? "" : eng::Log::lines()[0]);
    // A quarter into the walk the left thigh swings forward (negative pitch) and the right one back.
    const float l = eng::toEuler(model->findPath(eng::rigPath("ThighL"))->localRot()).x;
    const float r = eng::toEuler(model->findPath(eng::rigPath("ThighR"))->localRot()).x;
    // Angles read back in degrees from 0 to 360, so a swing of -25 shows as 335. The bind pose, at
    // 0, fails this check.
    EXPECT_GT(l, 300.f);
    EXPECT_LT(r, 60.f);
    // The lower bound rules out a thigh that never left the bind pose.
    EXPECT_GT(r, 5.f);
}

TEST(ClipGen, BodiesStayAboveTheGround) {
    eng::Engine e;
    eng::Node* model = e.world().create("Model");
    eng::buildRig(*model);
    auto* player = model->add<eng::ClipPlayer>();
    const auto clips = characterClips();
    for (const GenClip& g : clips) player->addClip(g.clip);
    for (const GenClip& g : clips) {
        const std::string& name = g.clip->name;
        // An additive clip holds changes to lay over another pose, so its height when played alone
        // means nothing.
        if (name.find("Shot") != std::string::npos || name == "beatenRight") continue;  // additive
        // Keeps the clips of earlier rounds out of the pose being measured.
        player->stopAll();
        player->play(name);
        float lowest = 1e9f;
        for (int i = 0; i <= 20; ++i) {
            // Takes 21 even steps with both ends included. For the 1 s walk a step is 0.05 s, or
            // 1.5 keys, so every other sample lands between two keys.
            player->state(name)->setTime(g.clip->length * static_cast<float>(i) / 20.f);
            player->sample();
            for (const eng::RigPart& s : eng::rigParts()) {
                eng::Node* b = model->findPath(eng::rigPath(s.bone));
                for (int k = 0; k < 8; ++k) {
                    // The three low bits of k pick the side on x, y and z, so 0 to 7 visits each
                    // corner of the part's box once. For example k = 5 gives +x, -y, +z.
                    const eng::vec3 c = s.centre + eng::vec3((k & 1 ? 0.5f : -0.5f) * s.size.x,
                                                             (k & 2 ? 0.5f : -0.5f) * s.size.y,
                                                             (k & 4 ? 0.5f : -0.5f) * s.size.z);
                    lowest = std::min(lowest, b->toWorld(c).y);
                }
            }
        }
        // Between keys the slerp may dip a little below what the keys were lifted to.
        EXPECT_GT(lowest, -0.03f) << name;
    }
}

TEST(ClipGen, AdditiveClipsStartWithNoChange) {
    const auto all = characterClips();
    for (const char* name : {"handGunShot", "machineGunShot", "beatenRight"}) {
        const GenClip* g = named(all, name);
        ASSERT_NE(g, nullptr);
        for (const auto& ch : g->clip->channels) {
            if (ch.isRotation()) {
                // A unit quaternion with w = 1 is no rotation. As w is the cosine of half the
                // angle, the tolerance lets through about 0.16 degrees.
                EXPECT_NEAR(ch.rot.keys.front().value.w, 1.f, 1e-6f) << name << " " << ch.path;
            }
        }
    }
}

TEST(ClipGen, WritesEachClipOnceAndRoundTrips) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("clipgen_test-" + std::to_string(::getpid()));
    // Files left by an earlier process with the same id would count as unchanged and lower the
    // number written.
    fs::remove_all(dir);
    std::string err;
    const int n = writeAll(dir.string(), err);
    ASSERT_GT(n, 0) << err;
    EXPECT_EQ(static_cast<size_t>(n), allClips().size() + 1) << "every clip and the rig template";
    EXPECT_EQ(writeAll(dir.string(), err), 0) << "unchanged files are not rewritten";
    std::set<std::string> paths;
    for (const GenClip& g : allClips()) {
        // Two clips sharing a path would end up in one file, the later replacing the earlier.
        EXPECT_TRUE(paths.insert(g.resPath).second) << "duplicate " << g.resPath;
        auto back = eng::Clip::load((dir / (g.resPath + ".clip.json")).string(), &err);
        ASSERT_NE(back, nullptr) << err;
        EXPECT_EQ(back->toJson(), g.clip->toJson());
    }
    EXPECT_TRUE(fs::exists(dir / "Clips/Vehicle/openDoor.clip.json"));
    EXPECT_TRUE(fs::exists(dir / "Clips/UI/StoreMenuEnter.clip.json"));
    for (const GenClip& g : uiClips()) {
        // The one-second limit holds for interface paths only; clips that uiClips returns under
        // another folder are passed over.
        if (g.resPath.starts_with("Clips/UI/")) {
            EXPECT_LE(g.clip->length, 1.f) << g.resPath;
        }
    }
    fs::remove_all(dir);
}

TEST(ClipGen, RigTemplateSpawnsAndPlaysTheGeneratedClips) {
    namespace fs = std::filesystem;
    eng::Log::setEcho(false);
    eng::Log::clear();
    const fs::path dir = fs::temp_directory_path() / ("clipgen_rig-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string err;
    ASSERT_GT(writeAll(dir.string(), err), 0) << err;
    ASSERT_TRUE(fs::exists(dir / "templates/Character/Rig.json"));
    // Makes the template path resolve inside the folder just written. The cache is emptied as
    // well, so nothing loaded under the previous roots is handed out.
    eng::res().setRoots({dir.string()});
    eng::res().clearCache();

    eng::Engine e;
    e.addModule(std::make_unique<eng::Animation>());
    eng::installPhysics(e);  // the rig carries the ragdoll's colliders
    eng::Ref<eng::Template> t = eng::res().tmpl(kRigTemplatePath);
    ASSERT_NE(t, nullptr) << (eng::Log::lines().empty() ? "" : eng::Log::lines()[0]);
    eng::Node* model = eng::spawn(e.world(), t);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name(), "Model");
    EXPECT_EQ(model->child(0)->name(), "Hips") << "the first child is the root bone";
    for (const eng::RigBone& b : eng::rigBones())
        EXPECT_NE(model->findPath(eng::rigPath(b.name)), nullptr) << b.name;

    // Every body part is drawn on its own bone of this copy.
    auto* draw = model->find<eng::RigDraw>();
    ASSERT_NE(draw, nullptr);
    ASSERT_EQ(draw->segments.size(), eng::rigParts().size());
    for (size_t i = 0; i < draw->segments.size(); ++i) {
        // Segments and parts are paired by index, which the size check above keeps in range.
        const eng::RigPart& p = eng::rigParts()[i];
        EXPECT_EQ(draw->segments[i].bone.get(), model->findPath(eng::rigPath(p.bone))) << p.bone;
        EXPECT_EQ(draw->segments[i].scale, p.size) << p.bone;
    }

    // The ragdoll: eleven bodies, every one switched off with its collider and joint until a fall.
    const auto bodies = model->findAllBelow<eng::Body>(true);
    EXPECT_EQ(bodies.size(), 11u);
    float mass = 0.f;
    for (const eng::Body* b : bodies) {
        EXPECT_FALSE(b->enabled()) << b->node()->name();
        EXPECT_EQ(b->node()->layer(), eng::layerOf("Ragdoll"));
        mass += b->mass();
    }
    EXPECT_FLOAT_EQ(mass, 61.f);
    // Ten joints fit eleven bodies linked as a tree, where each body but the root hangs from one
    // other.
    EXPECT_EQ(model->findAllBelow<eng::SwingJoint>(true).size(), 10u);

    auto* player = model->find<eng::ClipPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(static_cast<size_t>(player->clipCount()), characterClips().size());
    eng::Node* thigh = model->findPath(eng::rigPath("ThighL"));
    // Read before play, so it also shows that no clip starts by itself.
    EXPECT_EQ(eng::toEuler(thigh->localRot()).x, 0.f) << "bind pose";
    ASSERT_TRUE(player->play("walk"));
    for (int i = 0; i < 15; ++i) e.runFrame(1.0 / 60.0);  // a quarter of the stride
    EXPECT_GT(eng::toEuler(thigh->localRot()).x, 300.f) << "the left thigh swings forward";
    // Fifteen steps of 1/60 s make 0.25 s up to rounding. The first frame must count too, since
    // fourteen steps would give only about 0.233.
    EXPECT_NEAR(player->state("walk")->time(), 0.25f, 1e-4f);
    EXPECT_EQ(eng::Log::lines().size(), 0u) << (eng::Log::lines().empty() ? "" : eng::Log::lines()[0]);

    // Later tests in this process would otherwise look for resources in a folder that is about to
    // be deleted, or get this rig from the cache.
    eng::res().setRoots(eng::defaultAssetRoots());
    eng::res().clearCache();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace city::clipgen
