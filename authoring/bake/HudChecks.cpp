/*
 * Walks the loaded city for HUD controllers and task boards and checks the lists and references
 * they hold. Each gap becomes one message with the scene, the node's path and the field, and
 * checking goes on after a fault so that one run reports them together. Nothing is returned: a
 * caller sees failure by errors having grown. A city with neither component adds no message.
 */
#include "authoring/bake/HudChecks.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/TaskBoardController.h"

namespace city::bake {

namespace {
constexpr int kWantedStars = 3;

template <class T>
std::vector<T*> allIn(eng::World& w) {
    std::vector<T*> out;
    for (eng::Node* r : w.roots())
        for (T* t : r->findAllBelow<T>(true)) out.push_back(t);
    return out;
}

template <class T>
int missing(const std::vector<eng::Ref<T>>& list) {
    int n = 0;
    for (const auto& r : list)
        if (!r) ++n;
    return n;
}
}  // namespace

void HudChecks::Tree(const CityCheckInput& in, std::vector<std::string>& errors) {
    for (GameUIController* hud : allIn<GameUIController>(in.world)) {
        const std::string at = "scenes/Trivanes.json: " + hud->node()->path() + ": GameUIController.";
        // Unset entries do not count as stars: a list of four with two unset has two and fails,
        // though its size alone would pass.
        const size_t stars = hud->policeLevelStar.size() - static_cast<size_t>(missing(hud->policeLevelStar));
        if (stars < kWantedStars)
            errors.push_back(at + "policeLevelStar has " + std::to_string(stars) + " stars, needs " +
                             std::to_string(kWantedStars));
        // The distance list is compared only once the labels are sound, and only by length; its
        // entries are not tested for being set.
        if (hud->locateLabelList.empty() || missing(hud->locateLabelList) > 0)
            errors.push_back(at + "locateLabelList needs at least one label, every entry set");
        else if (hud->locateDistanceList.size() < hud->locateLabelList.size())
            errors.push_back(at + "locateDistanceList needs one distance text per locate label");
        const std::pair<const char*, const eng::Ref<eng::TapListener>*> kits[] = {
            {"addHealthBtn", &hud->addHealthBtn}, {"addToolKitBtn", &hud->addToolKitBtn}};
        for (const auto& [field, btn] : kits) {
            const eng::TapListener* b = btn->get();
            // face is null both for an unset button and for one without a sprite widget; b then
            // picks the message.
            const eng::SpriteWidget* face = b ? b->node()->find<eng::SpriteWidget>() : nullptr;
            if (!face || face->spriteName().empty())
                errors.push_back(at + field + (b ? " has no sprite" : " is not set"));
        }
    }
    for (TaskBoardController* board : allIn<TaskBoardController>(in.world)) {
        // Only the lengths are compared, so two empty lists pass.
        if (board->tweenAlph.size() != board->tweenScale.size())
            errors.push_back("scenes/Trivanes.json: " + board->node()->path() +
                             ": TaskBoardController.tweenAlph has " +
                             std::to_string(board->tweenAlph.size()) + " entries and tweenScale " +
                             std::to_string(board->tweenScale.size()) +
                             ": the pre-start count needs one of each per digit");
    }
}

}  // namespace city::bake
