#include "game/menu/StoreItemModel.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Emitter.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneIo.h"
#include "engine/scene/Template.h"

namespace city {

ENG_REGISTER(StoreItemModel)

namespace {
// What a still model keeps of a template: its meshes and their paint. Controllers, bodies, wheels and
// effects would drive, fall or fire on the turntable.
constexpr std::array<std::string_view, 2> kKept{"MeshDraw", "VehiclePaint"};
constexpr float kSideOnYaw = -57.5f;

void keepLooks(eng::NodeDesc& n) {
    std::erase_if(n.comps, [](const eng::CompDesc& c) {
        return std::find(kKept.begin(), kKept.end(), c.type) == kKept.end();
    });
    for (eng::NodeDesc& ch : n.children) keepLooks(ch);
}
}  // namespace

void StoreItemModel::reflect(eng::Reflect<StoreItemModel>& r) {
    r.field("gunScale", &StoreItemModel::gunScale)
        .field("carScale", &StoreItemModel::carScale)
        .field("burst", &StoreItemModel::burst);
}

void StoreItemModel::onCreate() {
    if (!instance) instance = this;
}

void StoreItemModel::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void StoreItemModel::Show(const std::string& path, float scale) {
    if (path == shown_ && copy_) return;
    Clear();
    shown_ = path;
    eng::Ref<eng::Template> t = eng::res().tmpl(path);
    if (!t || t->desc().nodes.empty()) return;
    eng::SceneDesc looks = t->desc();
    looks.nodes.resize(1);
    keepLooks(looks.nodes.front());
    eng::BuildOptions opts;
    opts.parent = node();
    opts.report = false;
    const std::vector<eng::Node*> made = eng::buildDesc(world(), looks, opts);
    if (made.empty()) return;
    eng::Node* copy = made.front();
    // Side on at the turntable's resting yaw (147.5): the items' fronts face +z.
    copy->setLocalPos(eng::vec3(0.f));
    copy->setLocalEuler(eng::vec3(0.f, kSideOnYaw, 0.f));
    copy->setLocalScale(eng::vec3(scale));
    copy_ = copy;
}

void StoreItemModel::Clear() {
    if (eng::Node* c = copy_.get()) world().destroyLater(c);
    copy_ = nullptr;
    shown_.clear();
}

}  // namespace city
