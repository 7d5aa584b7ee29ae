/*
 * Simulates particles on the CPU and turns them into camera-facing quads. tick() picks scaled or
 * real time and hands it to advance(), which cuts it into steps of at most 1/30 s. Each step()
 * moves and ages the live particles, removes the expired ones, then emits the burst and the rate's
 * share through emit(). collect() builds a new mesh for each view from parts_, which worldBounds()
 * reads too. Stopping ends emission only, so particles already alive still move until they expire.
 */
#include "engine/render/Emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"

ENG_ENUM(eng::EmitShape, {eng::EmitShape::Cone, "Cone"}, {eng::EmitShape::Sphere, "Sphere"})

namespace eng {

ENG_REGISTER(Emitter)

void Emitter::reflect(Reflect<Emitter>& r) {
    r.field("rate", &Emitter::rate)
        .field("burst", &Emitter::burst)
        .field("lifetime", &Emitter::lifetime)
        .field("speed", &Emitter::speed)
        .field("startSize", &Emitter::startSize)
        .field("endSize", &Emitter::endSize)
        .field("startColour", &Emitter::startColour)
        .field("endColour", &Emitter::endColour)
        .field("gravity", &Emitter::gravity)
        .field("shape", &Emitter::shape)
        .field("coneAngle", &Emitter::coneAngle)
        .field("radius", &Emitter::radius)
        .field("maxCount", &Emitter::maxCount)
        .field("duration", &Emitter::duration)
        .field("loop", &Emitter::loop)
        .field("worldSpace", &Emitter::worldSpace)
        .field("playOnEnable", &Emitter::playOnEnable)
        .field("realTime", &Emitter::realTime)
        .field("seed", &Emitter::seed)
        .field("shading", &Emitter::shading);
}

Rnd& Emitter::stream() {
    if (!seeded_) {
        // Seeding waits for the first emit(), so a seed set before then counts and a later change
        // does not; play() lets the stream run on.
        rnd_.seed(seed != 0 ? static_cast<uint64_t>(seed) : node()->seq() * 2654435761ull + 17u);
        seeded_ = true;
    }
    return rnd_;
}

void Emitter::onEnabled() {
    Drawable::onEnabled();
    if (playOnEnable) play();
}

void Emitter::play() {
    playing_ = true;
    time_ = 0.f;
    emitAcc_ = 0.f;
    burstDone_ = false;
}

void Emitter::stop() { playing_ = false; }
void Emitter::clear() { parts_.clear(); }

void Emitter::setShading(std::shared_ptr<Shading> s) {
    // keep_ shares ownership, so the shading stays alive while the field refers to it.
    keep_ = std::move(s);
    shading = keep_.get();
}

void Emitter::emit(int n) {
    Rnd& r = stream();
    const mat4& m = node()->worldMatrix();
    // Particles over the cap are dropped, not held over: with 98 of 100 alive, emit(5) adds 2.
    for (int i = 0; i < n && static_cast<int>(parts_.size()) < std::max(0, maxCount); ++i) {
        vec3 dir;
        if (shape == EmitShape::Sphere) {
            // A uniform z with a uniform angle covers the sphere evenly; a uniform polar angle
            // would crowd the poles. s is the circle's radius at height z, which makes dir unit
            // length.
            float z = r.rangeFloat(-1.f, 1.f), a = r.rangeFloat(0.f, 6.2831853f);
            float s = std::sqrt(std::max(0.f, 1.f - z * z));
            dir = {s * std::cos(a), s * std::sin(a), z};
        } else {
            // Limits z to the cap inside the half-angle: 25 degrees gives 0.906 to 1, 0 gives
            // exactly +z, and 180 the whole sphere.
            float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.f, 180.f)));
            float z = r.rangeFloat(cosMax, 1.f), a = r.rangeFloat(0.f, 6.2831853f);
            float s = std::sqrt(std::max(0.f, 1.f - z * z));
            dir = {s * std::cos(a), s * std::sin(a), z};
        }
        Particle p;
        p.pos = dir * radius;
        p.vel = dir * speed;
        if (worldSpace) {
            // The position takes the full matrix but the velocity only the rotation, so node scale
            // does not change the speed. Local particles are transformed when read, in
            // worldBounds() and collect().
            p.pos = vec3(m * vec4(p.pos, 1.f));
            p.vel = rotate(node()->rot(), p.vel);
        }
        p.age = 0.f;
        // The floor keeps collect() from dividing by a zero life.
        p.life = std::max(lifetime, 1e-3f);
        parts_.push_back(p);
    }
}

