/*
 * Checks sound data from sample conversion up to finished recipes. The first tests cover Sound and
 * the raw generators; the later ones synthesize entries of the recipe table and check their ids,
 * lengths, loudness and repeatability. No audio module or output device takes part.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/audio/Sound.h"
#include "engine/audio/SoundRecipes.h"
#include "engine/audio/Synth.h"

namespace eng::test {
namespace {

TEST(Sound, FromSamplesClipsAndConverts) {
    // Expected results: -2 is clipped to -1 and gives -32767, 0.5 * 32767 = 16383.5 rounds to
    // 16384, and NaN becomes 0. The rate of 0 selects Sound::kRate.
    const float pcm[] = {0.f, 1.f, -2.f, 0.5f, std::numeric_limits<float>::quiet_NaN()};
    auto s = Sound::fromSamples(pcm, 0, "t");
    EXPECT_EQ(s->rate(), Sound::kRate);
    EXPECT_EQ(s->samples(), (std::vector<int16_t>{0, 32767, -32767, 16384, 0}));
    EXPECT_FLOAT_EQ(Sound::fromSamples(std::vector<float>(11025), 22050)->length(), 0.5f);
}

TEST(Synth, ToneHasItsFrequencyAndNoiseIsRepeatable) {
    synth::Buffer b = synth::tone(synth::Wave::Sine, 441.f, 441.f, 1.f);
    int crossings = 0;
    for (size_t i = 1; i < b.size(); ++i)
        if ((b[i - 1] < 0.f) != (b[i] < 0.f)) ++crossings;
    // A sine crosses zero twice per cycle, so 441 Hz for 1 s gives 2 * 441 = 882; the tolerance
    // covers the two ends.
    EXPECT_NEAR(crossings, 882, 2);
    EXPECT_EQ(synth::noise(0.1f, 3), synth::noise(0.1f, 3));
    EXPECT_NE(synth::noise(0.1f, 3), synth::noise(0.1f, 4));
}

TEST(SoundRecipes, EveryIdButNoneHasASound) {
    std::set<int> ids;
    for (const SoundRecipe& r : soundRecipes()) ids.insert(r.id);
    // Ids run from 0 to 39, with 30 the one gap. The checks below also cover an id past the end
    // and a variant that id 2 does not have.
    for (int id = 0; id < 40; ++id) EXPECT_EQ(ids.count(id), id == 30 ? 0u : 1u) << id;
    EXPECT_NE(findSoundRecipe(37, 1), nullptr);
    EXPECT_NE(findSoundRecipe(38, 1), nullptr);
    EXPECT_EQ(synthesizeSound(30), nullptr);
    EXPECT_EQ(synthesizeSound(40), nullptr);
    EXPECT_EQ(synthesizeSound(2, 1), nullptr);
}

TEST(SoundRecipes, EffectsAreShortAudibleAndLoopsHaveExactLengths) {
    struct Loop {
        int id;
        float seconds;
    };
    for (const SoundRecipe& r : soundRecipes()) {
        // The length limits below are for effects; music runs far longer.
        if (r.music) continue;
        SCOPED_TRACE(r.name);
        auto s = synthesizeSound(r.id, r.variant);
        ASSERT_NE(s, nullptr);
        EXPECT_GE(s->length(), 0.03f);
        EXPECT_LE(s->length(), 2.f);
        int peak = 0;
        // The peak is on the 16-bit scale, where full volume is 32767.
        for (int16_t v : s->samples()) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 3000) << "audible";
    }
    // A loop's length sets its repeat period, so these are compared exactly and not against a
    // range.
    for (Loop l : {Loop{6, 1.f}, Loop{10, 0.5f}, Loop{11, 1.f}, Loop{18, 1.f}}) {
        EXPECT_TRUE(findSoundRecipe(l.id)->loop);
        EXPECT_FLOAT_EQ(synthesizeSound(l.id)->length(), l.seconds) << l.id;
    }
    // Two separate syntheses, with no bank between them to hand back the same object.
    EXPECT_EQ(synthesizeSound(8)->samples(), synthesizeSound(8)->samples()) << "deterministic";
}

TEST(SoundRecipes, MusicIsSixteenBarsAndCached) {
    SoundBank bank;
    auto menu = bank.get(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(findSoundRecipe(0)->music);
    // 16 bars of 4 beats at 100 beats per minute: 64 * 0.6 s = 38.4 s.
    EXPECT_NEAR(menu->length(), 16 * 4 * 60.f / 100.f, 1e-3f);
    // Compares pointers: the second request must return the same object, not an equal copy.
    EXPECT_EQ(bank.get(0), menu);
    EXPECT_EQ(bank.get(30), nullptr);
}

}  // namespace
}  // namespace eng::test
