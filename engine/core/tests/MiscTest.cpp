/*
 * Covers four small pieces of the engine: layer names and masks, the log's stored lines, class
 * lookup by name, and the device settings. The registry test relies on the two classes registered
 * above it, whose only difference is inheritance.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

TEST(Layers, NamesAndMasks) {
    Log::setEcho(false);
    EXPECT_EQ(layerOf("Default"), 0);
    EXPECT_EQ(layerOf("PlayerCar"), 4);
    EXPECT_EQ(layerOf("MapUI"), 16);
    EXPECT_EQ(layerOf("Nope"), -1);
    // Names become bits by layer number: Car is 3 and PlayerCar is 4, so bit 0 stays clear.
    LayerMask m = LayerMask::of({"Car", "PlayerCar"});
    EXPECT_TRUE(m.has(3));
    EXPECT_TRUE(m.has(4));
    EXPECT_FALSE(m.has(0));
    EXPECT_EQ(m.names(), (std::vector<std::string>{"Car", "PlayerCar"}));
}

TEST(LogSink, KeepsTheExactTextAndLogsOnceLinesOnce) {
    Log::setEcho(false);
    Log::clear();
    Log::debug("fitPos : 12.5");
    // Both calls share the key "k", so three calls leave two lines.
    Log::once("k", "damaged value");
    Log::once("k", "damaged value");
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{"fitPos : 12.5", "damaged value"}));
}

struct Named : Comp {
    ENG_COMP(Named, Comp)
public:
    static void reflect(Reflect<Named>& r) { r.priority(5).method("Go", &Named::Go); }
    void Go() {}
};
struct DerivedNamed : Named {
    ENG_COMP(DerivedNamed, Named)
};
ENG_REGISTER(Named)
ENG_REGISTER(DerivedNamed)

TEST(ClassRegistry, ByNameWithInheritedPriorityAndMethods) {
    const ClassInfo* info = ClassInfo::byName("DerivedNamed");
    ASSERT_NE(info, nullptr);
    // DerivedNamed declares no priority or method of its own, so the 5 and "Go" must come from
    // Named.
    EXPECT_EQ(info->effectivePriority(), 5);
    EXPECT_NE(info->findMethod("Go"), nullptr);
    EXPECT_TRUE(info->isA(Named::staticInfo()));
    Engine e;
    Comp* c = e.world().create("n")->addByName("DerivedNamed");
    ASSERT_NE(c, nullptr);
    EXPECT_NE(dynamic_cast<DerivedNamed*>(c), nullptr);
    // A class name that is not registered yields null instead of a component.
    EXPECT_EQ(e.world().create("m")->addByName("Missing"), nullptr);
}

TEST(Device, DefaultsAndOverrides) {
    Engine plain;
    EXPECT_EQ(plain.screenW(), 800);
    EXPECT_EQ(plain.screenH(), 480);
    EngineConfig small;
    small.screenW = 480;
    small.screenH = 320;
    small.systemMemoryMB = 400;
    Engine e(small);
    EXPECT_EQ(e.screenW(), 480);
    EXPECT_EQ(e.systemMemoryMB(), 400);
}

}  // namespace
}  // namespace eng
