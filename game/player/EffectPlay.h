#pragma once
// Playing the particle effects of an effect object (kept apart so vehicle code needs no render header).

namespace eng {
class Node;
}

namespace city {

/// Plays every emitter on n and below it; nothing for none.
void PlayEffects(eng::Node* n);

}  // namespace city
