/*
 * Draws the city's map picture from what earlier bake steps left in the output directory. Main
 * reads the recipe, the ground pieces of the baked scene and the placement rows, hands them to
 * MapRaster::Draw and writes the PNG. The parsers append to one shared error list, so a run can
 * report problems from several inputs at once, and nothing is drawn unless that list is empty.
 */
#include "authoring/bake/MapBake.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "engine/core/Fields.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"
#include "game/city/CityGround.h"

namespace city::bake {

namespace fs = std::filesystem;

namespace {

// Holds references only, so it must not outlive the parse. The raw text is kept because fail looks
// up a JSON path in it to give the message a position. Once ok is false it stays so, while parsing
// goes on to collect further errors.
struct Reader {
    const std::string& text;
    const std::string& file;
    std::vector<std::string>& errors;
    bool ok = true;
    void fail(const eng::JsonPath& at, const std::string& why) {
        errors.push_back(eng::fileMessage(file, eng::locate(text, at), why));
        ok = false;
    }
    // An opaque colour: three numbers in 0..1.
    bool colour(const eng::Json& j, const eng::JsonPath& at, eng::Colour& out) {
        if (!j.is_array() || j.size() != 3) {
            fail(at, "a colour is three numbers from 0 to 1");
            return false;
        }
        float c[3];
        // The order of the tests matters: the type check guards get, and the upper bound reads the
        // value the lower one has just stored. The output is assigned after all three pass, so a
        // bad colour leaves it unchanged.
        for (size_t i = 0; i < 3; ++i)
            if (!j[i].is_number() || (c[i] = j[i].get<float>()) < 0.f || c[i] > 1.f) {
                fail(at, "a colour is three numbers from 0 to 1");
                return false;
            }
        out = eng::Colour(c[0], c[1], c[2], 1.f);
        return true;
    }
};

bool groundKind(const std::string& name, GROUNDKIND& out) {
    for (const auto& [k, n] : eng::EnumTraits<GROUNDKIND>::names())
        if (n == name) {
            out = k;
            return true;
        }
    return false;
}

// The CityGround component anywhere in the scene's objects, or null.
const eng::Json* findGround(const eng::Json& nodes) {
    // Depth first, a node's own components before its children, and the first match wins. The
    // result points into the caller's document, which has to stay alive while it is used.
    if (!nodes.is_array()) return nullptr;
    for (const eng::Json& n : nodes) {
        if (auto c = n.find("comps"); c != n.end() && c->is_array())
            for (const eng::Json& comp : *c)
                if (comp.value("type", "") == "CityGround") return &comp;
        if (auto ch = n.find("children"); ch != n.end())
            if (const eng::Json* g = findGround(*ch)) return g;
    }
    return nullptr;
}

}  // namespace

// Keys that are absent or rejected leave their part of the recipe as it was, apart from the ground
// palette, which is rebuilt first. False can therefore come with a partly filled recipe.
bool MapBake::ParseRecipe(const std::string& text, const std::string& file, Recipe& out,
                          std::vector<std::string>& errors) {
    std::string err;
    auto j = eng::parseJson(text, file, err);
    if (!j) {
        errors.push_back(err);
        return false;
    }
    Reader r{text, file, errors};
    if (!j->is_object()) {
        r.fail({}, "the map recipe is an object");
        return false;
    }
    // Every kind starts with its default colour, so the recipe may override just a few. Entries
    // are later indexed by enumerator value, so names() must list the kinds in value order from
    // zero.
    out.palette.ground.clear();
    for (const auto& [k, n] : eng::EnumTraits<GROUNDKIND>::names()) {
        (void)n;
        out.palette.ground.push_back(CityGround::KindColour(k));
    }
    for (auto it = j->begin(); it != j->end(); ++it) {
        const std::string& key = it.key();
        const eng::JsonPath at{{key}};
        if (key == "picture") {
            std::string why;
            if (!it->is_string() || !eng::Resources::validPath(it->get<std::string>(), &why) ||
                !it->get<std::string>().ends_with(".png"))
                r.fail(at, "\"picture\" is a resource path ending in .png" + (why.empty() ? "" : ": " + why));
            else
                out.picture = it->get<std::string>();
        } else if (key == "pixels") {
            // A JSON number written with a fraction is refused even when it is whole: 512 passes
            // this type test, 512.0 does not.
            if (!it->is_number_integer() || it->get<int>() < kMinPixels || it->get<int>() > kMaxPixels)
                r.fail(at, "\"pixels\" is a whole number from " + std::to_string(kMinPixels) + " to " +
                               std::to_string(kMaxPixels));
            else
                out.pixels = it->get<int>();
        } else if (key == "background") {
            // The result can be ignored because a failure has already cleared r.ok.
            r.colour(*it, at, out.palette.background);
        } else if (key == "buildings") {
            r.colour(*it, at, out.palette.building);
        } else if (key == "ground") {
            if (!it->is_object()) {
                r.fail(at, "\"ground\" maps ground kinds to colours");
                continue;
            }
            for (auto g = it->begin(); g != it->end(); ++g) {
                GROUNDKIND k{};
                // The two-part path makes the message point at the entry inside "ground" instead
                // of at the whole object.
                if (!groundKind(g.key(), k))
                    r.fail({{key}, {g.key()}}, "\"" + g.key() + "\" is not a ground kind");
                else
                    r.colour(*g, {{key}, {g.key()}}, out.palette.ground[static_cast<size_t>(k)]);
            }
        } else {
            r.fail(at, "unknown key \"" + key + "\"");
        }
    }
    return r.ok;
}

// Stops at the first bad piece, unlike the recipe parser, and tiles read before it remain in the
// output.
bool MapBake::ReadGround(const std::string& sceneText, const std::string& file, std::vector<GroundTile>& out,
                         std::vector<std::string>& errors) {
    std::string err;
    auto j = eng::parseJson(sceneText, file, err);
    if (!j) {
        errors.push_back(err);
        return false;
    }
    const eng::Json* ground = j->is_object() && j->contains("nodes") ? findGround((*j)["nodes"]) : nullptr;
    if (!ground) {
        errors.push_back(file + ": no CityGround to draw the map from (run the blocks recipe first)");
        return false;
    }
    // A missing "f" or "pieces" becomes an empty value, so the loop runs zero times and the result
    // is true with no tiles.
    const eng::Json& f = ground->contains("f") ? (*ground)["f"] : eng::Json::object();
    const eng::Json& pieces = f.contains("pieces") ? f["pieces"] : eng::Json::array();
    size_t i = 0;
    for (const eng::Json& p : pieces) {
        GroundTile t;
        // Each shape test comes before the read that relies on it, and the reads fill the tile as
        // they go. A centre of [120, -40] sets x to 120 and y to -40; one with three numbers is
        // refused. Yaw is optional and keeps the tile's default.
        const bool ok =
            p.is_object() && p.value("kind", "").size() && groundKind(p.value("kind", ""), t.kind) &&
            p.contains("centre") && p["centre"].is_array() && p["centre"].size() == 2 && p.contains("size") &&
            p["size"].is_array() && p["size"].size() == 2 && eng::floatFromJson(p["centre"][0], t.centre.x) &&
            eng::floatFromJson(p["centre"][1], t.centre.y) && eng::floatFromJson(p["size"][0], t.size.x) &&
            eng::floatFromJson(p["size"][1], t.size.y) &&
            (!p.contains("yaw") || eng::floatFromJson(p["yaw"], t.yaw));
        // The index counts from zero, so a fault in the third piece is reported as pieces[2].
        if (!ok) {
            errors.push_back(file + ": CityGround.pieces[" + std::to_string(i) +
                             "] needs a ground kind, a centre and a size");
            return false;
        }
        out.push_back(t);
        ++i;
    }
    return true;
}

int MapBake::Main(const std::string& assetsDir, const std::string& outDir) {
    std::vector<std::string> errors;
    // Captures the list by reference, so a message added just before the call is printed too; the
    // 1 it returns becomes Main's result.
    auto report = [&]() {
        for (const std::string& e : errors) std::cerr << e << "\n";
        std::cerr << "citybake map: failed\n";
        return 1;
    };
    const std::string recipeFile = assetsDir + "/city/map.json";
    std::string text;
    Recipe recipe;
    if (!eng::readTextFile(recipeFile, text))
        errors.push_back(recipeFile + ": cannot read the map recipe");
    else
        ParseRecipe(text, recipeFile, recipe, errors);
    const std::string sceneFile = outDir + "/scenes/Trivanes.json";
    std::vector<GroundTile> pieces;
    if (!eng::readTextFile(sceneFile, text))
        errors.push_back(sceneFile + ": cannot read the baked city");
    else
        ReadGround(text, sceneFile, pieces, errors);
    // The buildings: the generated placements and the hand-placed ones.
    std::vector<std::string> csvFiles{outDir + "/placements/generated.csv"};
    std::error_code ec;
    std::vector<std::string> hand;
    for (const auto& e : fs::directory_iterator(assetsDir + "/city/placements", ec))
        if (e.path().extension() == ".csv") hand.push_back(e.path().string());
    // Directory order is unspecified; sorting keeps the row order the same on every machine, with
    // the generated rows first.
    std::sort(hand.begin(), hand.end());
    csvFiles.insert(csvFiles.end(), hand.begin(), hand.end());
    std::vector<PlacementRow> rows;
    for (const std::string& f : csvFiles) {
        if (!eng::readTextFile(f, text))
            errors.push_back(f + ": cannot read the placements");
        else
            PlacementCsv::Parse(text, f, rows, errors);
    }
    // The parsers' return values were dropped above, so this test is what keeps half-read input
    // from being drawn.
    if (!errors.empty()) return report();
    const eng::Image img = MapRaster::Draw(pieces, rows, recipe.pixels, recipe.palette);
    const fs::path out = fs::path(outDir) / recipe.picture;
    // The picture's path may name folders below the output directory: "ui/map.png" needs "ui" to
    // exist before the write.
    fs::create_directories(out.parent_path(), ec);
    std::string err;
    if (!img.writePng(out.string(), err)) {
        errors.push_back(err);
        return report();
    }
    return 0;
}

}  // namespace city::bake
