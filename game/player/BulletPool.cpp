#include "game/player/BulletPool.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "game/player/MyBullet.h"

namespace city {

ENG_REGISTER(BulletPool)

void BulletPool::reflect(eng::Reflect<BulletPool>& r) {
    r.field("bulletPool", &BulletPool::bulletPool).field("shotedBullet", &BulletPool::shotedBullet);
}

void BulletPool::onCreate() {
    instance = this;
    // A pool authored without its list takes the tracer of every child, as the authored list would.
    if (bulletPool.empty() && shotedBullet.empty()) {
        for (int i = 0; i < node()->childCount(); ++i)
            if (MyBullet* b = node()->child(i)->find<MyBullet>()) bulletPool.emplace_back(b);
    }
}

void BulletPool::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

static void dropDead(std::vector<eng::Ref<MyBullet>>& list) {
    std::erase_if(list, [](const eng::Ref<MyBullet>& b) { return !b; });
}

bool BulletPool::HasFreeBullet() {
    dropDead(bulletPool);
    return !bulletPool.empty();
}

MyBullet* BulletPool::GetBullet() {
    dropDead(bulletPool);
    dropDead(shotedBullet);
    if (bulletPool.empty()) {
        if (shotedBullet.empty()) return nullptr;
        MyBullet* oldest = shotedBullet.front().get();
        oldest->Recycle();
        // Recycle hands it back through RecycleBullet; a tracer whose pool link is gone still comes back.
        if (bulletPool.empty()) RecycleBullet(oldest);
    }
    tempBullet = bulletPool.front();
    bulletPool.erase(bulletPool.begin());
    shotedBullet.push_back(tempBullet);
    return tempBullet.get();
}

void BulletPool::RecycleBullet(MyBullet* b) {
    if (!b) return;
    auto it = std::find_if(shotedBullet.begin(), shotedBullet.end(),
                           [b](const eng::Ref<MyBullet>& r) { return r.get() == b; });
    if (it != shotedBullet.end()) shotedBullet.erase(it);
    bulletPool.emplace_back(b);
}

}  // namespace city
