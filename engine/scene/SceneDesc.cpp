/*
 * Reads scene and template files into a SceneDesc tree, checking structure on the way.
 * parseSceneFile() loads the text, parseSceneText() parses the JSON, descFromJson() walks it with
 * a Reader, and attachBlob() then adds the side file. One Reader serves a whole file, so ids and
 * the warning count are shared by its nodes and components. Faults carry a path such as
 * "nodes[0].comps[1]", which is turned into a line and column when the message is made.
 */
#include "engine/scene/SceneDesc.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace eng {

// Splits at dots and brackets: "a.b[3].c" gives the key a, the key b, the index 3 and the key c.
// Empty parts vanish, and an unclosed bracket ends the path with the steps read so far. A key that
// itself contains a dot or bracket comes back as several steps.
JsonPath parsePathText(std::string_view text) {
    JsonPath out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '.') {
            ++i;
            continue;
        }
        if (text[i] == '[') {
            size_t close = text.find(']', i);
            if (close == std::string_view::npos) break;
            out.push_back(JsonStep{
                "", std::strtol(std::string(text.substr(i + 1, close - i - 1)).c_str(), nullptr, 10)});
            i = close + 1;
            continue;
        }
        size_t end = text.find_first_of(".[", i);
        if (end == std::string_view::npos) end = text.size();
        out.push_back(JsonStep{std::string(text.substr(i, end - i)), -1});
        i = end;
    }
    return out;
}

namespace {

// Thrown only inside this file and caught in parseSceneText: a structural fault with its place.
struct DescError : std::runtime_error {
    std::string at;
    DescError(std::string where, const std::string& msg) : std::runtime_error(msg), at(std::move(where)) {}
};

// Holds a reference to the description it fills, so it must not outlive it. A failed check throws,
// leaving the tree half filled for descFromJson() to discard.
struct Reader {
    SceneDesc& d;
    std::set<int> ids;
    int warnings = 0;

    // Does not return; the code after each check counts on that and uses the value as already
    // verified.
    void fail(const std::string& at, const std::string& msg) { throw DescError(at, msg); }

    void warn(const std::string& at, const std::string& msg) {
        // Placing a message scans the text, so a file with thousands of them names the place of the first
        // few.
        if (++warnings > kPlacedMessages) {
            Log::warn(d.file + ": " + at + ": " + msg);
            return;
        }
        Log::warn(fileMessage(d.file, locate(d.text, parsePathText(at)), at + ": " + msg));
    }

    // Returns -1 when there is no id, and such objects never clash. Otherwise the id is recorded
    // as taken, so this must run once per object: a second call would report its own id as a
    // duplicate. Nodes and components draw on the same set, so a component cannot reuse a node's
    // id.
    int readId(const Json& o, const std::string& at) {
        auto it = o.find("id");
        if (it == o.end()) return -1;
        // The range is tested as long long before narrowing to int. An unsigned value too big for
        // long long turns negative and fails the first test.
        if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 2147483647)
            fail(at + ".id", "an id must be a non-negative integer");
        int id = static_cast<int>(it->get<long long>());
        if (!ids.insert(id).second) fail(at + ".id", "duplicate id " + std::to_string(id));
        return id;
    }

    // The value passed in supplies the vector type; its contents do not survive, as all N elements
    // are overwritten or the read fails.
    template <int N, class V>
    V readVec(const Json& j, const std::string& at, V value) {
        if (!j.is_array() || j.size() != N) fail(at, "expected a list of " + std::to_string(N) + " numbers");
        for (int i = 0; i < N; ++i)
            if (!floatFromJson(j[static_cast<size_t>(i)], value[i])) fail(at, "expected numbers");
        return value;
    }

    // A missing key and an empty string both give "", so a caller that needs a value tests for
    // empty, as readComp() does for "type".
    std::string readString(const Json& o, const char* key, const std::string& at) {
        auto it = o.find(key);
        if (it == o.end()) return {};
        if (!it->is_string()) fail(at + "." + key, std::string("\"") + key + "\" must be a string");
        return it->get<std::string>();
    }

