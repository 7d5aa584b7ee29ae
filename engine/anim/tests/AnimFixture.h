#pragma once
// A small engine with the animation module, a model node with a three-bone chain, and clip builders.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/Clip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"

namespace eng::test {

/// A clip holding one float channel at a constant value.
inline std::shared_ptr<Clip> constClip(const std::string& name, const std::string& path, const std::string& prop,
                                       float v, float length = 1.f, ClipWrap wrap = ClipWrap::Loop) {
    auto c = std::make_shared<Clip>();
    c->name = name;
    c->length = length;
    c->wrap = wrap;
    c->addCurve(path, prop, Curve({{0.f, v, 0.f, 0.f}, {length, v, 0.f, 0.f}}));
    return c;
}

/// A clip moving one float linearly from a to b over its length.
inline std::shared_ptr<Clip> rampClip(const std::string& name, const std::string& path, const std::string& prop,
                                      float a, float b, float length = 1.f, ClipWrap wrap = ClipWrap::Loop) {
    auto c = std::make_shared<Clip>();
    c->name = name;
    c->length = length;
    c->wrap = wrap;
    c->addCurve(path, prop, Curve::linear(0.f, a, length, b));
    return c;
}

struct AnimFixture : ::testing::Test {
    Engine e;
    Node* model = nullptr;
    Node* hips = nullptr;
    Node* spine = nullptr;
    Node* head = nullptr;
    Node* leg = nullptr;
    ClipPlayer* player = nullptr;

    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        e.addModule(std::make_unique<Animation>());
        model = e.world().create("Model");
        hips = e.world().create("Hips", model);
        spine = e.world().create("Spine", hips);
        head = e.world().create("Head", spine);
        leg = e.world().create("Leg", hips);
        player = model->add<ClipPlayer>();
    }
    /// Runs frames of 1/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.runFrame(1.0 / 60.0);
    }
};

}  // namespace eng::test
