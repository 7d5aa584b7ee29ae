#pragma once
// Small null-safe helpers the menu pages share: a wired object may be missing or already destroyed, and
// every page skips the step then.
#include <string_view>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace city::menu {

/// Shows or hides n with all its children; nothing for a missing node.
inline void setActive(eng::Node* n, bool on) {
    if (n) n->setActiveTree(on);
}
inline void setActive(const eng::Ref<eng::Node>& n, bool on) {
    setActive(n.get(), on);
}

/// Active in the hierarchy; false for a missing node.
inline bool isShown(const eng::Ref<eng::Node>& n) {
    return n && n->isActive();
}

/// Sets n's local position; nothing for a missing node.
inline void setLocalPos(eng::Node* n, eng::vec3 p) {
    if (n) n->setLocalPos(p);
}

/// Plays a clip of n's clip player from its start; false when n, the player or the clip is missing.
inline bool playClip(eng::Node* n, std::string_view clip) {
    if (!n) return false;
    auto* player = n->find<eng::ClipPlayer>();
    if (!player || !player->state(clip)) return false;
    player->stop(clip);
    return player->play(clip);
}

}  // namespace city::menu
