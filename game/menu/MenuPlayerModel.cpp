#include "game/menu/MenuPlayerModel.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/scene/Spawn.h"
#include "game/menu/MenuNodes.h"

namespace city {

void MenuPlayerModel::reflect(eng::Reflect<MenuPlayerModel>& r) {
    r.field("model", &MenuPlayerModel::model)
        .field("clip", &MenuPlayerModel::clip)
        .field("turnSpeed", &MenuPlayerModel::turnSpeed);
}

void MenuPlayerModel::onCreate() {
    if (model) figure_ = eng::spawn(model, node());
}

void MenuPlayerModel::onEnabled() {
    if (eng::Node* f = figure_.get(); f && !clip.empty()) {
        auto* player = f->find<eng::ClipPlayer>();
        if (player && player->state(clip)) player->play(clip);
    }
}

void MenuPlayerModel::onFrame() {
    if (turnSpeed == 0.f) return;
    eng::vec3 e = node()->localEuler();
    e.y += turnSpeed * time().realDt();
    node()->setLocalEuler(e);
}

ENG_REGISTER(MenuPlayerModel)

}  // namespace city
