#pragma once
// The game's sounds by id (0..39, with a second variant of the two screams), each made by a synthesis
// recipe at start-up. The game's audio controller loads them by id; id 30 is "no sound".
#include <map>
#include <memory>
#include <span>
#include <utility>

#include "engine/audio/Sound.h"
#include "engine/audio/Synth.h"

namespace eng {

struct SoundRecipe {
    int id;
    int variant;       ///< 0, or 1 for the second scream
    const char* name;  ///< the id's name ("PICK_CASH"), "MANSCREAM2" for a variant
    bool loop;         ///< its voice is meant to loop
    bool music;        ///< belongs to the music group
    synth::Buffer (*make)();
};

/// Every recipe, by id then variant. Id 30 (NONE) has none.
std::span<const SoundRecipe> soundRecipes();
/// The recipe of an id and variant, or null.
const SoundRecipe* findSoundRecipe(int id, int variant = 0);
/// Synthesizes one sound; null for NONE, an unknown id or variant.
std::shared_ptr<Sound> synthesizeSound(int id, int variant = 0);

/// Sounds made on first request and kept.
class SoundBank {
public:
    /// The sound of an id and variant; null for NONE or an unknown one.
    std::shared_ptr<Sound> get(int id, int variant = 0);
    /// Makes every sound now (start-up).
    void makeAll();
    size_t size() const { return sounds_.size(); }

private:
    std::map<std::pair<int, int>, std::shared_ptr<Sound>> sounds_;
};

}  // namespace eng
