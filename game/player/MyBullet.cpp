/*
 * Runs a tracer as a countdown rather than by collision: Init works out the flight time from
 * distance and speed, and onFrame moves the node until that time is spent. BulletHit then places
 * the impact at the person or the recorded hit point, hides the mesh and starts a short wait,
 * after which Recycle hands the object back to BulletPool. Since instances are reused, Init has to
 * reset the flags and timers before each flight.
 */
#include "game/player/MyBullet.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/render/Emitter.h"
#include "engine/render/View.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalDefine.h"
#include "game/player/BulletPool.h"

namespace city {

ENG_REGISTER(MyBullet)

void MyBullet::reflect(eng::Reflect<MyBullet>& r) {
    r.field("bulletHole", &MyBullet::bulletHole)
        .field("blood", &MyBullet::blood)
        .field("spark", &MyBullet::spark)
        .field("speed", &MyBullet::speed)
        .field("arriveTime", &MyBullet::arriveTime)
        .field("startPoint", &MyBullet::startPoint)
        .field("bullet", &MyBullet::bullet)
        .field("maxLifeTime", &MyBullet::maxLifeTime)
        .field("hitFlag", &MyBullet::hitFlag)
        .field("recycleFlag", &MyBullet::recycleFlag)
        .field("recycleTime", &MyBullet::recycleTime)
        .field("bulletLength", &MyBullet::bulletLength);
}

void MyBullet::onCreate() {
    m_transform = node();
}

static void hideEffect(const eng::Ref<eng::Emitter>& e) {
    if (eng::Emitter* em = e.get()) em->node()->setOwnActive(false);
}

void MyBullet::Init(eng::vec3 pos, eng::vec3 dir, float sp2, eng::Node* targetObj, const eng::RayHit& hitInfo,
                    bool pFlag, bool personFlag, bool metalFlag) {
    targetTra = targetObj;
    hit = hitInfo;
    hideEffect(bulletHole);
    hideEffect(blood);
    eng::Node* self = node();
    self->setPos(pos);
    const eng::vec3 f = eng::safeNormal(dir);
    // A zero direction gives no heading, so the node keeps the rotation of its previous use.
    if (eng::sqrLength(f) > 0.f) self->setRot(eng::lookRotation(f, self->up()));
    hitFlag = false;
    recycleFlag = false;
    FaceCamera();
    tempLifeTime = maxLifeTime;
    const eng::vec3 end = targetTra ? targetTra->pos() : hit.point;
    // The way is shortened by the tracer's length and the time by 0.1 s: 100 units at 300 units/s
    // with length 10 gives 90 / 300 - 0.1 = 0.2 s.
    shotTime = (eng::distance(pos, end) - bulletLength) / sp2 - 0.1f;
    if (shotTime <= 0.f && bullet) bullet->setOwnActive(false);
    // Keeps the full flight time, from which Move works out how much of it has passed.
    shotTimeCopy = shotTime;
    speed = sp2;
    showParticle = pFlag;
    hitPersonFlag = personFlag;
    hitMetalFlag = metalFlag;
}

void MyBullet::FaceCamera() {
    eng::View* cam = eng::View::primary();
    if (!cam) return;
    eng::Node* self = node();
    const eng::vec3 f = self->fwd();
    const eng::vec3 v = eng::safeNormal(cam->node()->pos() - self->pos());
    // The double cross product is the part of v at right angles to f, so the tracer rolls toward
    // the camera without changing its heading.
    const eng::vec3 up = eng::cross(eng::cross(f, v), f);
    // Seen along its own axis the tracer has no side to show: it keeps the up axis it had.
    if (eng::sqrLength(up) < 1e-10f) return;
    self->setRot(eng::lookRotation(f, eng::safeNormal(up)));
}

void MyBullet::onFrame() {
    const float dt = time().dt();
    // After the impact tempLifeTime counts the wait before recycling, not the flight.
    if (hitFlag) {
        if (!recycleFlag) {
            tempLifeTime -= dt;
            if (tempLifeTime <= 0.f) Recycle();
        }
        return;
    }
    if (shotTime <= 0.f) {
        if (!targetTra) {
            BulletHit(hit.point, hit.normal);
        } else {
            const eng::vec3 f = node()->fwd();
            // The effect sits 0.2 units short of the person's position and faces back along the
            // flight.
            BulletHit(targetTra->pos() - kPersonHitBack * f, -f);
        }
        return;
    }
    Move(dt);
    tempLifeTime -= dt;
    if (tempLifeTime <= 0.f) {
        // A flight that outlasts maxLifeTime ends here without an impact.
        hitFlag = true;
        Recycle();
        return;
    }
    shotTime -= dt;
}

void MyBullet::Move(float dt) {
    eng::Node* self = node();
    if (!targetTra) {
        self->setPos(self->pos() + self->fwd() * (speed * dt));
        return;
    }
    // Homes on a moving person: the share of the way left shrinks to nothing as the flight time runs out.
    const float f = shotTimeCopy > 0.f ? eng::clamp01((shotTimeCopy - shotTime) / shotTimeCopy) : 1.f;
    const eng::vec3 cur = self->pos();
    // The target is read anew on each call, so the path bends with the person. The fraction is 0
    // on the first call, as shotTime is only lowered after Move.
    const eng::vec3 tar = targetTra->pos();
    self->setPos(cur + (tar - cur) * f);
    // On top of the target there is no direction to face.
    if (eng::sqrLength(tar - self->pos()) > 1e-10f) self->face(tar);
}

void MyBullet::BulletHit(eng::vec3 position, eng::vec3 direction) {
    if (showParticle && !GlobalDefine::smallPhoneFlag) {
        eng::Emitter* fx = nullptr;
        AudioType sound = AudioType::HIT_WALL;
        // Metal is tested before person, so with both flags set the sparks win.
        if (hitMetalFlag) {
            fx = spark.get();
            sound = AudioType::HIT_CAR;
        } else if (hitPersonFlag) {
            fx = blood.get();
            sound = AudioType::HIT_HUMAN;
        } else {
            fx = bulletHole.get();
        }
        if (fx) {
            eng::Node* n = fx->node();
            n->setPos(position);
            n->setRot(eng::fromTo(eng::vec3(0.f, 0.f, 1.f), direction));
            n->setOwnActive(true);
            fx->play();
        }
        if (AudioController* a = AudioController::instance.get()) a->play(sound);
    }
    if (bullet) bullet->setOwnActive(false);
    hitFlag = true;
    // Leaves the node active for recycleTime so that the effect can be seen before Recycle
    // switches it off.
    tempLifeTime = recycleTime;
}

void MyBullet::Recycle() {
    // Set first so that onFrame cannot hand the same tracer to the pool twice.
    recycleFlag = true;
    targetTra = nullptr;
    node()->setOwnActive(false);
    if (BulletPool* pool = BulletPool::instance.get()) pool->RecycleBullet(this);
}

}  // namespace city
