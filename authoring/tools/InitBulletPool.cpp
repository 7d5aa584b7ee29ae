/*
 * Refills a bullet pool's tracer list from the scene children of the pool's node when the editor
 * flag is raised.
 */
#include "authoring/tools/InitBulletPool.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/player/MyBullet.h"

namespace city {

ENG_REGISTER(InitBulletPool)

void InitBulletPool::reflect(eng::Reflect<InitBulletPool>& r) {
    r.editMode().field("pool", &InitBulletPool::pool).field("flag", &InitBulletPool::flag);
}

void InitBulletPool::onFrame() {
    if (flag) {
        // Lowered before the run, so one tick gives one attempt even when Run returns early.
        flag = false;
        Run();
        eng::Log::debug("run");
    }
}

void InitBulletPool::Run() {
    BulletPool* p = pool.get();
    if (!p) {
        eng::Log::error("InitBulletPool: pool is none");
        return;
    }
    // Without this a repeated run would list each tracer twice.
    p->bulletPool.clear();
    eng::Node* n = p->node();
    for (int i = 0; i < n->childCount(); ++i) {
        eng::Node* c = n->child(i);
        if (MyBullet* b = c->find<MyBullet>())
            p->bulletPool.emplace_back(b);
        else
            eng::Log::error("InitBulletPool: " + c->path() + " has no MyBullet; it is left out of the pool");
    }
}

}  // namespace city
