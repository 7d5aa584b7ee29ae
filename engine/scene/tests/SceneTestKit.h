/*
 * Gives the scene tests component classes to write and read back, and a temporary folder to load
 * files from. AllKinds nests Route, which nests Leg, so one component covers plain values, lists,
 * structs within lists and references at depth. Linker records in one shared journal when its
 * steps run, and Table holds number lists for the side-file test. TempRoot owns its folder: write
 * puts text under it, templateText makes such text, and the destructor removes the whole folder.
 */
#pragma once
// Components and helpers shared by the scene tests: a temporary asset root and classes covering every kind
// of reflected field.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"

enum class Gait { Walk, Run, Swim };
// The text beside each value is its name in files, so Swim is "SWIM" there.
ENG_ENUM(Gait, {Gait::Walk, "WALK"}, {Gait::Run, "RUN"}, {Gait::Swim, "SWIM"})

namespace eng::test {

struct Leg {
    int n = 0;
    std::vector<float> xs;
    Ref<Node> target;
    // The string is the field's key in the file; if it is renamed here, text with the old key
    // holds an unknown field.
    static void reflect(Reflect<Leg>& r) {
        r.field("n", &Leg::n).field("xs", &Leg::xs).field("target", &Leg::target);
    }
};

struct Route {
    std::string label = "r";
    std::vector<Leg> legs;
    static void reflect(Reflect<Route>& r) { r.field("label", &Route::label).field("legs", &Route::legs); }
};

// One field of every kind.
class AllKinds : public Comp {
    ENG_COMP(AllKinds, Comp)
  public:
    bool b = false;
    int i = 0;
    float f = 0.f;
    float big = 0.f;
    float negZero = 0.f;
    std::string s;
    Gait gait = Gait::Walk;
    vec2 v2{0.f};
    vec3 v3{0.f};
    vec4 v4{0.f};
    quat q{1.f, 0.f, 0.f, 0.f};
    Colour colour{1.f};
    Curve curve;
    LayerMask mask = LayerMask::none();
    Ref<Node> node;
    Ref<AllKinds> peer;
    Ref<Template> prefab;
    std::array<int, 3> arr{};
    std::vector<std::string> list;
    std::optional<std::vector<int>> noList;
    std::optional<std::vector<int>> emptyList;
    Route route;
    std::vector<Route> routes;

    static void reflect(Reflect<AllKinds>& r) {
        r.field("b", &AllKinds::b)
            .field("i", &AllKinds::i)
            .field("f", &AllKinds::f)
            .field("big", &AllKinds::big)
            .field("negZero", &AllKinds::negZero)
            .field("s", &AllKinds::s)
            .field("gait", &AllKinds::gait)
            .field("v2", &AllKinds::v2)
            .field("v3", &AllKinds::v3)
            .field("v4", &AllKinds::v4)
            .field("q", &AllKinds::q)
            .field("colour", &AllKinds::colour)
            .field("curve", &AllKinds::curve)
            .field("mask", &AllKinds::mask)
            .field("node", &AllKinds::node)
            .field("peer", &AllKinds::peer)
            .field("prefab", &AllKinds::prefab)
            .field("arr", &AllKinds::arr)
            .field("list", &AllKinds::list)
            .field("noList", &AllKinds::noList)
            .field("emptyList", &AllKinds::emptyList)
            .field("route", &AllKinds::route)
            .field("routes", &AllKinds::routes);
    }
};

// Journals its creation step and what its references read at that moment.
class Linker : public Comp {
    ENG_COMP(Linker, Comp)
  public:
    Ref<Node> child;
    Ref<Linker> other;
    Ref<Node> outside;
    int value = 0;
    bool createdRan = false;
    bool refsReadyAtCreate = false;
    static void reflect(Reflect<Linker>& r) {
        r.field("child", &Linker::child)
            .field("other", &Linker::other)
            .field("outside", &Linker::outside)
            .field("value", &Linker::value);
    }
    void onCreate() override {
        createdRan = true;
        // True only when child already points at a node as onCreate runs, so it also stays false
        // when the file gives no child.
        refsReadyAtCreate = static_cast<bool>(child);
        log().push_back(node()->name() + ":create");
    }
    void onStart() override { log().push_back(node()->name() + ":start"); }
    // One list for every Linker in the process, made on first use and returned by reference so
    // callers can clear it. Entries stay in order of arrival, such as "OkBtn:create", and carry
    // over from test to test unless cleared.
    static std::vector<std::string>& log() {
        static std::vector<std::string> l;
        return l;
    }
};

// Route-table-like numbers, long enough to go to the binary side file.
class Table : public Comp {
    ENG_COMP(Table, Comp)
  public:
    std::vector<float> dis;
    std::vector<int> pot;
    std::vector<float> small;
    static void reflect(Reflect<Table>& r) {
        r.field("dis", &Table::dis).field("pot", &Table::pot).field("small", &Table::small);
    }
};

/// A fresh folder under the system's temporary folder, removed at the end.
struct TempRoot {
    std::filesystem::path dir;
    TempRoot() {
        static int n = 0;
        // The process id keeps test programs running side by side apart, and the counter separates
        // roots within one program, from 1 up.
        dir = std::filesystem::temp_directory_path() /
              ("cityscene-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
        std::filesystem::create_directories(dir);
    }
    ~TempRoot() {
        std::error_code ec;
        // Passing ec keeps remove_all from throwing on file system errors, since an exception
        // leaving a destructor ends the program.
        std::filesystem::remove_all(dir, ec);
    }
    std::string write(const std::string& rel, const std::string& text) const {
        auto p = dir / rel;
        std::filesystem::create_directories(p.parent_path());
        // A failed write marks the test as failed but does not stop it; the path is returned
        // either way.
        EXPECT_TRUE(writeTextFile(p.string(), text));
        return p.string();
    }
    std::string str() const { return dir.string(); }
};

/// A template file holding one root with the given JSON for its node.
inline std::string templateText(const std::string& name, const std::string& rootNodeJson) {
    // Both arguments go in as they are, so name must need no JSON escaping and rootNodeJson must
    // be a whole object.
    return R"({"format":1,"kind":"template","name":")" + name + R"(","nodes":[)" + rootNodeJson + "]}";
}

}  // namespace eng::test
