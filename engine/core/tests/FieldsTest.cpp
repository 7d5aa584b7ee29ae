/*
 * Checks that reflected fields survive a trip through JSON text, that bad input is reported
 * without harming defaults, and that copying remaps references. One component type carries a field
 * of each kind under test, and a small context supplies object ids and collects warnings. Reading
 * hands references to the context as setters, so a test must call resolve before it looks at them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

enum class Mood { Calm, Angry };
ENG_ENUM(Mood, {Mood::Calm, "Calm"}, {Mood::Angry, "Angry"})

namespace eng {
namespace {

// A nested record, so the tests also reach fields inside a list element.
struct Inner {
    int n = 0;
    std::vector<float> xs;
    static void reflect(Reflect<Inner>& r) { r.field("n", &Inner::n).field("xs", &Inner::xs); }
};

struct Everything : Comp {
    ENG_COMP(Everything, Comp)
public:
    bool b = false;
    int i = 0;
    float f = 0.f;
    float inf = 0.f;
    float negZero = 0.f;
    std::string s;
    Mood mood = Mood::Calm;
    vec3 v{0};
    quat q = identityRot();
    Colour c{1, 1, 1, 1};
    Curve curve;
    LayerMask mask = LayerMask::all();
    Ref<Node> target;
    Ref<Everything> peer;
    std::vector<Inner> records;
    std::array<int, 3> fixed{};
    // Paired with the next field: an unset optional must be written as null and a set but empty
    // one as [], so the two stay distinct after reading.
    std::optional<std::vector<int>> none;
    std::optional<std::vector<int>> empty = std::vector<int>{};
    // std::vector<bool> packs its elements and yields proxies instead of bool references, so it is
    // a case apart from other vectors.
    std::vector<bool> flags;
    static void reflect(Reflect<Everything>& r) {
        r.field("b", &Everything::b).field("i", &Everything::i).field("f", &Everything::f)
            .field("inf", &Everything::inf).field("negZero", &Everything::negZero).field("s", &Everything::s)
            .field("mood", &Everything::mood).field("v", &Everything::v).field("q", &Everything::q)
            .field("c", &Everything::c).field("curve", &Everything::curve).field("mask", &Everything::mask)
            .field("target", &Everything::target).field("peer", &Everything::peer)
            .field("records", &Everything::records).field("fixed", &Everything::fixed)
            .field("none", &Everything::none).field("empty", &Everything::empty).field("flags", &Everything::flags);
    }
};

// A file of two nodes: ids 1 and 2 for the nodes, 3 and 4 for their components.
struct TwoNodeContext : FieldContext {
    std::map<const Object*, int> ids;
    std::map<int, Object*> objs;
    // Setters wait here with their target id, so a reference can be read before the object it
    // names is registered.
    std::vector<std::pair<int, std::function<void(Object*)>>> pending;
    std::vector<std::string> warnings;
    void add(Object* o, int id) {
        ids[o] = id;
        objs[id] = o;
    }
    int idOf(const Object* o) override {
        auto it = ids.find(o);
        // An object that was not registered gets -1, an id the tests never hand out.
        return it == ids.end() ? -1 : it->second;
    }
    void deferRef(int id, std::function<void(Object*)> set, const std::string&) override {
        pending.emplace_back(id, std::move(set));
    }
    std::string assetPath(const Object*) override { return ""; }
    Object* loadAsset(const std::string&, const std::string&, std::type_index) override { return nullptr; }
    void warn(const std::string& path, const std::string& msg) override { warnings.push_back(path + ": " + msg); }
    void resolve() {
        // An id with no object sets the reference to null instead of leaving the setter uncalled.
        for (auto& [id, set] : pending) set(objs.count(id) ? objs[id] : nullptr);
        pending.clear();
    }
};

TEST(Fields, EveryKindRoundTripsToIdenticalText) {
    Engine e;
    Node* a = e.world().create("a");
    Node* b = e.world().create("b");
    auto* src = a->add<Everything>();
    auto* dst = b->add<Everything>();
    src->b = true;
    // The lowest 32-bit int, written as a subtraction because 2147483648 alone does not fit an
    // int.
    src->i = -2147483647 - 1;
    // Widened to double this is about 0.10000000149, so finding "0.1," in the text shows that the
    // short float form is written.
    src->f = 0.1f;
    // JSON has no number for infinity, so the text is expected to hold the string "inf".
    src->inf = std::numeric_limits<float>::infinity();
    src->negZero = -0.f;
    // Covers a quote that needs escaping and a character of two UTF-8 bytes.
    src->s = "quote \" and \xc3\xa9";
    src->mood = Mood::Angry;
    src->v = {1.5f, -2, 1e-7f};
    src->q = quatFromEulerDegrees({10, 20, 30});
    src->curve = Curve::linear(0, 0, 1, 2);
    src->curve.post = CurveWrap::Loop;
    src->mask = LayerMask::of({"Car", "PlayerCar"});
    src->target = b;
    src->peer = dst;
    // The second record is left at its defaults, with an empty inner list.
    src->records = {Inner{3, {0.5f}}, Inner{}};
    src->fixed = {1, 2, 3};
    src->flags = {true, false, true};

    TwoNodeContext ctx;
    ctx.add(a, 1);
    ctx.add(b, 2);
    ctx.add(src, 3);
    ctx.add(dst, 4);
    const ClassInfo& info = Everything::staticInfo();
    Json j = fieldsToJson(info, src, ctx);
    std::string text = j.dump(2);
    EXPECT_NE(text.find("\"inf\": \"inf\""), std::string::npos);
    EXPECT_NE(text.find("-0.0"), std::string::npos);
    EXPECT_NE(text.find("0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"none\": null"), std::string::npos);
    EXPECT_NE(text.find("\"empty\": []"), std::string::npos);

    // dst still holds its defaults here, so a value that matches src afterwards must have come
    // from the text.
    Json unknown = fieldsFromJson(info, dst, Json::parse(text), ctx, "b:Everything");
    // Runs the queued reference setters; the comparison below needs target and peer in place.
    ctx.resolve();
    EXPECT_TRUE(unknown.empty());
    EXPECT_TRUE(ctx.warnings.empty());
    EXPECT_EQ(fieldsToJson(info, dst, ctx).dump(2), text);
    // -0.f == 0.f is true, so only the sign bit can tell whether the sign was kept.
    EXPECT_TRUE(std::signbit(dst->negZero));
    EXPECT_EQ(dst->target.get(), b);
    EXPECT_EQ(dst->peer.get(), dst);
    EXPECT_EQ(dst->f, 0.1f);
}

TEST(Fields, BadValuesWarnWithTheirPathAndKeepDefaults) {
    Engine e;
    auto* c = e.world().create("n")->add<Everything>();
    TwoNodeContext ctx;
    // Each entry fails in its own way: a string for an integer, an unknown enum name, two numbers
    // for a vec3, an undeclared key, and a fraction for an integer inside a record.
    Json j = Json::parse(R"({"i": "seven", "mood": "Sleepy", "v": [1, 2], "extra": 5, "records": [{"n": 1.5}]})");
    Json unknown = fieldsFromJson(Everything::staticInfo(), c, j, ctx, "n:Everything");
    EXPECT_EQ(c->i, 0);
    EXPECT_EQ(c->mood, Mood::Calm);
    EXPECT_EQ(c->v, vec3(0));
    // The undeclared key is handed back with its value, so a caller can keep it.
    EXPECT_EQ(unknown, Json::parse(R"({"extra": 5})"));
    ASSERT_EQ(ctx.warnings.size(), 5u);
    EXPECT_EQ(ctx.warnings[0], "n:Everything.i: expected an integer");
    // The path of a nested value includes the list index, so the faulty record can be found.
    EXPECT_EQ(ctx.warnings[4], "n:Everything.records[0].n: expected an integer");
}

TEST(Fields, CopyRemapsReferencesIntoTheCopy) {
    Engine e;
    Node* a = e.world().create("a");
    Node* other = e.world().create("other");
    Node* a2 = e.world().create("a2");
    auto* src = a->add<Everything>();
    auto* dst = a2->add<Everything>();
    src->target = a;      // inside the copied tree
    src->peer = nullptr;
    src->records = {Inner{7, {}}};
    // The mapper turns a into a2 and returns any other object, or null, unchanged.
    copyFields(Everything::staticInfo(), dst, src, [&](Object* o) -> Object* { return o == a ? a2 : o; });
    EXPECT_EQ(dst->target.get(), a2);
    EXPECT_EQ(dst->records[0].n, 7);
    // The second copy overwrites the a2 left in dst by the first, so the check sees a fresh
    // result.
    src->target = other;  // outside: kept
    copyFields(Everything::staticInfo(), dst, src, [&](Object* o) -> Object* { return o == a ? a2 : o; });
    EXPECT_EQ(dst->target.get(), other);
}

}  // namespace
}  // namespace eng
