/*
 * Gives a built rig its visible form, a box for each body part and a few switched-off accessories,
 * all placed on bones found by path. AddRigDraw must run before the caller sets the material,
 * which belongs to the RigDraw it adds.
 */
#include "authoring/bake/NpcLooks.h"

#include "engine/anim/Rig.h"
#include "engine/core/World.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/RigDraw.h"

namespace city::bake {

namespace {
eng::Node* Bone(eng::Node* model, const char* bone) {
    return model->findPath(eng::rigPath(bone));
}
}  // namespace

void AddRigDraw(eng::Node* model) {
    auto* draw = model->add<eng::RigDraw>();
    for (const eng::RigPart& p : eng::rigParts())
        draw->addSegment(Bone(model, p.bone), "box", p.centre, p.size);
}

void AddOrnaments(eng::World& w, eng::Node* model, int count, std::vector<eng::Ref<eng::Node>>& out) {
    struct Orn {
        const char* name;
        const char* bone;
        eng::vec3 pos, size;
    } const all[] = {{"Cap", "Head", {0.f, 0.16f, 0.02f}, {0.24f, 0.06f, 0.28f}},
                     {"Glasses", "Head", {0.f, 0.05f, 0.12f}, {0.2f, 0.05f, 0.03f}},
                     {"Bag", "Chest", {0.f, 0.05f, -0.16f}, {0.28f, 0.34f, 0.12f}}};
    // Accessories are taken in table order, so a count of 2 gives Cap and Glasses; zero adds none
    // and anything above 3 stops at 3.
    for (int i = 0; i < count && i < 3; ++i) {
        eng::Node* o = w.create(all[i].name, Bone(model, all[i].bone));
        o->setLocalPos(all[i].pos);
        o->setLocalScale(all[i].size);
        o->add<eng::MeshDraw>()->mesh = "box";
        o->setOwnActive(false);
        out.push_back(o);
    }
}

}  // namespace city::bake
