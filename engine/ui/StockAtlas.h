#pragma once
// The game's interface atlas, drawn from vector recipes at start-up since the project ships no art files:
// button faces, panels, bars, badges, digits, icons and item pictures under the names the screens use.
#include <memory>
#include <vector>

#include "engine/ui/SpriteAtlas.h"

namespace eng {

inline constexpr const char* kStockAtlasName = "UIAtlas";

/// Every sprite of the stock atlas, drawn (deterministic).
std::vector<SpriteSource> stockUiSprites();
/// The stock atlas "UIAtlas", built once per process; null (logged) when it cannot be packed.
std::shared_ptr<const SpriteAtlas> stockUiAtlas();

}  // namespace eng
