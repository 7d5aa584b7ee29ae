#pragma once
// Particles: emission by rate and an opening burst, lifetime, speed, size and colour over life, gravity, a
// cone or sphere shape, a maximum count, duration and loop, world or local space. Each emitter draws from its
// own seeded stream, never from the game's random source, and advances at step 9 (real time when flagged).
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Rnd.h"
#include "engine/render/Drawable.h"
#include "engine/render/Shading.h"

namespace eng {

enum class EmitShape { Cone, Sphere };

class Emitter : public Drawable {
    ENG_COMP(Emitter, Drawable)
public:
    static void reflect(Reflect<Emitter>& r);

    // Authored fields.
    float rate = 10.f;          ///< particles per second while emitting
    int burst = 0;              ///< particles at the start of each cycle
    float lifetime = 1.f;
    float speed = 5.f;
    float startSize = 0.2f;
    float endSize = 0.2f;
    Colour startColour{1.f};
    Colour endColour{1.f, 1.f, 1.f, 0.f};
    vec3 gravity{0.f};
    EmitShape shape = EmitShape::Cone;
    float coneAngle = 25.f;     ///< half-angle about the node's +z, degrees
    float radius = 0.f;         ///< start offset from the centre
    int maxCount = 100;
    float duration = 1.f;       ///< seconds of emission per cycle
    bool loop = false;
    bool worldSpace = true;     ///< live particles stay where they were emitted when the node moves
    bool playOnEnable = true;
    bool realTime = false;      ///< advances on unscaled time (a paused game's effects)
    int seed = 0;               ///< 0: derived from the node's creation number
    Ref<Shading> shading;

    void play();
    /// Emission ends; live particles finish their lives.
    void stop();
    /// Removes every live particle (emission state is kept).
    void clear();
    bool isPlaying() const { return playing_; }
    /// Live particles.
    int liveCount() const { return static_cast<int>(parts_.size()); }
    /// Moves on by t seconds without restarting; children's emitters too when asked; fromStart restarts
    /// the cycle first.
    void advance(float t, bool includeChildren = false, bool fromStart = false);
    void setShading(std::shared_ptr<Shading> s);

    void onEnabled() override;
    bool worldBounds(Bounds& out) const override;
    void collect(const ViewContext& view, DrawList& out) override;
    void tick(float dt, float realDt) override;

private:
    struct Particle {
        vec3 pos, vel;
        float age, life;
    };
    void step(float dt);
    void emit(int n);
    Rnd& stream();

    std::vector<Particle> parts_;
    bool playing_ = false;
    float time_ = 0.f;
    float emitAcc_ = 0.f;
    bool burstDone_ = false;
    bool seeded_ = false;
    Rnd rnd_;
    std::shared_ptr<Shading> keep_;
};

}  // namespace eng
