/*
 * Converts hand-written UI layouts into engine templates. Convert checks a layout's outer object
 * and gives its root to a Converter, which walks the tree twice: once to number everything, once
 * to emit components with references resolved. CheckSprites looks only for sprite names in
 * existing scenes and templates. Main runs in phases: convert every layout in memory, check the
 * other sources, stop if there is any error, then load each document in an edit host and write
 * what the host saves. Errors carry the position in the source text, which is why a JsonPath
 * travels with each value.
 */
#include "authoring/bake/UiLayoutImporter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/ClassInfo.h"
#include "engine/core/Log.h"
#include "engine/edit/EditHost.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/StockAtlas.h"

namespace city::bake {

namespace {

using eng::Json;
using eng::JsonPath;

// Extends a path by one object key; index -1 marks the step as a key. The path is taken by value,
// so the caller's own path is unchanged and can be extended again for the next key.
JsonPath at(JsonPath p, const std::string& key) {
    p.push_back({key, -1});
    return p;
}
// The same for a list element, where the key is empty and the index counts.
JsonPath at(JsonPath p, size_t i) {
    p.push_back({"", static_cast<long>(i)});
    return p;
}

// The button and toggle sound ids of the audio table: confirm and back.
constexpr int kConfirmSound = 2;
// Where a carousel's three recycled slots stand; the view moves them by the screen's width fit at run time.
constexpr float kCarouselPitch = 700.f;
// Serves both as the least number of items a carousel accepts and as the number of slot nodes
// made. The slot names are listed separately in node() and must match it in number.
constexpr int kCarouselSlots = 3;

// Accepts slash-separated names of letters, digits, '_' and '-', such as UI/Setting. It refuses an
// empty path, a slash at either end, a doubled slash and any other character. A dot is among
// those, so a path can hold neither an extension nor a ".." step.
bool validTemplatePath(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.back() == '/' || p.find("//") != std::string::npos) return false;
    return std::all_of(p.begin(), p.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '/' || c == '-';
    });
}

// Converts one layout. Runs twice over the tree: the first walk gives every object and component its id
// (ids follow the tree order, so both walks agree), the second writes the document with the references
// resolved and reports the faults.
class Converter {
  public:
    // Keeps a view of the text and references to the file name and error list, so all three must
    // outlive the converter. The atlas may be null, in which case sprite names are not looked up.
    Converter(std::string_view text, const std::string& file, const eng::SpriteAtlas* atlas,
              std::vector<std::string>& errors)
        : text_(text), file_(file), atlas_(atlas), errors_(errors) {}

    // Restarts the numbering before each walk and discards the first walk's document. References
    // may point forward in the tree, so the two maps must be complete before any is resolved.
    // Whatever takes an id in node() must do so in both walks alike; taking one only when
    // resolving_ is set would shift all later ids away from the recorded ones.
    Json run(const Json& root, const JsonPath& where) {
        nextId_ = 1;
        resolving_ = false;
        node(root, where, "");
        nextId_ = 1;
        resolving_ = true;
        return node(root, where, "");
    }

  private:
    // One component of an object, kept in the order added. That order decides which one a
    // reference gets when several fit.
    struct CompEntry {
        std::string type;
        int id;
    };

    // Faults are reported by the second walk only, which meets every fault of the first one too.
    void fail(const JsonPath& p, const std::string& message) {
        if (resolving_) errors_.push_back(eng::fileMessage(file_, eng::locate(text_, p), message));
    }

