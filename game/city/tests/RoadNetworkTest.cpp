/*
 * Checks the parts that road following builds on: finding the map block under a position, reading
 * a road point's links, and the clock that switches the traffic lights. The block and link tests
 * use a small RoadNet, whose roads are linked by hand and then damaged to show that bad data reads
 * as none or zero. The clock tests mostly drive Advance directly with chosen time steps, and the
 * last one lets the engine's frames do it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "game/city/LightSystemNew.h"
#include "game/city/tests/RoadFixture.h"

namespace city::test {
namespace {

TEST(BlockLookup, TruncatesTowardZeroAndRefusesPositionsOffTheGrid) {
    RoadNet net;
    struct Case {
        float x, z;
        int col, row;  // -1: no block
    };
    // Blocks are 100 units wide, and the coordinate itself is cut to an int before the corner is
    // subtracted. So x = -700.5 becomes -700, then 100 / 100 = column 1, although the exact
    // position lies in column 0. Likewise -850 gives -50 / 100 = 0, while -901 gives -101 / 100 =
    // -1 and no block.
    const Case cases[] = {
        {-800.f, -900.f, 0, 0},   {-850.f, -950.f, 0, 0},  // less than 100 below the corner: column and row 0
        {-799.5f, -899.5f, 0, 0}, {-700.f, -800.f, 1, 1}, {-700.5f, -800.5f, 1, 1}, {0.f, 0.f, 8, 9},
        {799.9f, 899.9f, 15, 17}, {800.f, 0.f, -1, -1},   {0.f, 900.f, -1, -1},     {-901.f, 0.f, -1, -1},
        {0.f, -1001.f, -1, -1},   {1e20f, 0.f, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        BlockDateNew* b = net.map->GetBlockDate(eng::vec3(c.x, 0.f, c.z));
        if (c.col < 0) {
            EXPECT_EQ(b, nullptr);
        } else {
            EXPECT_EQ(b, net.map->BlockAt(c.col, c.row));
        }
    }
    // The index is unbounded: off the grid it still counts blocks; a coordinate no int holds has none.
    struct IndexCase {
        eng::vec3 pos;
        std::optional<eng::vec2> index;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // For x = 1000 the index is 1800 / 100 = 18, and for z = -1050 it is -150 / 100 = -1. NaN,
    // infinity and 3e9 must be refused before the conversion, since casting a float that int
    // cannot hold is undefined in C++.
    const IndexCase indexCases[] = {
        {{1000.f, 0.f, -1050.f}, eng::vec2(18.f, -1.f)},
        {{-850.f, 0.f, 0.f}, eng::vec2(0.f, 9.f)},
        {{nan, 0.f, 0.f}, std::nullopt},
        {{0.f, 0.f, nan}, std::nullopt},
        {{3e9f, 0.f, 0.f}, std::nullopt},
        {{0.f, 0.f, -std::numeric_limits<float>::infinity()}, std::nullopt},
    };
    for (const IndexCase& k : indexCases)
        EXPECT_EQ(net.map->GetBlockIndex(k.pos), k.index) << k.pos.x << ", " << k.pos.z;
}

TEST(BlockLookup, ShortRowOfDamagedDataReadsNone) {
    RoadNet net;
    net.map->blockLine[3].blockLine.resize(2);
    // Here z = -550 falls in row 3, now cut to two blocks, and x = -500 asks for column 3. The
    // next check uses column 0 of the same row, which still exists.
    EXPECT_EQ(net.map->GetBlockDate(eng::vec3(-500.f, 0.f, -550.f)), nullptr);
    EXPECT_NE(net.map->GetBlockDate(eng::vec3(-750.f, 0.f, -550.f)), nullptr);
}

TEST(LinkSlots, EmptyDanglingAndUnlinkedSlotsReadNoneAndZero) {
    RoadNet net;
    RoadInfoNew* a = net.road("A", along(0.f, 50.f, 20.f, 4));
    RoadInfoNew* b = net.road("B", along(60.f, 50.f, 10.f, 3));
    net.link(a, 3, 1, b, 0);
    // Points into A's own point list, so it stays valid as long as that list is not resized.
    RoadPointNew* end = RoadNet::pt(a, 3);

    EXPECT_EQ(end->GetLinkPoint(0), RoadNet::pt(a, 2));
    EXPECT_EQ(end->GetLinkPoint(1), RoadNet::pt(b, 0));
    EXPECT_EQ(end->GetLinkPoint(2), nullptr);  // empty slot
    EXPECT_EQ(end->GetLinkPoint(7), nullptr);  // no such slot
    EXPECT_EQ(end->GetLinkPoint(-1), nullptr);
    EXPECT_FLOAT_EQ(end->GetRoadPointDistance(RoadNet::pt(a, 2)), 20.f);
    EXPECT_FLOAT_EQ(end->GetRoadPointDistance(RoadNet::pt(b, 0)), 0.f);  // a plain joint: the ends coincide
    EXPECT_FLOAT_EQ(end->GetRoadPointDistance(RoadNet::pt(b, 2)), 0.f);  // not linked
    // The cast selects the overload for points; a bare nullptr would fit the overload for link
    // records just as well.
    EXPECT_FLOAT_EQ(end->GetRoadPointDistance(static_cast<const RoadPointNew*>(nullptr)), 0.f);

    // The record overload matches the very slot record, not an equal copy.
    EXPECT_FLOAT_EQ(end->GetRoadPointDistance(&end->linkPoint[0]), 20.f);
    LinkPoint copy = end->linkPoint[0];
    EXPECT_FLOAT_EQ(end->GetRoadPointDistance(&copy), 0.f);

    // A slot whose index runs past its road, or whose road is gone, reads none.
    end->linkPoint[2] = LinkPoint(b, 9);
    EXPECT_EQ(end->GetLinkPoint(2), nullptr);
    // The slot still names B after this, so the lookup has to notice that the road is gone instead
    // of following a stale pointer.
    net.engine.world().destroyNow(b->node());
    EXPECT_EQ(end->GetLinkPoint(1), nullptr);

    EXPECT_EQ(RoadNet::pt(a, 2)->GetPointIndex(), 2);
    // A point that belongs to no road has no index, hence -1.
    RoadPointNew loose;
    EXPECT_EQ(loose.GetPointIndex(), -1);
    EXPECT_EQ(loose.GetLinkPoint(0), nullptr);
}

TEST(LightClock, RunsTheEightPhasesOfOneCycle) {
    LightSystemNew clock;
    clock.redTime = 8.f;
    clock.yellowTime = 1.f;
    clock.greenTime = 5.f;
    // r = 8, y = 1, g = 5: boundaries 8, 9, 14, 15, 23, 24, 29, 30.
    struct Phase {
        float t;
        bool ns, ew, strait;
    };
    // A time equal to a boundary already belongs to the next phase: 8.0 is the first yellow and
    // 24.0 the second green. straitFlag holds through the first 15 seconds of the cycle and is off
    // for the other 15.
    const Phase phases[] = {
        {0.5f, false, true, true},   {8.0f, false, false, true},   {9.5f, true, false, true},
        {14.0f, false, false, true}, {15.5f, false, true, false},  {23.5f, false, false, false},
        {24.0f, true, false, false}, {29.5f, false, false, false},
    };
    float now = 0.f;
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.t);
        // Advance takes elapsed time, not a clock reading, so each step is the difference from the
        // previous row.
        clock.Advance(p.t - now);
        now = p.t;
        EXPECT_EQ(clock.nsPassFlag, p.ns);
        EXPECT_EQ(clock.ewPassFlag, p.ew);
        EXPECT_EQ(clock.straitFlag, p.strait);
    }
    // The frame that reaches the cycle's end only resets: the last yellow's flags stay.
    clock.Advance(30.f - now);
    EXPECT_FLOAT_EQ(clock.countTime, 0.f);
    EXPECT_FALSE(clock.nsPassFlag);
    EXPECT_FALSE(clock.ewPassFlag);
    EXPECT_FALSE(clock.straitFlag);
    clock.Advance(0.1f);
    EXPECT_TRUE(clock.ewPassFlag);
    EXPECT_TRUE(clock.straitFlag);
}

TEST(LightClock, ZeroPhaseLengthsResetEveryFrameAndKeepTheStartFlags) {
    LightSystemNew clock;
    clock.redTime = clock.yellowTime = clock.greenTime = 0.f;
    // With a cycle of length 0 every step reaches the end at once and only resets, so no phase
    // gets to set a flag.
    for (int i = 0; i < 5; ++i) clock.Advance(0.02f);
    EXPECT_FLOAT_EQ(clock.countTime, 0.f);
    EXPECT_FALSE(clock.nsPassFlag || clock.ewPassFlag || clock.straitFlag);
}

TEST(LightClock, AdvancesWithTheFrameTimeAndStopsWhenPaused) {
    eng::Engine e;
    auto* clock = e.world().create("Lights")->add<LightSystemNew>();
    EXPECT_EQ(LightSystemNew::instance.get(), clock);
    e.runFrames(3);
    // Three frames of 1/60 second each, about 0.05. With the time scale at 0 the frames still run
    // but add nothing.
    EXPECT_NEAR(clock->countTime, 3.f / 60.f, 1e-4f);
    e.time().setScale(0.f);
    e.runFrames(3);
    EXPECT_NEAR(clock->countTime, 3.f / 60.f, 1e-4f);
}

}  // namespace
}  // namespace city::test
