/*
 * Builds a node from scene text and checks that its Voice gets the authored fields, starts by
 * itself and finds its sound by id. The text goes through parseSceneText and buildDesc, then
 * frames are run to watch the loop wrap in a muted group.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/Audio.h"
#include "engine/audio/LogicBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"

namespace eng::test {
namespace {

TEST(VoiceFile, SceneWiresAVoiceBySoundId) {
    Log::setEcho(false);
    Engine e;
    // The module is added before the scene is built, because playOnEnable starts the voice during
    // the build, before any frame runs.
    auto* audio = e.addModule(std::make_unique<Audio>());
    audio->setGroupMuted(VoiceGroup::Music, true);
    const std::string text = R"({"format":1, "kind":"template", "name":"Music",
      "nodes":[{"id":1, "name":"Music", "comps":[{"id":2, "type":"Voice",
        "f":{"soundId":11, "loop":true, "volume":0.5, "playOnEnable":true, "group":"Music"}}]}]})";
    std::string err;
    auto desc = parseSceneText(text, "Music.json", err);
    ASSERT_TRUE(desc) << err;
    auto roots = buildDesc(e.world(), *desc, BuildOptions{});
    ASSERT_EQ(roots.size(), 1u);
    auto* v = roots[0]->find<Voice>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->group(), VoiceGroup::Music);
    EXPECT_TRUE(v->loop());
    EXPECT_TRUE(v->isPlaying());
    // 15 frames of 0.1 s make 1.5 s; sound 11 lasts 1 s, so the position wraps to 0.5.
    for (int i = 0; i < 15; ++i) e.runFrame(0.1);
    EXPECT_NEAR(v->position(), 0.5f, 1e-4f) << "the 1 s engine loop wrapped";
    // Muting sets the channel's gain to 0 while the position above still advances.
    EXPECT_EQ(static_cast<LogicBackend&>(audio->backend()).gain(0), 0.f);
}

}  // namespace
}  // namespace eng::test