    // Builds one object and, by recursion, its children; path is the object's place below the
    // root, empty for the root itself. Faults do not stop it, so a single run finds as many as
    // possible. Ids are taken in the order things are made: a root holding only a toggle with text
    // gets 1, its five components 2 to 6, "On" and its sprite 7 and 8, "Label" and its text 9 and
    // 10.
    Json node(const Json& src, const JsonPath& where, const std::string& path) {
        Json out = Json::object();
        if (!src.is_object()) {
            fail(where, "an object must be a JSON object");
            return out;
        }
        static const std::set<std::string> kKeys = {
            "name", "pos",   "scale", "euler", "active", "sprite",  "label",    "button", "toggle",
            "box",  "panel", "clips", "tween", "anchor", "stretch", "carousel", "comps",  "children"};
        int widgets = 0;
        for (auto it = src.begin(); it != src.end(); ++it) {
            if (!kKeys.count(it.key())) fail(at(where, it.key()), "unknown key \"" + it.key() + "\"");
            // The test is for exactly 2, so an object with three widgets gets one fault, at the
            // second, and not one for each extra.
            if (it.key() == "sprite" || it.key() == "label" || it.key() == "button" || it.key() == "toggle")
                if (++widgets == 2) fail(at(where, it.key()), "an object holds one widget at most");
        }
        std::string name;
        if (auto n = src.find("name"); n != src.end() && n->is_string() && !n->get<std::string>().empty()) {
            name = n->get<std::string>();
            // These three characters separate the parts of a reference such as "@Panel/On:UiBox",
            // so a name containing one could not be referred to.
            if (name.find_first_of("/:@") != std::string::npos)
                fail(at(where, "name"), "a name may not hold '/', ':' or '@'");
        } else {
            fail(where, "every object needs a \"name\"");
        }
        const int id = nextId_++;
        // Recorded in the first walk only, under the full path. If two siblings share a name the
        // later one takes the entry, but the duplicate is reported below and the conversion fails
        // anyway.
        if (!resolving_) nodeIds_[path] = id;
        out["id"] = id;
        out["name"] = name;
        if (auto p = src.find("pos"); p != src.end()) {
            Json v = vec(*p, at(where, "pos"), 2, 3);
            // A flat position gets z = 0, so 10, 20 becomes 10, 20, 0. A faulty list comes back
            // from vec empty and is not padded.
            if (v.size() == 2) v.push_back(0);
            out["pos"] = v;
        }
        if (auto e = src.find("euler"); e != src.end()) out["euler"] = vec(*e, at(where, "euler"), 3, 3);
        if (auto s = src.find("scale"); s != src.end()) out["scale"] = vec(*s, at(where, "scale"), 3, 3);
        // Only false is written out; true is left out like a missing key.
        if (auto a = src.find("active"); a != src.end()) {
            if (!a->is_boolean())
                fail(at(where, "active"), "\"active\" must be true or false");
            else if (!a->get<bool>())
                out["active"] = false;
        }

        Json comps = Json::array();
        Json made = Json::array();  // children the widgets make, before the authored ones
        // Takes the next id for a component and appends it, leaving "f" out when there are no
        // fields. The type is recorded in the first walk so that ref() can find the component by
        // class.
        auto add = [&](const std::string& type, Json f) {
            const int cid = nextId_++;
            if (!resolving_) compIds_[path].push_back({type, cid});
            Json c = {{"id", cid}, {"type", type}};
            if (!f.empty()) c["f"] = std::move(f);
            comps.push_back(std::move(c));
        };
        const std::string self = path;
        // Gives a child's path: "On" under the root, "Menu/On" under Menu. The check for the root
        // avoids a leading slash, which would never match a reference.
        auto child = [&](const std::string& cname) { return self.empty() ? cname : self + "/" + cname; };

        if (auto p = src.find("panel"); p != src.end()) {
            const JsonPath w = at(where, "panel");
            Json f = fields(*p, w, {"depth", "alpha", "clip"});
            if (f.contains("clip")) {
                // The layout's short key becomes the component's field name, and the old key is
                // removed so that it does not reach the component.
                f["clipSize"] = vec(f["clip"], at(w, "clip"), 2, 2);
                f.erase("clip");
            }
            add("ClipPanel", f);
        }
        if (auto s = src.find("sprite"); s != src.end()) add("SpriteWidget", sprite(*s, at(where, "sprite")));
        if (auto l = src.find("label"); l != src.end()) add("TextWidget", label(*l, at(where, "label")));
        // Buttons and toggles share one recipe: face, touch box, listener and push button. A
        // toggle adds its check component and an "On" child, and either may have a "Label" child.
        for (const char* kind : {"button", "toggle"}) {
            auto b = src.find(kind);
            if (b == src.end()) continue;
            const bool toggle = std::string(kind) == "toggle";
            const JsonPath w = at(where, kind);
            std::vector<std::string> keys = {"sprite", "size", "depth",    "colour",
                                             "sound",  "text", "textSize", "textColour"};
            if (toggle) keys.insert(keys.end(), {"group", "mark", "value"});
            Json f = fields(*b, w, keys);
            // A missing size arrives as null and is reported by vec, which makes it mandatory.
            // Zero width and height then only let the walk go on to find further faults.
            const Json size = vec(f.value("size", Json()), at(w, "size"), 2, 2);
            const float width = size.size() == 2 ? size[0].get<float>() : 0.f;
            const float height = size.size() == 2 ? size[1].get<float>() : 0.f;
            const int depth = f.value("depth", 0);
            Json face = {{"width", width},
                         {"height", height},
                         {"depth", depth},
                         {"sprite", spriteName(f.value("sprite", Json("play")), at(w, "sprite"))},
                         {"kind", "Sliced"}};
            add("SpriteWidget", face);
            add("UiBox", Json{{"size", {width, height}}});
            add("TapListener", Json::object());
            Json push = {{"soundId", f.value("sound", kConfirmSound)}};
            if (f.contains("colour")) {
                // The button tints its face with these; a colour on the face itself would be overwritten.
                Json c = vec(f["colour"], at(w, "colour"), 4, 4);
                push["normalColour"] = c;
                // The pressed tint darkens red, green and blue to 80% and sets alpha to 1, so 1,
                // 0.5, 0.5, 0.5 gives 0.8, 0.4, 0.4, 1. The size test keeps a faulty colour,
                // returned as an empty list, from being indexed.
                if (c.size() == 4)
                    push["pressedColour"] = {c[0].get<float>() * 0.8f, c[1].get<float>() * 0.8f,
                                             c[2].get<float>() * 0.8f, 1};
            }
            add("PushButton", push);
            if (toggle) {
                // The mark refers to the "On" child that is made a few lines further down. That
                // works because the first walk has already recorded the child's id by the time the
                // second resolves this.
                Json t = {{"group", f.value("group", 0)},
                          {"mark", ref("@" + child("On") + ":SpriteWidget", w)}};
                if (f.value("value", false)) t["value"] = true;
                add("CheckToggle", t);
            }
            // Makes a child with a single component, taking the node's id before the component's.
            // Both are recorded under the child's path, so authored references can reach these
            // children as if they were written in the layout.
            auto madeNode = [&](const std::string& cname, const std::string& type, Json cf) {
                const int nid = nextId_++;
                if (!resolving_) nodeIds_[child(cname)] = nid;
                const int cid = nextId_++;
                if (!resolving_) compIds_[child(cname)].push_back({type, cid});
                made.push_back(Json{
                    {"id", nid}, {"name", cname}, {"comps", {{{"id", cid}, {"type", type}, {"f", cf}}}}});
            };
            if (toggle)
                madeNode("On", "SpriteWidget",
                         {{"width", width},
                          {"height", height},
                          {"depth", depth + 1},
                          {"sprite", spriteName(f.value("mark", Json("play")), at(w, "mark"))},
                          {"kind", "Sliced"}});
            if (f.contains("text")) {
                // Without a textSize the font is 42% of the button's height, rounded: a height of
                // 50 gives 21. The depth puts the text above whatever lies under it, so on a
                // toggle of depth 4 the face is at 4, the mark at 5 and the text at 6.
                Json t = {{"text", f["text"]},
                          {"fontSize", f.value("textSize", static_cast<int>(std::lround(height * 0.42f)))},
                          {"align", "Centre"},
                          {"depth", depth + (toggle ? 2 : 1)}};
                if (f.contains("textColour")) t["colour"] = vec(f["textColour"], at(w, "textColour"), 4, 4);
                madeNode("Label", "TextWidget", t);
            }
        }
        if (auto b = src.find("box"); b != src.end())
            add("UiBox", Json{{"size", vec(*b, at(where, "box"), 2, 2)}});
        if (auto c = src.find("clips"); c != src.end()) {
            // Clip names are given short and get their folder here: "Open" becomes
            // "Clips/UI/Open". A bad entry is reported and left out while the rest are kept.
            Json paths = Json::array();
            if (!c->is_array())
                fail(at(where, "clips"), "\"clips\" must be a list of clip names");
            else
                for (size_t i = 0; i < c->size(); ++i) {
                    if (!(*c)[i].is_string())
                        fail(at(at(where, "clips"), i), "a clip name must be text");
                    else
                        paths.push_back("Clips/UI/" + (*c)[i].get<std::string>());
                }
            add("ClipPlayer", Json{{"clips", paths}, {"realTime", true}});
        }
        if (auto t = src.find("tween"); t != src.end()) {
            const JsonPath w = at(where, "tween");
            Json f = fields(*t, w, {"kind", "from", "to", "duration", "delay", "style", "realTime"});
            static const std::set<std::string> kKinds = {"Pos", "Scale", "Alpha", "Colour", "Rot"};
            const std::string kind = f.value("kind", "");
            if (!kKinds.count(kind)) fail(at(w, "kind"), "a tween kind is Pos, Scale, Alpha, Colour or Rot");
            // The kind chooses the component class, so Pos gives TweenPos, and must not be passed
            // on as a field. The remaining keys go through as written.
            f.erase("kind");
            if (!f.contains("realTime")) f["realTime"] = true;  // menus work while the game is paused
            add("Tween" + kind, f);
        }
        if (auto a = src.find("anchor"); a != src.end())
            add("ScreenAnchor", raw("ScreenAnchor", *a, at(where, "anchor")));
        if (auto s = src.find("stretch"); s != src.end())
            add("SizeStretch", raw("SizeStretch", *s, at(where, "stretch")));
        if (auto c = src.find("carousel"); c != src.end()) {
            const JsonPath w = at(where, "carousel");
            Json f = fields(*c, w, {"view", "items", "speed"});
            const int items = f.value("items", 0);
            // With fewer items than slots the recycled slots could not all show different items.
            if (items < kCarouselSlots)
                fail(at(w, "items"), "a carousel needs at least " + std::to_string(kCarouselSlots) +
                                         " items (its three slots recycle), found " + std::to_string(items));
            if (!f.contains("view") || !f["view"].is_string())
                fail(w, "a carousel needs its \"view\" template");
            const char* slots[] = {"left", "middle", "right"};
            // The three references name children created just below, resolved in the same way as a
            // toggle's mark. Items are counted from 0, so 5 items give a maxIndex of 4.
            Json cf = {{"leftItem", ref("@" + child("left"), w)},
                       {"middleItem", ref("@" + child("middle"), w)},
                       {"rightItem", ref("@" + child("right"), w)},
                       {"maxIndex", items - 1},
                       {"speed", f.value("speed", 500)},
                       {"viewResource", f.value("view", "")}};
            add("MyUIScrollView", cf);
            // Makes the slots as bare nodes at x = -700, 0 and 700. They count as made children,
            // so they come before the authored ones.
            for (int i = 0; i < kCarouselSlots; ++i) {
                const int nid = nextId_++;
                if (!resolving_) nodeIds_[child(slots[i])] = nid;
                made.push_back(Json{{"id", nid},
                                    {"name", slots[i]},
                                    {"pos", {kCarouselPitch * static_cast<float>(i - 1), 0, 0}}});
            }
        }
        if (auto c = src.find("comps"); c != src.end()) {
            const JsonPath w = at(where, "comps");
            if (!c->is_array())
                fail(w, "\"comps\" must be a list");
            else
                for (size_t i = 0; i < c->size(); ++i) {
                    const Json& e = (*c)[i];
                    const JsonPath cw = at(w, i);
                    // An entry without a usable type is skipped before it takes an id. The test
                    // depends only on the source, so both walks skip the same entries and the
                    // numbering holds.
                    if (!e.is_object() || !e.contains("type") || !e["type"].is_string()) {
                        fail(cw, "a component needs its \"type\"");
                        continue;
                    }
                    for (auto it = e.begin(); it != e.end(); ++it)
                        if (it.key() != "type" && it.key() != "f")
                            fail(at(cw, it.key()), "unknown key \"" + it.key() + "\" of a component");
                    const std::string type = e["type"].get<std::string>();
                    // Components from this list are added after those of the widgets, so a
                    // reference by class prefers a widget's own component if both fit.
                    add(type, raw(type, e.value("f", Json::object()), at(cw, "f")));
                }
        }
        if (!comps.empty()) out["comps"] = std::move(comps);

        Json kids = std::move(made);
        std::set<std::string> names;
        // The names of made children are entered first, so an authored child called "On" under a
        // toggle is reported as a duplicate and cannot take over the toggle's mark.
        for (const Json& m : kids) names.insert(m["name"].get<std::string>());
        if (auto c = src.find("children"); c != src.end()) {
            const JsonPath w = at(where, "children");
            if (!c->is_array())
                fail(w, "\"children\" must be a list");
            else
                for (size_t i = 0; i < c->size(); ++i) {
                    const Json& e = (*c)[i];
                    const std::string cname = e.is_object() ? e.value("name", "") : "";
                    // An empty name is not treated as a duplicate, because node() reports it as
                    // missing.
                    if (!cname.empty() && !names.insert(cname).second)
                        fail(at(at(w, i), "name"), "two children named \"" + cname + "\" under one object");
                    kids.push_back(node(e, at(w, i), child(cname)));
                }
        }
        if (!kids.empty()) out["children"] = std::move(kids);
        return out;
    }