    void readComp(const Json& j, const std::string& at, CompDesc& c) {
        if (!j.is_object()) fail(at, "a component must be an object");
        c.at = at;
        c.id = readId(j, at);
        c.type = readString(j, "type", at);
        if (c.type.empty()) fail(at, "a component needs a \"type\"");
        if (auto it = j.find("enabled"); it != j.end()) {
            if (!it->is_boolean()) fail(at + ".enabled", "\"enabled\" must be true or false");
            c.enabled = it->get<bool>();
        }
        if (auto it = j.find("f"); it != j.end()) {
            if (!it->is_object() && !it->is_null()) fail(at + ".f", "\"f\" must be an object of fields");
            // A null "f" is accepted and ends up the same as an absent one. The fields are stored
            // before the class is looked up, so unknown classes have them too.
            c.fields = *it;
        }
        c.cls = ClassInfo::byName(c.type);
        // A class that is registered but has no make is treated as unknown. The whole record then
        // goes to raw, so its extra keys are not gathered separately and it is not added to
        // compCount.
        if (!c.cls || !c.cls->make) {
            c.cls = nullptr;
            warn(at, "unknown component type \"" + c.type + "\" (kept as it is)");
            c.raw = j;
            return;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "id" && it.key() != "type" && it.key() != "enabled" && it.key() != "f") {
                warn(at + "." + it.key(), "unknown key (kept as it is)");
                c.extra.values[it.key()] = it.value();
            }
        // The order lists known keys as well, because mergeInto() places a kept key after the
        // nearest key that preceded it.
        if (!c.extra.empty()) c.extra.order = keyOrder(j);
        ++d.compCount;
    }

    void readNode(const Json& j, const std::string& at, NodeDesc& n, int depth) {
        // Bounds the recursion, and so the stack used by a deeply nested file. Root nodes are at
        // depth 0, so depth 512 still passes and 513 fails.
        if (depth > 512) fail(at, "objects nested too deeply");
        if (!j.is_object()) fail(at, "an object must be a JSON object");
        n.at = at;
        ++d.nodeCount;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const Json& v = it.value();
            const std::string p = at + "." + k;
            if (k == "id") {
                n.id = readId(j, at);
            } else if (k == "name") {
                n.name = readString(j, "name", at);
            } else if (k == "tag") {
                n.tag = readString(j, "tag", at);
            } else if (k == "active") {
                if (!v.is_boolean()) fail(p, "\"active\" must be true or false");
                n.active = v.get<bool>();
            } else if (k == "layer") {
                if (v.is_string()) {
                    // A name goes through layerOf(), where a negative result means unknown; a
                    // plain number from 0 to 31 is taken as the layer itself.
                    int l = layerOf(v.get<std::string>());
                    if (l < 0) fail(p, "unknown layer \"" + v.get<std::string>() + "\"");
                    n.layer = l;
                } else if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < 32) {
                    n.layer = static_cast<int>(v.get<long long>());
                } else {
                    fail(p, "\"layer\" must be a layer name");
                }
            } else if (k == "pos") {
                n.pos = readVec<3>(v, p, n.pos);
            } else if (k == "rot") {
                vec4 q = readVec<4>(v, p, vec4(0.f, 0.f, 0.f, 1.f));
                // The file lists x, y, z, w while the constructor takes w first: [0, 0, 0, 1]
                // becomes quat(1, 0, 0, 0), the same as the default rotation.
                n.rot = quat(q.w, q.x, q.y, q.z);
            } else if (k == "euler") {
                n.euler = readVec<3>(v, p, vec3(0.f));
                // The angles are kept as given next to the rotation computed from them, and the
                // flag tells which form the file used.
                n.hasEuler = true;
                n.rot = quatFromEulerDegrees(n.euler);
            } else if (k == "scale") {
                n.scale = readVec<3>(v, p, n.scale);
            } else if (k == "comps") {
                if (!v.is_array()) fail(p, "\"comps\" must be a list");
                n.comps.resize(v.size());
                for (size_t i = 0; i < v.size(); ++i)
                    readComp(v[i], p + "[" + std::to_string(i) + "]", n.comps[i]);
            } else if (k == "children") {
                if (!v.is_array()) fail(p, "\"children\" must be a list");
                // Sized before the loop, so the reference passed down stays valid: the recursion
                // grows the vectors of the child, not this one.
                n.children.resize(v.size());
                for (size_t i = 0; i < v.size(); ++i)
                    readNode(v[i], p + "[" + std::to_string(i) + "]", n.children[i], depth + 1);
            } else {
                warn(p, "unknown key (kept as it is)");
                n.extra.values[k] = v;
            }
        }
        if (!n.extra.empty()) n.extra.order = keyOrder(j);
        // Tested after the loop so that key order does not matter; without it, whichever of the
        // two came last would silently set the rotation.
        if (j.contains("rot") && j.contains("euler")) fail(at, "give \"rot\" or \"euler\", not both");
    }
};

}  // namespace

std::shared_ptr<SceneDesc> parseSceneText(std::string text, const std::string& file, std::string& error) {
    auto j = parseJson(text, file, error);
    if (!j) return nullptr;
    return descFromJson(*j, std::move(text), file, error);
}