void Emitter::step(float dt) {
    for (Particle& p : parts_) {
        p.age += dt;
        p.pos += p.vel * dt + gravity * (0.5f * dt * dt);
        p.vel += gravity * dt;
    }
    // Expired particles go before emission, so their places under maxCount can be refilled in the
    // same step.
    std::erase_if(parts_, [](const Particle& p) { return p.age >= p.life; });
    if (!playing_) return;
    if (!burstDone_) {
        emit(burst);
        burstDone_ = true;
    }
    float remaining = std::max(0.f, duration - time_);
    // Without loop, a step that crosses the end emits only for the time left: 0.01 s of a 0.033 s
    // step.
    float emitting = loop ? dt : std::min(dt, remaining);
    emitAcc_ += rate * emitting;
    // The fraction carries over: a rate of 10 adds 0.333 per 1/30 s step, so about every third
    // step emits one.
    int n = static_cast<int>(emitAcc_);
    emitAcc_ -= static_cast<float>(n);
    emit(n);
    time_ += dt;
    if (time_ >= duration) {
        if (loop && duration > 0.f) {
            // Keeps the overshoot: 1.02 s into a 1 s cycle goes on at 0.02, and the next step
            // fires the burst again. A looping emitter with zero duration stops instead, which
            // avoids fmod by zero.
            time_ = std::fmod(time_, duration);
            burstDone_ = false;
        } else {
            playing_ = false;
        }
    }
}

void Emitter::advance(float t, bool includeChildren, bool fromStart) {
    if (fromStart) play();
    const float total = t;
    // Long advances go in short steps so emission spreads over the interval.
    while (t > 1e-6f) {
        float h = std::min(t, 1.f / 30.f);
        step(h);
        t -= h;
    }
    // Children get total, because the loop above has used up t.
    if (includeChildren)
        for (int i = 0; i < node()->childCount(); ++i)
            for (Emitter* e : node()->child(i)->findAllBelow<Emitter>()) e->advance(total, false, fromStart);
}

void Emitter::tick(float dt, float realDt) {
    float h = realTime ? realDt : dt;
    if (h > 0.f) advance(h);
}

bool Emitter::worldBounds(Bounds& out) const {
    if (parts_.empty()) return false;
    const mat4& m = node()->worldMatrix();
    auto at = [&](const Particle& p) { return worldSpace ? p.pos : vec3(m * vec4(p.pos, 1.f)); };
    out = {at(parts_[0]), at(parts_[0])};
    for (const Particle& p : parts_) out.grow(at(p));
    // A quad's corner lies about 0.71 of its size from the centre, so padding by the full larger
    // size covers it at any camera angle.
    float s = std::max(startSize, endSize);
    out.min -= vec3(s);
    out.max += vec3(s);
    return true;
}

void Emitter::collect(const ViewContext& view, DrawList& out) {
    if (parts_.empty()) return;
    static const std::shared_ptr<Shading> fallback = Shading::make(ShadingKind::Additive);
    const Shading* s = shading.get() ? shading.get() : fallback.get();
    const mat4& m = node()->worldMatrix();
    vec3 right = rotate(view.camRot, vec3(1, 0, 0)), up = rotate(view.camRot, vec3(0, 1, 0));
    vec3 nrm = -view.camFwd;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "particles";
    mesh->verts.reserve(parts_.size() * 4);
    vec3 centre(0.f);
    for (const Particle& p : parts_) {
        float t = std::clamp(p.age / p.life, 0.f, 1.f);
        float h = (startSize + (endSize - startSize) * t) * 0.5f;
        Colour c = startColour + (endColour - startColour) * t;
        vec3 pos = worldSpace ? p.pos : vec3(m * vec4(p.pos, 1.f));
        centre += pos;
        auto b = static_cast<uint32_t>(mesh->verts.size());
        mesh->verts.push_back({pos + (-right - up) * h, nrm, {0, 0}, c});
        mesh->verts.push_back({pos + (right - up) * h, nrm, {1, 0}, c});
        mesh->verts.push_back({pos + (right + up) * h, nrm, {1, 1}, c});
        mesh->verts.push_back({pos + (-right + up) * h, nrm, {0, 1}, c});
        mesh->indices.insert(mesh->indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    mesh->finish();
    centre /= static_cast<float>(parts_.size());
    // The whole cloud sorts as one item, by the mean of its particle positions.
    vec3 d = centre - view.camPos;
    out.addTemp(std::move(mesh), s, glm::dot(d, d));
}

}  // namespace eng