    // A list of numbers of the given length range.
    Json vec(const Json& v, const JsonPath& where, size_t minN, size_t maxN) {
        if (!v.is_array() || v.size() < minN || v.size() > maxN ||
            !std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number(); })) {
            fail(where, minN == maxN ? "expected a list of " + std::to_string(minN) + " numbers"
                                     : "expected a list of " + std::to_string(minN) + " to " +
                                           std::to_string(maxN) + " numbers");
            // Callers take the empty list as the sign of a fault and test the size before
            // indexing.
            return Json::array();
        }
        return v;
    }

    // The object's keys, each of them one of known.
    Json fields(const Json& v, const JsonPath& where, const std::vector<std::string>& known) {
        if (!v.is_object()) {
            // Returning an empty object lets the caller carry on with its defaults, so later
            // faults in the same widget are found too.
            fail(where, "expected an object");
            return Json::object();
        }
        for (auto it = v.begin(); it != v.end(); ++it)
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                fail(at(where, it.key()), "unknown key \"" + it.key() + "\"");
        // Unknown keys stay in the copy. That is harmless, since the fault just reported makes
        // Convert discard the whole document.
        return v;
    }

    // The name must be text even when no atlas is given; only the lookup is skipped then. On a
    // wrong type it returns empty text so the walk can continue.
    Json spriteName(const Json& v, const JsonPath& where) {
        if (!v.is_string()) {
            fail(where, "a sprite is named by text");
            return "";
        }
        const std::string s = v.get<std::string>();
        if (atlas_ && !atlas_->find(s)) fail(where, "the atlas has no sprite \"" + s + "\"");
        return s;
    }

    // Size and sprite are required: if absent, they reach vec and spriteName as null and are
    // reported there. The four optional keys are copied only when present and without a check of
    // their values.
    Json sprite(const Json& v, const JsonPath& w) {
        Json f =
            fields(v, w, {"sprite", "size", "depth", "kind", "colour", "fill", "fillDirection", "invert"});
        Json out = Json::object();
        const Json size = vec(f.value("size", Json()), at(w, "size"), 2, 2);
        if (size.size() == 2) {
            out["width"] = size[0];
            out["height"] = size[1];
        }
        out["depth"] = f.value("depth", 0);
        out["sprite"] = spriteName(f.value("sprite", Json()), at(w, "sprite"));
        for (const char* k : {"kind", "fill", "fillDirection", "invert"})
            if (f.contains(k)) out[k] = f[k];
        if (f.contains("colour")) out["colour"] = vec(f["colour"], at(w, "colour"), 4, 4);
        return out;
    }

    Json label(const Json& v, const JsonPath& w) {
        Json f =
            fields(v, w, {"text", "size", "depth", "colour", "align", "maxWidth", "overflow", "maxLines"});
        Json out = Json::object();
        out["text"] = f.value("text", "");
        // The font size must be written as an integer. The 20 below is only a stand-by that lets
        // the walk finish after this fault.
        if (!f.contains("size") || !f["size"].is_number_integer())
            fail(at(w, "size"), "a label needs its font \"size\"");
        out["fontSize"] = f.value("size", 20);
        out["align"] = f.value("align", "Centre");
        out["depth"] = f.value("depth", 0);
        if (f.contains("colour")) out["colour"] = vec(f["colour"], at(w, "colour"), 4, 4);
        for (const char* k : {"maxWidth", "overflow", "maxLines"})
            if (f.contains(k)) out[k] = f[k];
        return out;
    }

    // A component written out: its type must be registered and each key one of its fields; "@..." texts
    // are references.
    Json raw(const std::string& type, const Json& f, const JsonPath& where) {
        // A class that is registered but has no make is refused with the same message as an
        // unregistered one.
        const eng::ClassInfo* cls = eng::ClassInfo::byName(type);
        if (!cls || !cls->make) {
            fail(where, "unknown component type \"" + type + "\"");
            return f;
        }
        if (!f.is_object()) {
            fail(where, "\"f\" must be an object of fields");
            return Json::object();
        }
        std::set<std::string> known;
        for (const eng::FieldInfo* fi : cls->allFields()) known.insert(fi->name);
        Json out = Json::object();
        // A field that is not known is reported but still walked, so bad references inside it are
        // reported in the same run.
        for (auto it = f.begin(); it != f.end(); ++it) {
            if (!known.count(it.key()))
                fail(at(where, it.key()), type + " has no field \"" + it.key() + "\"");
            out[it.key()] = refs(it.value(), at(where, it.key()));
        }
        return out;
    }

    // Copies a value and replaces each text that begins with '@', at any depth of lists and
    // objects. Only component fields that pass through raw() come here, so a label's own "text"
    // may begin with '@' and stays text.
    Json refs(const Json& v, const JsonPath& where) {
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            return !s.empty() && s[0] == '@' ? ref(s, where) : v;
        }
        if (v.is_array()) {
            Json out = Json::array();
            for (size_t i = 0; i < v.size(); ++i) out.push_back(refs(v[i], at(where, i)));
            return out;
        }
        if (v.is_object()) {
            Json out = Json::object();
            for (auto it = v.begin(); it != v.end(); ++it)
                out[it.key()] = refs(it.value(), at(where, it.key()));
            return out;
        }
        return v;
    }

    // "@path" is the object at path below the root ("@" the root itself); "@path:Type" its component of
    // that type (or a type deriving from it).
    Json ref(const std::string& s, const JsonPath& where) {
        // In the first walk the maps are still filling, so a placeholder of the right shape is
        // returned and no fault is raised.
        if (!resolving_) return Json{{"ref", 0}};
        const size_t colon = s.find(':');
        // Takes what lies between '@' and the colon. In "@Menu/On:UiBox" the colon is at 8, so 7
        // characters give "Menu/On"; in "@:UiBox" the length is 0 and the empty path means the
        // root.
        const std::string path = s.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
        auto n = nodeIds_.find(path);
        if (n == nodeIds_.end()) {
            fail(where, "no object \"" + path + "\" in this layout");
            return nullptr;
        }
        if (colon == std::string::npos) return Json{{"ref", n->second}};
        const std::string type = s.substr(colon + 1);
        const eng::ClassInfo* want = eng::ClassInfo::byName(type);
        // The first component that fits wins, in the order added. Equal names match without a
        // class lookup; otherwise both classes must be known and the component's must derive from
        // the wanted one.
        for (const CompEntry& c : compIds_[path]) {
            const eng::ClassInfo* have = eng::ClassInfo::byName(c.type);
            if (c.type == type || (want && have && have->isA(*want))) return Json{{"ref", c.id}};
        }
        fail(where, "\"" + (path.empty() ? std::string("the root") : path) + "\" has no " + type);
        return nullptr;
    }

    std::string_view text_;
    const std::string& file_;
    const eng::SpriteAtlas* atlas_;
    std::vector<std::string>& errors_;
    // Next free id, shared by objects and components, so an id is unique across the whole
    // template.
    int nextId_ = 1;
    // False in the numbering walk, true in the writing walk. It controls fault reports, the
    // filling of the maps and what ref() returns.
    bool resolving_ = false;
    // Object ids by path below the root, where the empty key is the root. Written in the first
    // walk and read in the second.
    std::map<std::string, int> nodeIds_;
    std::map<std::string, std::vector<CompEntry>> compIds_;
};

