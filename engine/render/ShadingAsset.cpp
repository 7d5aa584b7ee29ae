/*
 * Converts materials to and from JSON text and makes them loadable as a resource kind. A static
 * initialiser registers the kind; from then on the resource system can call its loader, which
 * reads a file, parses it and wraps the result in an asset. Lookups by path unwrap that asset
 * again, so callers deal with the Shading alone.
 */
#include "engine/render/ShadingAsset.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"

namespace eng {

namespace {
struct KindName {
    ShadingKind kind;
    const char* name;
};
constexpr KindName kKinds[] = {{ShadingKind::Unlit, "Unlit"},       {ShadingKind::Lit, "Lit"},
                               {ShadingKind::Fade, "Fade"},         {ShadingKind::Additive, "Additive"},
                               {ShadingKind::UiSprite, "UiSprite"}, {ShadingKind::Text, "Text"}};
}  // namespace

std::string ShadingAsset::text(const Shading& s) {
    // The ordered variant keeps insertion order, so the keys come out as kind, colour, name.
    nlohmann::ordered_json j;
    for (const KindName& k : kKinds)
        if (k.kind == s.kind()) j["kind"] = k.name;
    const Colour c = s.colour();
    j["colour"] = {c.r, c.g, c.b, c.a};
    if (!s.name.empty()) j["name"] = s.name;
    return j.dump(1) + "\n";
}

std::shared_ptr<Shading> ShadingAsset::parse(const std::string& text, const std::string& resPath,
                                             std::string& err) {
    // The false argument turns off exceptions: malformed text yields a discarded value, tested on
    // the next line.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        err = "not a JSON object";
        return nullptr;
    }
    auto s = Shading::make();
    // Keeps what follows the last slash. Without a slash, rfind returns npos, and adding 1 wraps
    // to 0, so the whole path becomes the name.
    s->name = resPath.substr(resPath.rfind('/') + 1);
    if (auto k = j.find("kind"); k != j.end()) {
        // A missing kind keeps the Lit default, but one that is present and not a listed string,
        // matched case-sensitively, rejects the whole file.
        bool known = false;
        for (const KindName& n : kKinds)
            if (k->is_string() && k->get<std::string>() == n.name) {
                s->setKind(n.kind);
                known = true;
            }
        if (!known) {
            err = "\"kind\": expected one of Unlit, Lit, Fade, Additive, UiSprite, Text";
            return nullptr;
        }
    }
    if (auto c = j.find("colour"); c != j.end()) {
        if (!c->is_array() || c->size() != 4) {
            err = "\"colour\": expected [r, g, b, a]";
            return nullptr;
        }
        float v[4];
        for (size_t i = 0; i < 4; ++i) {
            if (!(*c)[i].is_number()) {
                err = "\"colour\": expected four numbers";
                return nullptr;
            }
            // Integers are accepted as well as fractions, and values are not clamped to 0..1.
            v[i] = (*c)[i].get<float>();
        }
        s->setColour(Colour(v[0], v[1], v[2], v[3]));
    }
    // Unlike the other keys, a name of the wrong type is ignored and the path's last part stays.
    if (auto n = j.find("name"); n != j.end() && n->is_string()) s->name = n->get<std::string>();
    if (auto q = j.find("queue"); q != j.end()) {
        if (!q->is_number_integer()) {
            err = "\"queue\": expected an integer";
            return nullptr;
        }
        // A negative number here has the same effect as leaving the key out, since Shading then
        // chooses by kind.
        s->setQueue(q->get<int>());
    }
    return s;
}

Shading* ShadingAsset::get(const std::string& path) {
    auto* a = dynamic_cast<ShadingAsset*>(res().asset(path, "shading"));
    // The asset keeps the ownership; callers get a bare pointer.
    return a ? a->shading().get() : nullptr;
}

void ShadingAsset::registerKind(Resources& r) {
    Resources::Kind k;
    k.name = "shading";
    k.folder = "";
    k.exts = {".mat.json"};
    k.jsonKey = "asset";
    k.type = typeid(Shading);
    k.load = [](const std::string& resPath, const std::string& file) -> std::unique_ptr<Asset> {
        std::string text, err;
        if (!readTextFile(file, text)) {
            Log::error("cannot read " + file);
            return nullptr;
        }
        auto s = parse(text, resPath, err);
        if (!s) {
            Log::error(file + ": " + err);
            return nullptr;
        }
        return std::make_unique<ShadingAsset>(resPath, std::move(s));
    };
    // Maps the asset wrapper to the Shading inside it, matching the type declared above.
    k.target = [](Asset* a) -> Object* {
        auto* s = dynamic_cast<ShadingAsset*>(a);
        return s ? s->shading().get() : nullptr;
    };
    r.addKind(std::move(k));
}

namespace {
// The comma expression runs the registration and then yields true, giving the constant a value to
// hold.
const bool kRegistered = (ShadingAsset::registerKind(res()), true);
}  // namespace

}  // namespace eng