std::shared_ptr<SceneDesc> descFromJson(const Json& json, std::string text, const std::string& file,
                                        std::string& error) {
    auto d = std::make_shared<SceneDesc>();
    d->file = file;
    // Stored before the walk starts, since warnings and the catch block below look up their
    // positions in d->text.
    d->text = std::move(text);
    const Json* j = &json;
    Reader r{*d, {}, 0};
    try {
        // An empty path has no steps, so the message is placed at the root value.
        if (!j->is_object()) r.fail("", "a scene or template file must be a JSON object");
        for (auto it = j->begin(); it != j->end(); ++it) {
            const std::string& k = it.key();
            const Json& v = it.value();
            if (k == "format") {
                if (!v.is_number_integer()) r.fail(k, "\"format\" must be an integer");
                d->format = v.get<int>();
                // A file without "format" skips this check and keeps the default of 1.
                if (d->format != 1) r.fail(k, "unsupported format " + std::to_string(d->format));
            } else if (k == "kind") {
                d->kind = r.readString(*j, "kind", "");
                // An explicit empty "kind" fails here, whereas a missing one becomes "scene" after
                // the loop.
                if (d->kind != "scene" && d->kind != "template")
                    r.fail(k, "\"kind\" must be \"scene\" or \"template\"");
            } else if (k == "name") {
                d->name = r.readString(*j, "name", "");
            } else if (k == "nodes") {
                if (!v.is_array()) r.fail(k, "\"nodes\" must be a list");
                d->nodes.resize(v.size());
                for (size_t i = 0; i < v.size(); ++i)
                    r.readNode(v[i], "nodes[" + std::to_string(i) + "]", d->nodes[i], 0);
            } else {
                r.warn(k, "unknown key (kept as it is)");
                d->extra.values[k] = v;
            }
        }
        if (!d->extra.empty()) d->extra.order = keyOrder(*j);
        if (d->kind.empty()) d->kind = "scene";
        // Waits until the loop is over, as "kind" may come after "nodes" in the file. A template
        // with no "nodes" at all fails here too, with a count of 0.
        if (d->kind == "template" && d->nodes.size() != 1)
            r.fail("nodes",
                   "a template has exactly one root object, found " + std::to_string(d->nodes.size()));
    } catch (const DescError& e) {
        error = fileMessage(file, locate(d->text, parsePathText(e.at)), e.what());
        return nullptr;
    } catch (const std::exception& e) {
        // Nothing else should throw here; if the JSON library does, the file still fails cleanly.
        error = fileMessage(file, {}, e.what());
        return nullptr;
    }
    return d;
}

std::string blobFileOf(const std::string& jsonFile) {
    const std::string ext = ".json";
    // The comparison is case-sensitive and needs something before the extension: "x.JSON" gives
    // "x.JSON.bin" and a bare ".json" gives ".json.bin".
    if (jsonFile.size() > ext.size() && jsonFile.compare(jsonFile.size() - ext.size(), ext.size(), ext) == 0)
        return jsonFile.substr(0, jsonFile.size() - ext.size()) + ".bin";
    return jsonFile + ".bin";
}

namespace {
// Lowers out to the smallest count among the blob references below j, where 0 means none found
// yet: counts of 40, 12 and 90 leave 12. An object with a string "blob" and a non-negative integer
// "count" is such a reference and is not searched further.
void minBlobCount(const Json& j, size_t& out) {
    if (j.is_object()) {
        auto b = j.find("blob");
        auto n = j.find("count");
        if (b != j.end() && b->is_string() && n != j.end() && n->is_number_unsigned()) {
            size_t c = n->get<size_t>();
            if (out == 0 || c < out) out = c;
            return;
        }
        for (const auto& v : j) minBlobCount(v, out);
    } else if (j.is_array()) {
        // Skipping plain values here spares a call for each number of a long list.
        for (const auto& v : j)
            if (v.is_structured()) minBlobCount(v, out);
    }
}
void minBlobCount(const std::vector<NodeDesc>& nodes, size_t& out) {
    for (const NodeDesc& n : nodes) {
        for (const CompDesc& c : n.comps) minBlobCount(c.fields, out);
        minBlobCount(n.children, out);
    }
}
}  // namespace

bool attachBlob(SceneDesc& d, std::string& error) {
    const std::string file = blobFileOf(d.file);
    std::error_code ec;
    // No side file is the normal case and counts as success, with blob left null. A failed file
    // query also ends here, since ec takes the error in place of an exception.
    if (!std::filesystem::is_regular_file(file, ec)) return true;
    auto data = std::make_shared<std::string>();
    if (!readTextFile(file, *data)) {
        error = file + ": cannot read the file";
        return false;
    }
    d.blob = std::move(data);
    // Needs the nodes already read, so attachBlob() has to come after the parse.
    minBlobCount(d.nodes, d.blobMinCount);
    return true;
}

std::shared_ptr<SceneDesc> parseSceneFile(const std::string& path, std::string& error) {
    std::string text;
    if (!readTextFile(path, text)) {
        error = path + ": cannot read the file";
        return nullptr;
    }
    auto d = parseSceneText(std::move(text), path, error);
    // An unreadable side file fails the whole load, although the description itself parsed.
    // Callers of parseSceneText() get no blob unless they attach it themselves.
    if (d && !attachBlob(*d, error)) return nullptr;
    return d;
}

}  // namespace eng