// Searches a whole JSON tree for sprite components without knowing the file's layout, so it serves
// scenes and templates alike. It checks the object itself, then goes through all its values, which
// is how nested children are reached.
void spritesIn(const Json& v, const JsonPath& where, const eng::SpriteAtlas& atlas, std::string_view text,
               const std::string& file, std::vector<std::string>& errors) {
    if (v.is_object()) {
        // A component's own field may be called "type" too (a list of kinds): only a text names a class.
        if (auto t = v.find("type");
            t != v.end() && t->is_string() && t->get<std::string>() == "SpriteWidget")
            if (auto f = v.find("f"); f != v.end() && f->is_object())
                if (auto s = f->find("sprite"); s != f->end() && s->is_string()) {
                    const std::string a = f->value("atlas", "");
                    const std::string name = s->get<std::string>();
                    // Only names meant for the stock atlas can be judged here: those with no atlas
                    // given or with the stock one named. A component using another atlas, or with
                    // an empty sprite name, is passed over.
                    if ((a.empty() || a == eng::kStockAtlasName) && !name.empty() && !atlas.find(name))
                        errors.push_back(eng::fileMessage(file,
                                                          eng::locate(text, at(at(where, "f"), "sprite")),
                                                          "the atlas has no sprite \"" + name + "\""));
                }
        for (auto it = v.begin(); it != v.end(); ++it)
            spritesIn(it.value(), at(where, it.key()), atlas, text, file, errors);
    } else if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i) spritesIn(v[i], at(where, i), atlas, text, file, errors);
    }
}

}  // namespace

