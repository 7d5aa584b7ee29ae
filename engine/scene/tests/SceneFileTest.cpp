/*
 * Checks that scene and template files survive loading and saving without loss, and that faults
 * are reported at the right place. The round trips follow one path: parseSceneText turns text into
 * a description, buildDesc turns that into objects in a world, and writeObjectsText turns the
 * objects back into text to compare. Template tests go through the temporary asset root, res() and
 * spawn instead. The log and the asset roots are shared by the process, so SetUp resets both
 * before each test, and the log checks depend on that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/scene/SceneIo.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/UnknownComp.h"
#include "engine/scene/tests/SceneTestKit.h"

namespace eng::test {
namespace {

ENG_REGISTER(AllKinds)
ENG_REGISTER(Linker)
ENG_REGISTER(Table)

struct SceneFileFixture : ::testing::Test {
    // Declared before w, because members are initialised in order and w is bound to this engine's
    // world.
    Engine e;
    World& w = e.world();
    TempRoot root;
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        res().setRoots({root.str()});
        root.write("templates/Props/Crate.json", templateText("Crate", R"({"id":1,"name":"Crate"})"));
    }

    // Parses text and builds it into a fresh world, keeping file data as the edit host does.
    std::vector<Node*> load(World& into, const std::string& text, const std::string& file = "test.json") {
        // A parse failure is recorded with EXPECT and gives an empty list, since ASSERT works only
        // in functions returning void. Callers that index the result check its size first.
        std::string err;
        auto d = parseSceneText(text, file, err);
        EXPECT_TRUE(d) << err;
        if (!d) return {};
        BuildOptions o;
        o.keepFileData = true;
        return buildDesc(into, *d, o);
    }
};

// Every field kind written, read back and written again gives the same bytes, with the values intact.
TEST_F(SceneFileFixture, EveryFieldKindRoundTripsToIdenticalBytes) {
    // The tree is A with an inactive child Kid, each holding an AllKinds. References run both ways
    // between them, so they can resolve only once both objects exist.
    Node* a = w.create("A");
    a->setTag("PlayerAI");
    a->setLayer(std::string_view("Car"));
    a->setLocalPos({1.5f, -0.f, 1e-7f});
    Node* kid = w.create("Kid", a, false);
    auto* k = a->add<AllKinds>();
    auto* peer = kid->add<AllKinds>();
    k->b = true;
    // The lowest int, written as a difference because 2147483648 does not fit in an int.
    k->i = -2147483647 - 1;
    k->f = 0.1f;
    k->big = std::numeric_limits<float>::infinity();
    k->negZero = -0.f;
    k->s = "quote \" and ünïcode";
    k->gait = Gait::Swim;
    k->v2 = {0.3f, -1.f};
    k->v3 = {1.f / 3.f, 2.f, 3.f};
    k->v4 = {-std::numeric_limits<float>::infinity(), 0.f, 1.f, 2.f};
    k->q = glm::normalize(quat(0.9f, 0.1f, 0.2f, 0.3f));
    k->curve = Curve({{0.f, 0.f, 0.f, 1.f}, {1.f, 2.5f, 1.f, 0.f}});
    k->curve.post = CurveWrap::PingPong;
    k->mask = LayerMask::of({"Player", "Floor"});
    k->node = kid;
    k->peer = peer;
    k->prefab = res().tmpl("Props/Crate");
    k->arr = {1, 2, 3};
    k->list = {"x", ""};
    // Set but empty, while noList stays unset: the file must tell these apart, as [] and null.
    k->emptyList = std::vector<int>{};
    k->route.legs = {Leg{1, {0.5f}, kid}, Leg{}};
    k->routes = {Route{}, Route{"two", {Leg{7, {}, a}}}};
    peer->peer = k;
    ASSERT_TRUE(k->prefab);

    const std::string first = writeObjectsText({a}, {"scene", "S"});
    Engine e2;
    auto roots = load(e2.world(), first);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(writeObjectsText(roots, {"scene", "S"}), first);
    EXPECT_EQ(Log::errorCount(), 0) << (Log::lines().empty() ? "" : Log::lines().front());

    auto* r = roots[0]->find<AllKinds>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->f, 0.1f);
    EXPECT_TRUE(std::isinf(r->big) && r->big > 0);
    // Negative zero compares equal to zero, so only the sign bit shows that the sign was kept.
    EXPECT_TRUE(r->negZero == 0.f && std::signbit(r->negZero));
    EXPECT_EQ(r->s, k->s);
    EXPECT_EQ(r->gait, Gait::Swim);
    EXPECT_EQ(r->q, k->q);
    EXPECT_EQ(r->curve, k->curve);
    EXPECT_EQ(r->mask, k->mask);
    EXPECT_FALSE(r->noList.has_value());
    ASSERT_TRUE(r->emptyList.has_value());
    EXPECT_TRUE(r->emptyList->empty());
    Node* rkid = roots[0]->findChild("Kid");
    ASSERT_TRUE(rkid);
    EXPECT_FALSE(rkid->ownActive());
    EXPECT_EQ(r->node.get(), rkid);
    EXPECT_EQ(r->peer.get(), rkid->find<AllKinds>());
    EXPECT_EQ(rkid->find<AllKinds>()->peer.get(), r);
    EXPECT_EQ(r->route.legs[0].target.get(), rkid);
    EXPECT_EQ(r->routes[1].legs[0].target.get(), roots[0]);
    EXPECT_EQ(r->prefab.get(), k->prefab.get());
    EXPECT_EQ(roots[0]->tag(), "PlayerAI");
    EXPECT_EQ(roots[0]->layer(), layerOf("Car"));

    // The special values have their text forms in the file.
    EXPECT_NE(first.find("\"big\": \"inf\""), std::string::npos);
    EXPECT_NE(first.find("\"negZero\": -0.0"), std::string::npos);
    EXPECT_NE(first.find("\"noList\": null"), std::string::npos);
    EXPECT_NE(first.find("\"emptyList\": []"), std::string::npos);
    EXPECT_NE(first.find("\"prefab\": {\n"), std::string::npos);
    EXPECT_NE(first.find("\"tmpl\": \"Props/Crate\""), std::string::npos);
}

// The file form keeps its fixed key order: a file written in it reads and writes back byte for byte.
TEST_F(SceneFileFixture, TheDocumentedFormReadsAndWritesBackUnchanged) {
    const Json doc = Json::parse(R"({"format":1, "kind":"template", "name":"TaskEndUI",
 "nodes":[{"id":1, "name":"TaskEndUI", "active":true, "layer":"UI", "tag":"",
           "pos":[0,0,0], "rot":[0,0,0,1], "scale":[1,1,1],
           "comps":[{"id":2, "type":"Linker", "enabled":true,
                     "f":{"child":{"ref":7}, "other":null, "outside":null, "value":0}}],
           "children":[{"id":7, "name":"OkBtn", "active":false, "layer":"UI", "tag":"",
                        "pos":[-1.5,2,0], "rot":[0,0,0,1], "scale":[1,1,1], "comps":[], "children":[]}]}]})");
    // Dumping the parsed literal gives it the saved layout, so its spacing here does not matter
    // but its key order does. Id 7 follows 2 with a gap, so the match also shows that ids from the
    // file are kept and not numbered afresh.
    const std::string text = dumpJson(doc);
    std::string err;
    auto d = parseSceneText(text, "TaskEndUI.json", err);
    ASSERT_TRUE(d) << err;
    BuildOptions o;
    o.keepFileData = true;
    auto roots = buildDesc(w, *d, o);
    EXPECT_EQ(writeObjectsText(roots, {"template", "TaskEndUI"}), text);
    EXPECT_EQ(roots[0]->find<Linker>()->child.get(), roots[0]->findChild("OkBtn"));
}

// A file this program only partly understands loses nothing on save, ids and the Euler form included.
TEST_F(SceneFileFixture, UnknownTypesFieldsAndKeysAreKeptAndWarned) {
    const std::string text = R"({"format":1,"kind":"scene","name":"S","future":{"x":1},
 "nodes":[{"id":10,"name":"N","euler":[0,90,0],"shiny":true,
   "comps":[{"id":12,"type":"NotYetWritten","enabled":false,"f":{"a":[1,2]}},
            {"id":14,"type":"Linker","f":{"value":3,"later":"kept"},"note":"x"},
            {"id":16,"type":"AllKinds","f":{"route":{"label":"a","legs":[{"n":1,"grade":7}],"future":2}}}]}]})";
    auto roots = load(w, text, "mixed.json");
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_TRUE(Log::contains("mixed.json:3:13: nodes[0].comps[0]: unknown component type \"NotYetWritten\""))
        << Log::lines().front();
    EXPECT_TRUE(Log::contains("nodes[0].comps[1].f.later: unknown field"));
    EXPECT_TRUE(Log::contains("nodes[0].shiny: unknown key"));
    // For an unknown key the column is that of its value: "note" starts at 69 and "x" at 76.
    EXPECT_TRUE(Log::contains("mixed.json:4:76: nodes[0].comps[1].note: unknown key"));
    EXPECT_EQ(Log::errorCount(), 0);
    auto* u = dynamic_cast<UnknownComp*>(roots[0]->comp(0));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->type, "NotYetWritten");

    // The top-level "future" key belongs to the file and not to a node, and load drops the
    // description that holds it, so it is handed to the writer here.
    const std::string once = writeObjectsText(roots, {"scene", "S", Json::parse(R"({"future":{"x":1}})")});
    const Json saved = Json::parse(once);
    EXPECT_EQ(saved["future"]["x"], 1);
    const Json& n = saved["nodes"][0];
    EXPECT_EQ(n["id"], 10);
    EXPECT_EQ(n["euler"], Json::parse("[0,90,0]"));
    // The angle form must replace rot, not stand beside it, or the file would give the rotation
    // twice.
    EXPECT_FALSE(n.contains("rot"));
    EXPECT_EQ(n["shiny"], true);
    EXPECT_EQ(n["comps"][0],
              Json::parse(R"({"id":12,"type":"NotYetWritten","enabled":false,"f":{"a":[1,2]}})"));
    EXPECT_EQ(n["comps"][1]["id"], 14);
    EXPECT_EQ(n["comps"][1]["f"]["later"], "kept");
    EXPECT_EQ(n["comps"][1]["note"], "x");
    EXPECT_EQ(n["comps"][2]["f"]["route"]["future"], 2);
    EXPECT_EQ(n["comps"][2]["f"]["route"]["legs"][0]["grade"], 7);
    EXPECT_EQ(n["comps"][2]["f"]["route"]["legs"][0]["n"], 1);

    // Saved output is stable from then on.
    Engine e2;
    Log::clear();
    auto again = load(e2.world(), once);
    EXPECT_EQ(writeObjectsText(again, {"scene", "S", Json::parse(R"({"future":{"x":1}})")}), once);
}

// obj with key inserted before the key named before ("" puts it last), the other keys in their order.
Json withKey(const Json& obj, const std::string& before, const std::string& key, Json value) {
    Json out = Json::object();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (it.key() == before) out[key] = value;
        out[it.key()] = it.value();
    }
    if (before.empty()) out[key] = value;
    return out;
}

// A file in the saved layout with keys this program does not know, at every level and in every place
// (first, between known keys, last), saves to the same bytes: each key stays where it stood.
TEST_F(SceneFileFixture, UnknownKeysSaveWhereTheyStood) {
    Node* a = w.create("A");
    auto* k = a->add<AllKinds>();
    k->route.legs = {Leg{1, {0.5f}, {}}};
    a->add<Linker>();
    Json file = writeObjects({a}, {"scene", "S"});
    file = withKey(file, "nodes", "future", Json::parse(R"({"x": 1})"));
    // References into file are taken only after the object around them has been replaced: n after
    // file, c after the last change to n as a whole. Taken earlier, they would refer to elements
    // that the assignment destroys.
    Json& n = file["nodes"][0];
    n = withKey(n, "id", "first", true);
    n = withKey(n, "pos", "shiny", "yes");
    n = withKey(n, "", "last", 1.5);
    Json& c = n["comps"][0];
    c = withKey(c, "enabled", "note", "x");
    c["f"] = withKey(c["f"], "s", "later", 2);
    c["f"]["route"] = withKey(c["f"]["route"], "legs", "grade", 7);
    c["f"]["route"]["legs"][0] = withKey(c["f"]["route"]["legs"][0], "n", "depth", 0.1);
    n["comps"][1]["f"] = withKey(n["comps"][1]["f"], "", "end", nullptr);
    const std::string text = dumpJson(file);

    std::string err;
    auto d = parseSceneText(text, "kept.json", err);
    ASSERT_TRUE(d) << err;
    Engine e2;
    BuildOptions o;
    o.keepFileData = true;
    auto roots = buildDesc(e2.world(), *d, o);
    // d->extra carries the file's own unknown keys, here "future", which no built object holds.
    WriteOptions wo{"scene", "S", d->extra};
    EXPECT_EQ(writeObjectsText(roots, wo), text);
}

// A rotation is written back as the file gave it while the object still holds it, although loading
// normalises it (these two spellings of one turn each normalise to the other).
TEST_F(SceneFileFixture, ALoadedRotationKeepsItsDigits) {
    for (const char* rot : {"[0, -0.47679403, 0, 0.879015]", "[0, -0.4767941, 0, 0.87901515]"}) {
        SCOPED_TRACE(rot);
        // A bare file is loaded and saved once to fill in the saved layout, then only rot is
        // replaced, so a mismatch below points to the rotation's digits.
        Json file =
            Json::parse(R"({"format": 1, "kind": "scene", "name": "S", "nodes": [{"id": 1, "name": "P"}]})");
        Engine e1;
        file = writeObjects(load(e1.world(), dumpJson(file)), {"scene", "S"});
        file["nodes"][0]["rot"] = Json::parse(rot);
        const std::string text = dumpJson(file);
        Engine e2;
        auto roots = load(e2.world(), text);
        ASSERT_EQ(roots.size(), 1u);
        EXPECT_EQ(writeObjectsText(roots, {"scene", "S"}), text);
        // Once turned, it is the new rotation that is written.
        roots[0]->setLocalRot(quat(1.f, 0.f, 0.f, 0.f));
        // The quat constructor takes w first while the file lists x, y, z, w, so no turn reads [0,
        // 0, 0, 1].
        EXPECT_EQ(Json::parse(writeObjectsText(roots, {"scene", "S"}))["nodes"][0]["rot"],
                  Json::parse("[0, 0, 0, 1]"));
    }
}

// Numbers are written in the shortest form that reads back to the same value.
TEST_F(SceneFileFixture, NumbersTakeTheirShortestForm) {
    // floatToJson must find digits for the float and not for its double value: 0.1f widened is
    // about 0.100000001, yet the file has 0.1. A double keeps its ".0" so that it still reads as a
    // real number, while the integer -3 has none.
    const struct {
        Json value;
        const char* text;
    } cases[] = {
        {floatToJson(0.9911412f), "0.9911412"},
        {floatToJson(0.1f), "0.1"},
        {floatToJson(-0.f), "-0.0"},
        {floatToJson(1e-7f), "1e-07"},
        {floatToJson(3.4028235e38f), "3.4028235e+38"},
        {Json(2.0), "2.0"},
        {Json(-3), "-3"},
    };
    for (const auto& c : cases) EXPECT_EQ(dumpJson(c.value), std::string(c.text) + "\n");
}

// A bad reference costs only that field: child reads none, the object is built and value still
// loads as 4. Column 66 is the opening brace of {"ref":99}.
TEST_F(SceneFileFixture, UnresolvedReferenceReadsNoneAndNamesItsPlace) {
    auto roots = load(w, R"({"kind":"scene","nodes":[
{"id":1,"name":"N","comps":[{"id":2,"type":"Linker","f":{"child":{"ref":99},"value":4}}]}]})",
                      "refs.json");
    ASSERT_EQ(roots.size(), 1u);
    auto* l = roots[0]->find<Linker>();
    EXPECT_FALSE(l->child);
    EXPECT_EQ(l->value, 4);
    EXPECT_TRUE(Log::contains("refs.json:2:66: nodes[0].comps[0].f.child: unresolved reference to id 99"))
        << (Log::lines().empty() ? "" : Log::lines().back());
}

// Long number lists go to a binary side file beside the JSON and read back bit for bit.
TEST_F(SceneFileFixture, LongNumberListsRoundTripThroughTheSideFile) {
    Node* n = w.create("Paths");
    auto* t = n->add<Table>();
    for (int i = 0; i < 300; ++i) {
        t->dis.push_back(i == 7 ? std::numeric_limits<float>::infinity() : i == 8 ? -0.f : i * 0.1f);
        t->pot.push_back(i == 9 ? -1 : i);
    }
    t->small = {1.f, 2.f};
    std::string blob;
    WriteOptions o{"template", "Paths"};
    o.blobMinCount = 100;
    o.blob = &blob;
    const std::string json = writeObjectsText({n}, o);
    // Two lists of 300 four-byte numbers make 2400 bytes, with pot starting at 300 * 4 = 1200,
    // right after dis. The two numbers in small are under the limit of 100 and stay in the JSON.
    EXPECT_EQ(blob.size(), 2 * 300 * 4u);
    const Json f = Json::parse(json)["nodes"][0]["comps"][0]["f"];
    EXPECT_EQ(f["dis"], Json::parse(R"({"blob":"f32","at":0,"count":300})"));
    EXPECT_EQ(f["pot"], Json::parse(R"({"blob":"i32","at":1200,"count":300})"));
    EXPECT_EQ(f["small"], Json::parse("[1,2]"));

    // The side file shares the template's path, with .bin in place of .json, so both must be
    // written before tmpl loads them.
    root.write("templates/Paths.json", json);
    root.write("templates/Paths.bin", blob);
    Ref<Template> tp = res().tmpl("Paths");
    ASSERT_TRUE(tp);
    Node* copy = spawn(w, tp);
    auto* r = copy->find<Table>();
    ASSERT_EQ(r->dis.size(), 300u);
    // Compared as bytes, since == would accept 0 for the -0 stored at index 8.
    EXPECT_EQ(std::memcmp(r->dis.data(), t->dis.data(), 300 * 4), 0);
    EXPECT_EQ(r->pot, t->pot);
    EXPECT_EQ(Log::errorCount(), 0);

    // A side file that lost its end fails those fields with the place named.
    root.write("templates/Short.json", json);
    // 1000 bytes end inside dis, which needs 1200, and before pot begins, so pot cannot be read
    // and stays empty while the object is still built.
    root.write("templates/Short.bin", blob.substr(0, 1000));
    Node* broken = spawn(w, res().tmpl("Short"));
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->find<Table>()->pot.empty());
    EXPECT_TRUE(Log::contains("nodes[0].comps[0].f.pot: the binary side file")) << Log::lines().back();
}

// Authored sources may name references by object path; saving writes them as ids.
TEST_F(SceneFileFixture, ReferencesByObjectPathResolveWithinTheFile) {
    // A path runs down from the root by object names, and ":Linker" picks a component on the
    // object it names.
    auto roots = load(w, R"({"kind":"scene","nodes":[
{"name":"N","comps":[{"type":"Linker","f":{"child":"N/Kid","other":"N/Kid:Linker","outside":"N/Nope"}}],
 "children":[{"name":"Kid","comps":[{"type":"Linker","f":{"other":"N"}}]}]}]})",
                      "paths.json");
    ASSERT_EQ(roots.size(), 1u);
    auto* l = roots[0]->find<Linker>();
    Node* kid = roots[0]->findChild("Kid");
    EXPECT_EQ(l->child.get(), kid);
    EXPECT_EQ(l->other.get(), kid->find<Linker>());
    EXPECT_FALSE(l->outside);
    EXPECT_TRUE(Log::contains("paths.json:2:93: nodes[0].comps[0].f.outside: no object \"N/Nope\""))
        << Log::lines().back();
    EXPECT_EQ(kid->find<Linker>()->other.get(), l);  // a node path for a component field takes its first one
    const Json f = Json::parse(writeObjectsText(roots, {}))["nodes"][0]["comps"][0]["f"];
    // The source gives no ids, so saving numbers the objects; 3 fits N taking 1, its Linker 2 and
    // Kid the next.
    EXPECT_EQ(f["child"], Json::parse(R"({"ref":3})"));
}

// Malformed files fail as a whole with the file, line and column of the fault.
TEST_F(SceneFileFixture, MalformedFilesFailWithFileLineAndColumn) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"nodes\": [\n  {\"name\": \"A\",}\n]}", "bad.json:2:16: syntax error"},
        {"{\"nodes\": [\n  {\"name\": \"A\"}", "bad.json:2:16: syntax error"},
        {"{\"nodes\": [\n  {\"name\": 5}]}", "bad.json:2:12: \"name\" must be a string"},
        {"{\"nodes\": [{\"id\": 1},\n {\"id\": 1}]}", "bad.json:2:9: duplicate id 1"},
        {"{\"nodes\": [{\"comps\": [\n {\"f\": {}}]}]}", "bad.json:2:2: a component needs a \"type\""},
        {"{\"nodes\": [{\"pos\": [1, 2]}]}", "bad.json:1:20: expected a list of 3 numbers"},
        {"{\"kind\": \"template\", \"nodes\": []}", "bad.json:1:31: a template has exactly one root object"},
        {"{\"format\": 2}", "bad.json:1:12: unsupported format 2"},
        {"{\"nodes\": [{\"layer\": \"Nowhere\"}]}", "bad.json:1:22: unknown layer \"Nowhere\""},
        {"[1]", "bad.json:1:1: a scene or template file must be a JSON object"},
    };
    for (const Case& c : cases) {
        std::string err;
        auto d = parseSceneText(c.text, "bad.json", err);
        EXPECT_FALSE(d) << c.text;
        // rfind with position 0 tests that err starts with the message, leaving room for detail
        // after it.
        EXPECT_EQ(err.rfind(c.message, 0), 0u) << "got: " << err << "\nfor: " << c.text;
    }
    // Nothing of a failed template is built, and the lookup logs the place.
    root.write("templates/Bad.json", "{\"kind\": \"template\",\n \"nodes\": [}");
    const size_t before = w.nodeCount();
    EXPECT_EQ(res().tmpl("Bad"), nullptr);
    EXPECT_EQ(w.nodeCount(), before);
    EXPECT_TRUE(Log::contains("templates/Bad.json:2:12: syntax error")) << Log::lines().back();
}

}  // namespace
}  // namespace eng::test
