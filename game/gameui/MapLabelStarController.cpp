/*
 * Switches a marker's star and back nodes so that a slot shows one or the other, or neither, with
 * starsShown recording which state was set last.
 */
#include "game/gameui/MapLabelStarController.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"

namespace city {

ENG_REGISTER(MapLabelStarController)

void MapLabelStarController::reflect(eng::Reflect<MapLabelStarController>& r) {
    r.field("stars", &MapLabelStarController::stars)
        .field("starBacks", &MapLabelStarController::starBacks)
        .field("mode", &MapLabelStarController::mode)
        .field("index", &MapLabelStarController::index);
}

void MapLabelStarController::EnableStars(int num) {
    for (size_t i = 0; i < stars.size(); ++i) {
        // With three stars and num 2, indices 0 and 1 are lit and slot 2 shows its back; zero or
        // less lights none.
        const bool lit = static_cast<int>(i) < num;
        if (eng::Node* s = stars[i].get()) s->setOwnActive(lit);
        if (i < starBacks.size())
            if (eng::Node* b = starBacks[i].get()) b->setOwnActive(!lit);
    }
    starsShown = true;
}

void MapLabelStarController::DisableStars() {
    for (auto& s : stars)
        if (s) s->setOwnActive(false);
    for (auto& b : starBacks)
        if (b) b->setOwnActive(false);
    starsShown = false;
}

void MapLabelStarController::Star() {
    DisableStars();
}

}  // namespace city
