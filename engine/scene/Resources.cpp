/*
 * Turns a resource path and a kind name into a file under the asset roots, and into a cached
 * object when the kind has a loader. Asset requests, from tmpl() and loadByKey() too, go through
 * asset(), which finds the kind, tries the cache, searches the roots and then runs the loader.
 * Text and scene lookups stop at the file search and bypass the cache. The cache owns what it
 * loads, so a raw pointer handed out dies with its entry in releaseExcept(), clearCache() or
 * setRoots().
 */
#include "engine/scene/Resources.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"

namespace eng {

namespace fs = std::filesystem;

Resources& res() {
    // Never destroyed: cached assets are handle-table objects, and that table may be gone at exit.
    static Resources* r = new Resources;
    return *r;
}

std::vector<std::string> defaultAssetRoots() {
    return {CITY_BAKED_ASSETS, CITY_SOURCE_ASSETS};
}

Resources::Resources() {
    Kind t;
    t.name = "template";
    t.folder = "templates";
    t.exts = {".json"};
    t.jsonKey = "tmpl";
    t.type = typeid(Template);
    t.load = [](const std::string& resPath, const std::string& file) -> std::unique_ptr<Asset> {
        std::string err;
        auto desc = parseSceneFile(file, err);
        if (!desc) {
            Log::error(err);
            return nullptr;
        }
        // The parser accepts both kinds and reads a file without "kind" as a scene, so a template
        // file has to name its kind to pass here.
        if (desc->kind != "template") {
            Log::error("resource \"" + resPath + "\" is a " + desc->kind + ", not a template (" + file + ")");
            return nullptr;
        }
        return std::make_unique<Template>(resPath, std::move(desc));
    };
    kinds_.push_back(std::move(t));
    // Scene and text have no loader, so asset() refuses them; they are listed for find() and for
    // the wrong-kind message of reportMissing().
    kinds_.push_back(Kind{"scene", "scenes", {".json"}, "", typeid(void), nullptr, nullptr});
    kinds_.push_back(Kind{"text", "", {".txt", ".csv"}, "", typeid(void), nullptr, nullptr});
}

void Resources::setRoots(std::vector<std::string> roots) {
    roots_ = std::move(roots);
    // Cache keys hold kind and path but no root, so entries kept from the old roots would go on
    // answering for the new ones.
    clearCache();
}

void Resources::addKind(Kind k) {
    for (auto& existing : kinds_)
        if (existing.name == k.name) {
            // Replacing in place keeps the kind's position, which decides the order of the
            // searches over kinds_. Assets already cached under that name stay.
            existing = std::move(k);
            return;
        }
    kinds_.push_back(std::move(k));
}

bool Resources::validPath(std::string_view path, std::string* why) {
    auto bad = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (path.empty()) return bad("empty path");
    if (path.front() == '/') return bad("absolute path");
    for (char c : path) {
        if (c == '\\') return bad("backslash in path");
        if (c == ':') return bad("':' in path");
        // Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast they would
        // count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return bad("control character in path");
    }
    size_t start = 0;
    // The <= lets a trailing slash be seen: for "UI/" start becomes 3, equal to the size, and the
    // empty last part is refused.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty()) return bad("empty part in path");
        if (part == "." || part == "..") return bad("'.' or '..' in path");
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

const Resources::Kind* Resources::kindNamed(std::string_view name) const {
    for (const auto& k : kinds_)
        if (k.name == name) return &k;
    return nullptr;
}

std::optional<std::string> Resources::find(std::string_view path, std::string_view kind) const {
    const Kind* k = kindNamed(kind);
    if (!k || !validPath(path)) return std::nullopt;
    // Roots are the outer loop, so an earlier root wins whatever the extension: a .csv in the
    // first root hides a .txt in the second.
    for (const auto& root : roots_) {
        fs::path base = k->folder.empty() ? fs::path(root) : fs::path(root) / k->folder;
        for (const auto& ext : k->exts) {
            // The extension is appended, not substituted, so "a.b" becomes "a.b.json".
            fs::path p = base / (std::string(path) + ext);
            std::error_code ec;
            if (fs::is_regular_file(p, ec)) return p.string();
        }
    }
    return std::nullopt;
}

void Resources::reportMissing(std::string_view path, const Kind& k) const {
    std::string why;
    if (!validPath(path, &why)) {
        Log::error("bad resource path \"" + std::string(path) + "\": " + why);
        return;
    }
    // Kinds are compared by address, so k must be an element of kinds_ and not a copy.
    for (const auto& other : kinds_)
        if (&other != &k && find(path, other.name)) {
            Log::error("resource \"" + std::string(path) + "\" is a " + other.name + ", not a " + k.name);
            return;
        }
    Log::error("no " + k.name + " \"" + std::string(path) + "\" under the asset roots");
}

Asset* Resources::asset(std::string_view path, std::string_view kind) {
    const Kind* k = kindNamed(kind);
    if (!k || !k->load) {
        Log::error("unknown resource kind \"" + std::string(kind) + "\" for \"" + std::string(path) + "\"");
        return nullptr;
    }
    std::string key = std::string(kind) + ":" + std::string(path);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second.get();
    auto file = find(path, kind);
    if (!file) {
        reportMissing(path, *k);
        return nullptr;
    }
    auto a = k->load(std::string(path), *file);
    // A failure is not cached, so the next request tries the file again and logs again.
    if (!a) return nullptr;  // the loader logged why
    Asset* raw = a.get();
    cache_.emplace(std::move(key), std::move(a));
    return raw;
}

Ref<Template> Resources::tmpl(std::string_view path) {
    // The cast relies on the loader registered as "template" making a Template, also when
    // addKind() has replaced it.
    return static_cast<Template*>(asset(path, "template"));
}

std::optional<std::string> Resources::text(std::string_view path) {
    auto file = find(path, "text");
    if (!file) {
        reportMissing(path, *kindNamed("text"));
        return std::nullopt;
    }
    std::string out;
    if (!readTextFile(*file, out)) {
        Log::error("cannot read " + *file);
        return std::nullopt;
    }
    return out;
}

Object* Resources::loadByKey(const std::string& key, const std::string& path, std::type_index type) {
    auto load = [&](const Kind& k) -> Object* {
        Asset* a = asset(path, k.name);
        return a && k.target ? k.target(a) : a;
    };
    // The type separates kinds that share a key, except that "tmpl" matches whatever the field's
    // type. The first match decides: if its load fails, the result is null and no later kind is
    // tried.
    for (const auto& k : kinds_)
        if (k.load && k.jsonKey == key && (k.type == type || key == "tmpl")) return load(k);
    // An asset kind no module has registered yet: try by type alone.
    for (const auto& k : kinds_)
        if (k.load && k.type == type) return load(k);
    Log::error("no loader for {\"" + key + "\": \"" + path + "\"}");
    return nullptr;
}

const Asset* Resources::assetOf(const Object* o) const {
    if (!o) return nullptr;
    if (auto* a = dynamic_cast<const Asset*>(o)) return a;
    // An object that is not an asset may be the target of a cached one, so this scans the cache,
    // taking the kind from the key's text before the first colon.
    for (const auto& [key, a] : cache_) {
        const Kind* k = kindNamed(std::string_view(key).substr(0, key.find(':')));
        if (k && k->target && k->target(a.get()) == o) return a.get();
    }
    return nullptr;
}

std::string Resources::pathOf(const Object* o) const {
    const Asset* a = assetOf(o);
    return a ? a->path() : std::string();
}

std::optional<std::string> Resources::sceneFile(std::string_view name) const {
    return find(name, "scene");
}

void Resources::releaseExcept(const std::vector<const Asset*>& keep) {
    // Matching is by address, so null or uncached pointers in keep have no effect, and an empty
    // keep drops everything.
    std::erase_if(cache_, [&keep](const auto& entry) {
        return std::find(keep.begin(), keep.end(), entry.second.get()) == keep.end();
    });
}

void Resources::clearCache() {
    cache_.clear();
}

}  // namespace eng