// Fills out only on success, while templatePath may be set even when false is returned. Errors are
// appended, so success is judged by whether the list grew during this call.
bool UiLayoutImporter::Convert(std::string_view text, const std::string& file, eng::Json& out,
                               std::string& templatePath, std::vector<std::string>& errors) const {
    const size_t before = errors.size();
    std::string error;
    std::optional<Json> doc = eng::parseJson(text, file, error);
    if (!doc) {
        errors.push_back(error);
        return false;
    }
    auto fault = [&](const JsonPath& p, const std::string& m) {
        errors.push_back(eng::fileMessage(file, eng::locate(text, p), m));
    };
    if (!doc->is_object()) {
        fault({}, "a layout is an object with \"template\" and \"root\"");
        return false;
    }
    for (auto it = doc->begin(); it != doc->end(); ++it)
        if (it.key() != "template" && it.key() != "root")
            fault(at({}, it.key()), "unknown key \"" + it.key() + "\"");
    templatePath = doc->value("template", "");
    // A bad path does not end the conversion, so faults in the root are reported in the same run.
    // The count check after the walk still makes the result false.
    if (!validTemplatePath(templatePath))
        fault(at({}, "template"), "\"template\" must be a resource path such as \"UI/Setting\"");
    if (!doc->contains("root")) {
        fault({}, "a layout needs its \"root\" object");
        return false;
    }
    Converter c(text, file, atlas_, errors);
    Json root = c.run((*doc)["root"], at({}, "root"));
    if (errors.size() != before) return false;
    // The template is named after the last part of its path: UI/Setting gives Setting, and a path
    // without a slash is used whole.
    const size_t slash = templatePath.rfind('/');
    out = Json{{"format", 1},
               {"kind", "template"},
               {"name", slash == std::string::npos ? templatePath : templatePath.substr(slash + 1)},
               {"nodes", Json::array({root})}};
    return true;
}

