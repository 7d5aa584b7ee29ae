#pragma once
// Traffic in a few lines: hand-made road networks in the test's own world (straight roads, a crossing's
// ends linked by slot), the light clock, the car pool, and traffic cars built like the shipped ones: a body
// box on "Car" with gravity off (so nothing falls while a test steps frames), the driver, its motor and two
// nose rays looking forward.
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/Sound.h"
#include "engine/audio/Voice.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "game/ai/AICarMotor.h"
#include "game/ai/AICarPoolController.h"
#include "game/ai/AIsystem_script.h"
#include "game/ai/tests/AIFixture.h"
#include "game/city/LightSystemNew.h"
#include "game/city/RoadInfoNew.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalInf.h"

namespace city::test {

class TrafficTest : public AITest {
  protected:
    void SetUp() override {
        AITest::SetUp();
        LightSystemNew::instance = nullptr;
        AudioController::instance = nullptr;
        AIsystem_script::crossEntries = 0;
        player->node()->setLayer(std::string_view("Player"));
    }
    void TearDown() override {
        LightSystemNew::instance = nullptr;
        AudioController::instance = nullptr;
        AITest::TearDown();
    }

    /// A road through the points, forward along the list; inner points have two slots, ends four (slot 0
    /// the own neighbour).
    RoadInfoNew* road(const std::string& name, const std::vector<eng::vec3>& p, bool oneWay = false) {
        auto* r = make<RoadInfoNew>(name.c_str());
        r->arrowRoad = oneWay;
        r->roadPointList.resize(p.size());
        const int n = static_cast<int>(p.size());
        for (int i = 0; i < n; ++i) {
            RoadPointNew& q = r->roadPointList[static_cast<size_t>(i)];
            q.position = p[static_cast<size_t>(i)];
            const eng::vec3 f = i + 1 < n ? p[static_cast<size_t>(i + 1)] - q.position
                                          : q.position - p[static_cast<size_t>(i - 1)];
            q.forward = eng::safeNormal(f);
            q.right = eng::vec3(q.forward.z, 0.f, -q.forward.x);
            q.roadInfo = r;
            const bool end = i == 0 || i == n - 1;
            q.linkPoint.resize(end ? 4 : 2);
            q.roadDistance.assign(end ? 4 : 2, 0.f);
            if (i > 0) q.linkPoint[0] = LinkPoint(r, i - 1);
            if (i == 0) q.linkPoint[0] = LinkPoint(r, 1);
            if (i > 0 && i < n - 1) q.linkPoint[1] = LinkPoint(r, i + 1);
        }
        return r;
    }
    static RoadPointNew* pt(RoadInfoNew* r, int i) {
        return &r->roadPointList[static_cast<size_t>(i < 0 ? static_cast<int>(r->roadPointList.size()) + i
                                                           : i)];
    }
    /// Puts point (b, j) into slot of point (a, i); a negative index counts from the end.
    static void link(RoadInfoNew* a, int i, int slot, RoadInfoNew* b, int j) {
        const int n = static_cast<int>(b->roadPointList.size());
        pt(a, i)->linkPoint[static_cast<size_t>(slot)] = LinkPoint(b, j < 0 ? n + j : j);
    }

    LightSystemNew* light(bool ns, bool ew, bool strait) {
        auto* l = make<LightSystemNew>("LightSystem");
        l->setEnabled(false);  // the flags stay as the test sets them
        LightSystemNew::instance = l;
        l->nsPassFlag = ns;
        l->ewPassFlag = ew;
        l->straitFlag = strait;
        return l;
    }
    /// The car pool, after a free-roam mode with the shipped spawn distance (recycle radius 160).
    AICarPoolController* pool() {
        if (!CitySenceController::instance) make<CitySenceController>("CitySence")->carProcuceDistance = 80.f;
        return make<AICarPoolController>("CarPool");
    }
    /// A traffic car at pos facing fwd, 1.8 × 1.4 × 4.4, rays at the nose corners 0.6 up, 8 long.
    AIsystem_script* car(eng::vec3 pos, eng::vec3 fwd = eng::vec3(0.f, 0.f, 1.f),
                         bool withController = false) {
        eng::Node* n = world().create("TrafficCar");
        n->setLayer(std::string_view("Car"));
        n->setPos(pos);
        if (fwd != eng::vec3(0.f, 0.f, 1.f)) n->setFwd(fwd);
        auto* b = n->add<eng::Body>();
        b->setMass(1000.f);
        b->setGravity(false);
        auto* box = n->add<eng::BoxShape>();
        box->setSize(eng::vec3(1.8f, 1.4f, 4.4f));
        auto* m = n->add<AICarMotor>();
        if (withController) n->add<VechicleController>();
        auto* s = n->add<AIsystem_script>();
        s->motor = m;
        s->MaxSpeed = 11.f;
        s->carDetectLayer = eng::LayerMask::of({"Car", "PlayerCar", "Player", "AI"});
        for (float x : {-0.8f, 0.8f}) {
            eng::Node* ray = world().create(x < 0.f ? "RayFL" : "RayFR", n);
            ray->setLocalPos(eng::vec3(x, 0.6f, 2.25f));
            (x < 0.f ? s->leftFrontRayPos : s->rightFrontRayPos) = ray;
        }
        return s;
    }
    /// Puts the car on (cur, prev) in lane, at its lane target, aimed at it.
    static void aim(AIsystem_script* c, RoadPointNew* cur, RoadPointNew* prev, int lane = 0,
                    float off = 1.75f) {
        c->CurrentTarget = cur;
        c->PrevTarget = prev;
        c->offsetindex = lane;
        c->offsetvalue = off;
        c->SetTarget();
    }
    /// An audio controller whose horn and screams are real voices.
    AudioController* audio() {
        if (!engine->get<eng::Audio>()) engine->addModule(std::make_unique<eng::Audio>());
        GlobalInf::soundFlag = true;
        eng::Node* root = world().create("Audio");
        auto* ac = root->add<AudioController>();
        auto voice = [&](const char* name) {
            eng::Voice* v = world().create(name, root)->add<eng::Voice>();
            v->setSound(eng::Sound::fromSamples(std::vector<float>(eng::Sound::kRate, 0.1f)));
            return v;
        };
        ac->audioCarAlarm = voice("horn");
        ac->audioWomenScream = ac->audioWomenScream2 = voice("women");
        ac->audioManScream = ac->audioManScream2 = voice("man");
        ac->onCreate();
        AudioController::instance = ac;
        return ac;
    }
    /// True when the voice plays; stops it so the next play shows again.
    static bool played(const eng::Ref<eng::Voice>& v) {
        const bool p = v && v->isPlaying();
        if (v) v->stop();
        return p;
    }
};

}  // namespace city::test
