/*
 * Drives HostBridge through a fake host that records what it was handed and answers by method name
 * with a value of a fixed type. Each test installs a host or null, makes typed calls through the
 * static bridge, then compares the results with the host's records and the log. The installed host
 * is state shared by the whole process, so a scope guard removes it when a test ends.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"

using namespace eng;

namespace {

class TestHost final : public HostActivity {
  public:
    HostValue handle(std::string_view m, const std::vector<int32_t>& a) override {
        calls.emplace_back(m);
        lastArgs = a;
        if (m == "b") return true;
        if (m == "i") return int32_t{-7};
        // Bit 40 does not fit in 32 bits, so a result narrowed on its way back would fail the
        // comparison.
        if (m == "l") return int64_t{1LL << 40};
        if (m == "f") return 2.5f;
        if (m == "v") return HostValue::none();
        // Any other argument count falls through to unknown(), which is how the tests provoke a
        // wrong-arity failure.
        if (m == "two" && a.size() == 2) return a[0] + a[1];
        return HostValue::unknown();
    }
    HostValue handleText(std::string_view m, std::string_view text, const std::vector<int32_t>& a) override {
        calls.emplace_back(m);
        lastText = text;
        lastArgs = a;
        if (m == "len" && a.size() == 1) return static_cast<int32_t>(text.size()) + a[0];
        return HostValue::unknown();
    }
    void tick(Engine&) override { ++ticks; }
    std::string lastText;
    std::vector<std::string> calls;
    std::vector<int32_t> lastArgs;
    int ticks = 0;
};

// Declare it after the host: locals are destroyed in reverse order, so the bridge lets go of the
// pointer before the host dies.
struct Installed {
    explicit Installed(HostActivity* h) { HostBridge::install(h); }
    ~Installed() { HostBridge::install(nullptr); }
};

TEST(HostBridge, TypedResultsAndZeroOnFailure) {
    TestHost host;
    Installed in(&host);
    Log::setEcho(false);
    EXPECT_TRUE(HostBridge::call<bool>("b"));
    EXPECT_EQ(HostBridge::call<int32_t>("i"), -7);
    EXPECT_EQ(HostBridge::call<int64_t>("l"), 1LL << 40);
    EXPECT_EQ(HostBridge::call<int64_t>("i"), -7);  // an int widens to a long
    EXPECT_FLOAT_EQ(HostBridge::call<float>("f"), 2.5f);
    HostBridge::call("v");
    EXPECT_EQ(HostBridge::call<int32_t>("two", 3, 4), 7);
    EXPECT_EQ(host.lastArgs, (std::vector<int32_t>{3, 4}));

    Log::clear();
    EXPECT_EQ(HostBridge::call<int32_t>("two", 3), 0);  // wrong arity
    EXPECT_FALSE(HostBridge::call<bool>("nope"));
    EXPECT_FALSE(HostBridge::call<bool>("nope"));
    EXPECT_EQ(HostBridge::call<int32_t>("b"), 0);  // a bool is not an int
    // Four calls fail above, but "nope" fails twice and counts once: "two", "nope" and "b" make
    // three lines.
    EXPECT_EQ(Log::lines().size(), 3u);            // each failing method logs once
}

TEST(HostBridge, TextCallsCarryTheTextBeforeTheIntegers) {
    TestHost host;
    Installed in(&host);
    Log::setEcho(false);
    // The text has 9 characters and the integer is 10, so 19 shows that both arrived.
    EXPECT_EQ(HostBridge::callText<int32_t>("len", "order-1|x", 10), 19);
    EXPECT_EQ(host.lastText, "order-1|x");
    EXPECT_EQ(host.lastArgs, (std::vector<int32_t>{10}));
    Log::clear();
    EXPECT_EQ(HostBridge::callText<int32_t>("len", "abc"), 0);  // wrong arity
    EXPECT_EQ(HostBridge::callText<int32_t>("b", "abc"), 0);    // a method without text is not found
    EXPECT_EQ(Log::lines().size(), 2u);
    // With the host still installed the next call would give 3 + 1 = 4, so 0 can only come from
    // its absence.
    HostBridge::install(nullptr);
    EXPECT_EQ(HostBridge::callText<int32_t>("len", "abc", 1), 0);
}

TEST(HostBridge, NoHostReturnsZero) {
    HostBridge::install(nullptr);
    EXPECT_EQ(HostBridge::current(), nullptr);
    EXPECT_FALSE(HostBridge::call<bool>("b"));
    EXPECT_EQ(HostBridge::call<int64_t>("l"), 0);
    EXPECT_EQ(HostBridge::call<float>("f"), 0.f);
}

TEST(HostBridge, ModuleTicksTheHostEachFrame) {
    TestHost host;
    Installed in(&host);
    Engine e;
    e.addModule(std::make_unique<HostModule>());
    e.runFrames(3);
    EXPECT_EQ(host.ticks, 3);
}

}  // namespace
