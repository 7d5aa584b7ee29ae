#pragma once
// A headless engine with the UI service, one root and a scripted touch feed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/ui/PushButton.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/UiRoot.h"

namespace eng::test {

/// Touches for exactly one frame, as a device snapshot would hold them.
class ScriptInput : public Input {
  public:
    void add(int finger, TouchPhase phase, vec2 pos, vec2 delta = vec2(0.f)) {
        touches_.push_back(Touch{finger, phase, pos, delta});
    }
    void clear() { touches_.clear(); }
};

inline EngineConfig screen(int w, int h) {
    EngineConfig c;
    c.screenW = w;
    c.screenH = h;
    return c;
}

struct UiFixture : ::testing::Test {
    explicit UiFixture(int w = 800, int h = 480) : e(screen(w, h)) {}
    Engine e;
    World& w = e.world();
    ScriptInput input;
    Ui* ui = nullptr;
    UiRoot* root = nullptr;

    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        ui = e.addModule(std::make_unique<Ui>(e));
        // The atlas the game reads, from this build's baked tree.
        res().setRoots(defaultAssetRoots());
        ui->setInput(&input);
        root = w.create("UIRoot")->add<UiRoot>();
    }

    /// A control: a sprite of the given size with a fitted box and a listener.
    Node* control(const std::string& name, Node* parent, vec2 pos, int width, int height, int depth = 0) {
        Node* n = w.create(name, parent ? parent : root->node());
        n->setLocalPos(vec3(pos, 0.f));
        auto* s = n->add<SpriteWidget>();
        s->setSprite("white");
        s->setSize(width, height);
        s->setDepth(depth);
        n->add<UiBox>()->fitToWidget();
        TapListener::of(n);
        return n;
    }

    vec2 px(vec2 uiPos) const { return root->uiToPixel(uiPos); }
    vec2 px(Node* n) const { return root->uiToPixel(vec2(n->pos())); }

    /// Runs one frame with the touches queued so far, then empties the feed.
    void frame(double dt = 1.0 / 60.0) {
        e.runFrame(dt);
        input.clear();
    }
    void tap(int finger, vec2 p) {
        input.add(finger, TouchPhase::Began, p);
        frame();
        input.add(finger, TouchPhase::Ended, p);
        frame();
    }
};

/// Records events into one journal so tests can check their order.
struct Journal {
    std::vector<std::string> lines;
    void bind(Node* n, const std::string& tag) {
        TapListener* l = TapListener::of(n);
        l->onClick.add([this, tag](Node*) { lines.push_back(tag + ":click"); });
        l->onDoubleClick.add([this, tag](Node*) { lines.push_back(tag + ":double"); });
        l->onPress.add([this, tag](Node*, bool on) { lines.push_back(tag + (on ? ":press" : ":release")); });
        l->onDrag.add([this, tag](Node*, vec2) {
            if (lines.empty() || lines.back() != tag + ":drag") lines.push_back(tag + ":drag");
        });
    }
};

}  // namespace eng::test