// Does nothing without an atlas, as there would be nothing to compare with. It parses the file but
// changes nothing; a parse error is added to the list like any other fault.
void UiLayoutImporter::CheckSprites(std::string_view text, const std::string& file,
                                    std::vector<std::string>& errors) const {
    if (!atlas_) return;
    std::string error;
    std::optional<Json> doc = eng::parseJson(text, file, error);
    if (!doc) {
        errors.push_back(error);
        return;
    }
    spritesIn(*doc, {}, *atlas_, text, file, errors);
}

int UiLayoutImporter::Main(const std::string& assetsDir, const std::string& outDir) {
    namespace fs = std::filesystem;
    std::shared_ptr<const eng::SpriteAtlas> atlas = eng::stockUiAtlas();
    if (!atlas) return 1;  // the packer logged why
    // The importer keeps the plain pointer, so the shared pointer above must live as long as the
    // importer does.
    const UiLayoutImporter importer(atlas.get());
    std::vector<std::string> errors;
    // Lists matching files in all subfolders; a folder that does not exist gives an empty list and
    // no error. Sorting makes the order independent of the file system, so messages and duplicate
    // reports come out the same on each run.
    auto filesUnder = [](const fs::path& dir, std::string_view suffix) {
        std::vector<fs::path> out;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) return out;
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            if (e.is_regular_file() && e.path().string().ends_with(suffix)) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    };

    std::map<std::string, std::string> made;  // template path -> its layout
    std::vector<std::pair<std::string, Json>> outputs;
    for (const fs::path& f : filesUnder(fs::path(assetsDir) / "ui", ".ui.json")) {
        std::string text;
        if (!eng::readTextFile(f.string(), text)) {
            errors.push_back(f.string() + ": cannot be read");
            continue;
        }
        Json doc;
        std::string path;
        if (!importer.Convert(text, f.string(), doc, path, errors)) continue;
        // The first layout in sorted order keeps a path; a later one that names the same path is
        // reported with both files and dropped.
        if (auto [it, fresh] = made.emplace(path, f.string()); !fresh) {
            errors.push_back(f.string() + ": \"" + path + "\" is made by " + it->second + " too");
            continue;
        }
        // A hand-written template at the same path would compete with the generated one. The
        // document is still collected, but the error prevents every write below.
        if (fs::exists(fs::path(assetsDir) / "templates" / (path + ".json")))
            errors.push_back(f.string() + ": \"" + path + "\" also has a template source under templates/");
        outputs.emplace_back(path, std::move(doc));
    }
    std::vector<fs::path> sources = filesUnder(fs::path(assetsDir) / "scenes", ".json");
    for (const fs::path& f : filesUnder(fs::path(assetsDir) / "templates", ".json")) sources.push_back(f);
    // Checks the sprites of the hand-written sources as well, so a name missing from the atlas
    // stops the run even when no layout uses it.
    for (const fs::path& f : sources) {
        std::string text;
        if (eng::readTextFile(f.string(), text)) importer.CheckSprites(text, f.string(), errors);
    }
    // The barrier between reading and writing: all faults are logged together, and with even one
    // of them no template is written.
    if (!errors.empty()) {
        for (const std::string& e : errors) eng::Log::error(e);
        return 1;
    }
    for (const auto& [path, doc] : outputs) {
        const fs::path file = fs::path(outDir) / "templates" / (path + ".json");
        // Written as the edit host saves it (every field in its file form), so baked templates load and save
        // back to the same bytes; loading it is also the last check of its field values.
        eng::EditHost host;
        // Loading can succeed and still log errors, for example about a field's value, so the
        // log's count is compared as well as the result.
        const int before = eng::Log::errorCount();
        if (!host.loadText(eng::dumpJson(doc), file.string()) || eng::Log::errorCount() > before) {
            eng::Log::error(made[path] + ": the template it makes does not load (see above)");
            return 1;
        }
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        // Writes the host's own text and not the converter's document. A folder that could not be
        // made just above shows up here as a failed write.
        if (!eng::writeTextFile(file.string(), host.text())) {
            eng::Log::error(file.string() + ": cannot be written");
            return 1;
        }
    }
    return 0;
}

}  // namespace city::bake
