/*
 * Spawns the figure in onCreate(), drops the clips the menu does not need and swaps in the menu
 * material; after that it only plays the clip and turns the node. The order spawn, trim, shade,
 * activate matters, because activation starts the loading of whatever clips are still listed.
 * onFrame() turns this component's own node, which carries the figure with it.
 */
#include "game/menu/MenuPlayerModel.h"

#include <algorithm>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/RigDraw.h"
#include "engine/render/Shading.h"
#include "engine/scene/Spawn.h"
#include "game/menu/MenuNodes.h"

namespace city {

void MenuPlayerModel::reflect(eng::Reflect<MenuPlayerModel>& r) {
    r.field("model", &MenuPlayerModel::model)
        .field("clip", &MenuPlayerModel::clip)
        .field("keepClips", &MenuPlayerModel::keepClips)
        .field("turnSpeed", &MenuPlayerModel::turnSpeed)
        .field("skin", &MenuPlayerModel::skin);
}

void MenuPlayerModel::onCreate() {
    if (!model) return;
    // Built under a hidden holder, so its clip player is trimmed before its enable step loads the clips.
    eng::Node* holder = world().create("Figure", node());
    holder->setOwnActive(false);
    figure_ = eng::spawn(model, holder);
    if (eng::Node* f = figure_.get())
        if (auto* player = f->find<eng::ClipPlayer>()) {
            auto wanted = [this](const std::string& path) {
                // Clips are matched by the part after the last slash: "anim/idle0" gives "idle0".
                // Without a slash, rfind returns npos and adding 1 wraps to 0, so the whole path
                // is compared.
                const std::string name = path.substr(path.rfind('/') + 1);
                return name == clip || std::find(keepClips.begin(), keepClips.end(), name) != keepClips.end();
            };
            std::erase_if(player->clipPaths, [&](const std::string& p) { return !wanted(p); });
        }
    // The draws all share this one Shading, so a texture change made on it shows on the whole
    // figure.
    if (eng::Node* f = figure_.get(); f && skin)
        for (auto* draw : f->findAllBelow<eng::RigDraw>(true)) draw->shading = skin;
    holder->setOwnActive(true);
}

void MenuPlayerModel::onEnabled() {
    // Runs on each enabling, so a figure that was hidden is told to play its clip again when
    // shown.
    if (eng::Node* f = figure_.get(); f && !clip.empty()) {
        auto* player = f->find<eng::ClipPlayer>();
        if (player && player->state(clip)) player->play(clip);
    }
}

void MenuPlayerModel::onFrame() {
    if (turnSpeed == 0.f) return;
    eng::vec3 e = node()->localEuler();
    // At 20 degrees per second, a frame of 0.05 s adds 1 degree.
    e.y += turnSpeed * time().realDt();
    node()->setLocalEuler(e);
}

ENG_REGISTER(MenuPlayerModel)

}  // namespace city
