/*
 * Turns a parsed scene description into live nodes and components, copies live subtrees, and
 * writes live objects back to JSON. Building and copying both create the whole tree first under
 * suspended roots, then fill in the fields, then place and release the roots, so references find
 * their targets and activation sees finished objects. What a file held beyond live state sits in a
 * side table keyed by object handle: building and copying fill it, writing merges it back. LoadCtx
 * and SaveCtx answer the reflected field code's callbacks in the two directions.
 */
#include "engine/scene/SceneIo.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/Resources.h"
#include "engine/scene/UnknownComp.h"

namespace eng {

ENG_REGISTER(UnknownComp)

namespace {

// What a file held beyond the live objects' state, kept beside them for saving: the file id, keys and
// fields this program does not know, and a rotation as the file gave it.
struct Meta {
    // Handle generation this entry was made for; when it differs from the object's, the entry
    // belongs to an earlier user of the slot.
    uint32_t gen = 0;
    // -1 while no file id is known; writeObjects then hands out a fresh one.
    int fileId = -1;
    KeptKeys extra;     // node: unknown keys; component: unknown fields of "f"
    KeptKeys recExtra;  // component: unknown keys of the record
    std::vector<std::pair<JsonPath, KeptKeys>>
        nested;  // component: unknown fields of nested records, by path in "f"
    // The rotation as read ("euler" or "rot") and as the node held it after loading: while the node still
    // holds that, the file's digits are written back, so normalising on load never changes a file.
    bool hasEuler = false;
    vec3 euler{0.f};
    bool hasFileRot = false;
    quat fileRot{1.f, 0.f, 0.f, 0.f};
    quat loadedRot{1.f, 0.f, 0.f, 0.f};
};

// Keyed by slot alone with the generation inside the value, so a reused slot takes over its old
// entry instead of adding one. Entries outlive their objects, which is why lookups go through
// findMeta or meta and their generation check.
std::unordered_map<uint32_t, Meta>& metaTable() {
    static std::unordered_map<uint32_t, Meta> t;
    return t;
}

// Lookup that never creates an entry; a stale one counts as absent.
const Meta* findMeta(const Object* o) {
    auto& t = metaTable();
    auto it = t.find(o->handleSlot());
    if (it == t.end() || it->second.gen != o->handleGen()) return nullptr;
    return &it->second;
}

// Creates the entry on demand. An entry of another generation is reset as a whole, so no file id
// or unknown field of a former object passes to the new one.
Meta& meta(const Object* o) {
    Meta& m = metaTable()[o->handleSlot()];
    if (m.gen != o->handleGen()) m = Meta{o->handleGen()};  // the slot held an older object
    return m;
}

// Serves the field reader during one buildDesc call: references are queued until resolve, assets
// load at once, and unknown nested fields go to the current component's Meta. It holds the
// description by reference, so the description must outlive it.
class LoadCtx final : public FieldContext {
  public:
    LoadCtx(const SceneDesc& d, bool report) : d_(d), report_(report) {}

    // Nodes and components share one id space; if an id occurs twice, the object built last holds
    // it.
    std::unordered_map<int, Object*> byId;

    int idOf(const Object*) override { return -1; }
    void deferRef(int id, std::function<void(Object*)> set, const std::string& path) override {
        deferred_.push_back(Deferred{id, std::move(set), path});
    }
    std::string assetPath(const Object* a) override { return res().pathOf(a); }
    Object* loadAsset(const std::string& key, const std::string& path, std::type_index type) override {
        return res().loadByKey(key, path, type);
    }
    void warn(const std::string& path, const std::string& message) override {
        if (report_) Log::error(place(path, message));
    }
    void unknown(const std::string& path, const std::string& message) override {
        if (report_) Log::warn(place(path, message));
    }
    // Returns a pointer straight into the side file's bytes, without a copy, so it is good only as
    // long as the description keeps them. A malformed or out-of-range reference gives null, a
    // count of 0 and a warning.
    const void* getBlob(const Json& ref, const char* type, size_t& count, const std::string& path) override {
        count = 0;
        auto b = ref.find("blob");
        auto at = ref.find("at");
        auto n = ref.find("count");
        // Requiring unsigned numbers turns away negative and fractional values before they are
        // read as size_t. The type name must match too, or the bytes would be read as the wrong
        // kind of number.
        if (b == ref.end() || !b->is_string() || b->get_ref<const std::string&>() != type ||
            at == ref.end() || !at->is_number_unsigned() || n == ref.end() || !n->is_number_unsigned()) {
            warn(path, std::string("expected {\"blob\": \"") + type + "\", \"at\": offset, \"count\": n}");
            return nullptr;
        }
        const size_t off = at->get<size_t>();
        const size_t cnt = n->get<size_t>();
        const size_t size = d_.blob ? d_.blob->size() : 0;
        // Each number takes 4 bytes. Testing off > size first keeps size - off from wrapping, and
        // dividing the space rather than multiplying cnt avoids overflow. With size 40 and off 16,
        // (40 - 16) / 4 = 6 numbers fit, so a count of 7 is refused.
        if (off % 4 != 0 || off > size || cnt > (size - off) / 4) {
            warn(path, "the binary side file " + blobFileOf(d_.file) + " lacks these numbers");
            return nullptr;
        }
        count = cnt;
        return d_.blob->data() + off;
    }
    // Stores the unknown fields of a nested record with the steps that lead to it, which writeComp
    // follows again when saving. Without a current component there is nowhere to keep them, so
    // they are dropped.
    void keepUnknown(const std::string& path, Json fields) override {
        if (!current_) return;
        // Paths arrive absolute ("nodes[0].comps[1].f.route"); keep them relative to the fields object.
        std::string rel = path.size() > base_.size() ? path.substr(base_.size() + 1) : std::string();
        // With base "nodes[0].comps[1].f", the path in the example leaves "route", as the + 1
        // skips the dot too. A path no longer than the base leaves an empty text.
        JsonPath steps = parsePathText(rel);
        // The record as the file has it gives the order its keys stood in.
        const Json* at = currentFields_;
        // Follows the steps through the JSON as read; an index of 0 or more picks a list element,
        // a negative one marks a key step. A step that does not fit ends in null, and the fields
        // are then kept without a key order.
        for (const JsonStep& s : steps) {
            if (!at) break;
            if (s.index >= 0)
                at = at->is_array() && static_cast<size_t>(s.index) < at->size()
                         ? &(*at)[static_cast<size_t>(s.index)]
                         : nullptr;
            else if (auto f = at->is_object() ? at->find(s.key) : at->end();
                     at->is_object() && f != at->end())
                at = &*f;
            else
                at = nullptr;
        }
        meta(current_).nested.emplace_back(
            std::move(steps), KeptKeys(std::move(fields), at ? keyOrder(*at) : std::vector<std::string>{}));
    }
    // The component whose fields are being read, its fields object as read, and that object's path.
    void setCurrent(Comp* c, const Json* fields, std::string base) {
        current_ = c;
        currentFields_ = fields;
        base_ = std::move(base);
    }
    // References resolve only once every object of the file exists.
    // Authored sources may name a reference by object path ("Root/Child", "Root/Child:Class").
    void deferPath(const std::string& nodePath, const ClassInfo* cls, std::function<void(Object*)> set,
                   const std::string& path) override {
        paths_.push_back(PathRef{nodePath, cls, std::move(set), path});
    }
    // References resolve only once every object of the file exists.
    void resolve(const std::vector<Node*>& roots) {
        // Runs while the roots are still suspended, since activation may destroy objects the
        // setters would point at. A reference that finds nothing is warned about and its setter is
        // not called; the others still resolve.
        for (auto& d : deferred_) {
            auto it = byId.find(d.id);
            if (it == byId.end()) {
                warn(d.path, "unresolved reference to id " + std::to_string(d.id) + " (reads none)");
                continue;
            }
            d.set(it->second);
        }
        deferred_.clear();
        for (auto& p : paths_) {
            if (Object* o = findByPath(roots, p)) p.set(o);
        }
        paths_.clear();
    }

  private:
    // The first kPlacedMessages messages are located in the file's text; later ones give just file
    // and path, which spares a search of the text for each.
    std::string place(const std::string& path, const std::string& message) const {
        if (++placed_ > kPlacedMessages) return d_.file + ": " + path + ": " + message;
        return fileMessage(d_.file, locate(d_.text, parsePathText(path)), path + ": " + message);
    }
    struct Deferred {
        int id;
        std::function<void(Object*)> set;
        std::string path;
    };
    struct PathRef {
        std::string nodePath;
        const ClassInfo* cls;
        std::function<void(Object*)> set;
        std::string path;
    };
    // Splits "Root/Child:Class" at the first colon, matches "Root" against the root names and
    // looks up "Child" below it. Without a class in the text the field's own class decides which
    // component is meant; with neither, the node itself is the result.
    Object* findByPath(const std::vector<Node*>& roots, const PathRef& p) {
        std::string np = p.nodePath;
        const ClassInfo* want = p.cls;
        if (auto colon = np.find(':'); colon != std::string::npos) {
            want = ClassInfo::byName(np.substr(colon + 1));
            // A class named in the text must be or derive from the field's class, or the setter
            // would be given an object of the wrong type.
            if (!want || (p.cls && !want->isA(*p.cls))) {
                warn(p.path,
                     "\"" + np.substr(colon + 1) + "\" is not a class this field can hold (reads none)");
                return nullptr;
            }
            np = np.substr(0, colon);
        }
        const size_t slash = np.find('/');
        // Without a slash, find gives npos and this takes the whole text as the root name.
        const std::string first = np.substr(0, slash);
        Node* n = nullptr;
        // The search stops at the first root of this name, even if the rest of the path fails
        // there and a later root of the same name would match.
        for (Node* r : roots)
            if (r->name() == first) {
                n = slash == std::string::npos ? r : r->findPath(std::string_view(np).substr(slash + 1));
                break;
            }
        if (!n) {
            warn(p.path, "no object \"" + np + "\" in this file (reads none)");
            return nullptr;
        }
        if (!want) return n;
        // The first component in order whose class is or derives from the wanted one is taken.
        for (int i = 0; i < n->compCount(); ++i)
            if (n->comp(i)->classInfo().isA(*want)) return n->comp(i);
        warn(p.path, "\"" + np + "\" has no " + want->name + " (reads none)");
        return nullptr;
    }
    const SceneDesc& d_;
    bool report_;
    std::vector<Deferred> deferred_;
    std::vector<PathRef> paths_;
    // Set while buildDesc reads one component's fields and null afterwards; currentFields_ points
    // into the description.
    Comp* current_ = nullptr;
    const Json* currentFields_ = nullptr;
    std::string base_;
    mutable int placed_ = 0;
};

// Serves the field writer during one writeObjects call: ids for references, paths for assets, and
// side-file storage for long lists. Its loading callbacks do nothing.
class SaveCtx final : public FieldContext {
  public:
    std::unordered_map<const Object*, int> ids;
    size_t blobMin = 0;
    std::string* blob = nullptr;

    // A null result means the list was not moved to the side file. Otherwise the elements are
    // appended as raw 4-byte values, and "at" is the blob's length before that: after a first list
    // of 100 numbers the next starts at 400. Starting from an empty blob, offsets thus stay
    // multiples of 4, as getBlob requires.
    Json putBlob(const char* type, const void* data, size_t count) override {
        if (!blob || blobMin == 0 || count < blobMin) return nullptr;
        const size_t at = blob->size();
        blob->append(static_cast<const char*>(data), count * 4);
        Json j = Json::object();
        j["blob"] = type;
        j["at"] = at;
        j["count"] = count;
        return j;
    }

    // -1 stands for an object outside the trees being written, which has no id in this file.
    int idOf(const Object* o) override {
        auto it = ids.find(o);
        return it == ids.end() ? -1 : it->second;
    }
    void deferRef(int, std::function<void(Object*)>, const std::string&) override {}
    std::string assetPath(const Object* a) override { return res().pathOf(a); }
    Object* loadAsset(const std::string&, const std::string&, std::type_index) override { return nullptr; }
    void warn(const std::string& path, const std::string& message) override {
        Log::warn(path + ": " + message);
    }
};

// A built component whose fields are still to be set. desc points into the SceneDesc, which must
// stay unchanged until buildDesc has gone through the list.
struct PendingComp {
    Comp* comp;
    const CompDesc* desc;
};

// Sets the pose only, never the scale; without a world placement the root keeps the local pose it
// already has.
void applyPlacement(Node* root, const Placement& p) {
    if (p.world) root->setPose(p.pos, p.rot);
}

// Creates nd and its subtree in file pre-order, registers their ids and queues the components that
// have fields. No field is set here, because it may refer to an object created later.
Node* buildNode(World& w, const NodeDesc& nd, Node* parent, bool isRoot, const BuildOptions& o, LoadCtx& ctx,
                std::vector<PendingComp>& comps) {
    Node* n = isRoot ? w.createSuspended(nd.name, parent) : w.create(nd.name, parent, nd.active);
    // createSuspended takes no active flag, so an inactive root is switched off separately;
    // children get the flag through create.
    if (isRoot && !nd.active) n->setOwnActive(false);
    if (!nd.tag.empty()) n->setTag(nd.tag);
    n->setLayer(nd.layer);
    n->setLocalPose(nd.pos, nd.rot);
    n->setLocalScale(nd.scale);
    // A negative id is not registered, so no reference can reach the node by id.
    if (nd.id >= 0) ctx.byId[nd.id] = n;
    // Without keepFileData, only nodes with unknown keys or euler angles need an entry; for the
    // rest the live state is enough.
    if (o.keepFileData || !nd.extra.empty() || nd.hasEuler) {
        Meta& m = meta(n);
        if (o.keepFileData) m.fileId = nd.id;
        if (!nd.extra.empty()) m.extra = nd.extra;
        m.hasEuler = nd.hasEuler;
        m.euler = nd.euler;
        m.hasFileRot = o.keepFileData && !nd.hasEuler;
        m.fileRot = nd.rot;
        // Read back from the node rather than taken from nd.rot, since the node may hold a
        // normalised value. writeNode compares the live rotation with this one to see whether it
        // changed.
        m.loadedRot = n->localRot();
    }
    for (const CompDesc& cd : nd.comps) {
        std::unique_ptr<Comp> c;
        if (cd.cls) {
            c = cd.cls->make();
        } else {
            // A type with no known class becomes a placeholder that carries its whole raw record,
            // so a save can write it back.
            auto u = std::make_unique<UnknownComp>();
            u->type = cd.type;
            u->raw = cd.raw;
            c = std::move(u);
        }
        c->setEnabled(cd.enabled);
        Comp* raw = n->addComp(std::move(c));
        // A component the node does not accept is skipped: it gets no id and no fields, while the
        // rest of the node is still built.
        if (!raw) continue;
        if (cd.id >= 0) ctx.byId[cd.id] = raw;
        // An unknown component needs no recExtra, because its raw record already holds those keys.
        if (o.keepFileData || (cd.cls && !cd.extra.empty())) {
            Meta& m = meta(raw);
            if (o.keepFileData) m.fileId = cd.id;
            if (cd.cls && !cd.extra.empty()) m.recExtra = cd.extra;
        }
        // Components without fields in the file keep the values they were constructed with.
        if (cd.cls && !cd.fields.is_null()) comps.push_back(PendingComp{raw, &cd});
    }
    for (const NodeDesc& ch : nd.children) buildNode(w, ch, n, false, o, ctx, comps);
    return n;
}

}  // namespace

std::vector<Node*> buildDesc(World& w, const SceneDesc& desc, const BuildOptions& opts) {
    LoadCtx ctx(desc, opts.report);
    ctx.byId.reserve(desc.nodeCount + desc.compCount);
    std::vector<PendingComp> comps;
    comps.reserve(desc.compCount);
    std::vector<Node*> roots;
    roots.reserve(desc.nodes.size());
    for (const NodeDesc& nd : desc.nodes)
        roots.push_back(buildNode(w, nd, opts.parent, true, opts, ctx, comps));
    // Fields are set once every object exists, so references between them can resolve.
    for (const PendingComp& p : comps) {
        // Has to come before fieldsFromJson, whose keepUnknown calls store under this component
        // and strip this base path.
        ctx.setCurrent(p.comp, &p.desc->fields, p.desc->at + ".f");
        // Unknown fields directly in "f" come back as the result; those of nested records arrive
        // through ctx.keepUnknown during the call.
        Json unknown = fieldsFromJson(*p.desc->cls, p.comp, p.desc->fields, ctx, p.desc->at + ".f");
        if (!unknown.empty()) meta(p.comp).extra = KeptKeys(std::move(unknown), keyOrder(p.desc->fields));
    }
    ctx.setCurrent(nullptr, nullptr, {});
    ctx.resolve(roots);
    // A world placement gives every root the same pose; it is not an offset added to where each
    // root stood.
    for (Node* r : roots) applyPlacement(r, opts.place);
    if (opts.release) {
        // A creation or enable step may destroy a root: hand back only what still stands.
        const std::vector<Ref<Node>> kept(roots.begin(), roots.end());
        w.release(roots);
        roots.clear();
        for (const Ref<Node>& r : kept)
            if (Node* n = r.get()) roots.push_back(n);
    }
    return roots;
}

// --- copying live objects ------------------------------------------------------------------------------

namespace {

// What copyNode leaves for copyTree: map leads from each source object to its copy, and comps
// lists the pairs whose field values are still to be copied.
struct CopyJob {
    std::unordered_map<Object*, Object*> map;
    std::vector<std::pair<Comp*, Comp*>> comps;  // source, copy
};

Node* copyNode(World& w, const Node& src, Node* parent, bool isRoot, CopyJob& job) {
    Node* n = isRoot ? w.createSuspended(src.name(), parent) : w.create(src.name(), parent, src.ownActive());
    if (isRoot && !src.ownActive()) n->setOwnActive(false);
    n->setTag(src.tag());
    n->setLayer(src.layer());
    n->setLocalPose(src.localPos(), src.localRot());
    n->setLocalScale(src.localScale());
    job.map[const_cast<Node*>(&src)] = n;
    // The file id is left out on purpose: two objects cannot share one in a file, so the copy gets
    // a fresh id on saving. loadedRot comes along so that an unchanged rotation in the copy still
    // writes the file's digits.
    if (const Meta* m = findMeta(&src); m && (!m->extra.empty() || m->hasEuler || m->hasFileRot)) {
        Meta& dm = meta(n);
        dm.extra = m->extra;
        dm.hasEuler = m->hasEuler;
        dm.euler = m->euler;
        dm.hasFileRot = m->hasFileRot;
        dm.fileRot = m->fileRot;
        dm.loadedRot = m->loadedRot;
    }
    for (int i = 0; i < src.compCount(); ++i) {
        Comp* sc = src.comp(i);
        std::unique_ptr<Comp> c;
        if (auto* u = dynamic_cast<UnknownComp*>(sc)) {
            auto copy = std::make_unique<UnknownComp>();
            copy->type = u->type;
            copy->raw = u->raw;
            c = std::move(copy);
        } else if (sc->classInfo().make) {
            c = sc->classInfo().make();
        } else {
            // A class without a factory cannot be made anew, so the component is left out. It then
            // has no entry in job.map, and references to it inside the copy keep pointing at the
            // source's component.
            Log::error("cannot copy component " + sc->classInfo().name + " of " + src.path() +
                       ": no factory");
            continue;
        }
        c->setEnabled(sc->enabled());
        Comp* dc = n->addComp(std::move(c));
        if (!dc) continue;
        job.map[sc] = dc;
        job.comps.emplace_back(sc, dc);
    }
    for (int i = 0; i < src.childCount(); ++i) copyNode(w, *src.child(i), n, false, job);
    return n;
}

}  // namespace

Node* copyTree(const Node& src, Node* parent, const Placement& place) {
    World& w = src.world();
    // The copy would become part of the tree being walked, and copyNode would go on copying its
    // own output without end.
    if (parent && parent->isUnder(&src)) {
        Log::error("cannot copy " + src.path() + " under its own subtree");
        return nullptr;
    }
    CopyJob job;
    Node* root = copyNode(w, src, parent, true, job);
    const Remap remap = [&job](Object* o) -> Object* {
        auto it = job.map.find(o);
        return it == job.map.end() ? o : it->second;
    };
    // Waits until copyNode is through, since a field may refer to an object further down the tree
    // that remap has to find.
    for (auto& [s, d] : job.comps) {
        copyFields(s->classInfo(), d, s, remap);
        if (const Meta* m = findMeta(s);
            m && (!m->extra.empty() || !m->recExtra.empty() || !m->nested.empty())) {
            Meta& dm = meta(d);
            dm.extra = m->extra;
            dm.recExtra = m->recExtra;
            dm.nested = m->nested;
        }
    }
    // Made a root, the copy stands where the source stands in the world; under a parent it keeps the
    // source's local pose.
    if (!parent && !place.world) {
        root->setLocalPose(src.pos(), src.rot());
        root->setLocalScale(src.worldScale());
    }
    applyPlacement(root, place);
    // Activation may destroy the copy. The Ref then gives null instead of a dangling pointer, so
    // the result can be null even though the copy was made.
    const Ref<Node> kept(root);
    w.release(root);
    return kept.get();
}

// --- writing ---------------------------------------------------------------------------------------------

namespace {

// Reads n floats in a row from v; callers pass the address of a vec3's x and rely on y and z
// following it.
Json vecJson(const float* v, int n) {
    Json a = Json::array();
    for (int i = 0; i < n; ++i) a.push_back(floatToJson(v[i]));
    return a;
}

// Pre-order: a node, its components, then each child's subtree. Fresh ids follow this order, so
// the same tree gets the same ids on each save.
void collect(Node* n, std::vector<Object*>& out) {
    out.push_back(n);
    for (int i = 0; i < n->compCount(); ++i) out.push_back(n->comp(i));
    for (int i = 0; i < n->childCount(); ++i) collect(n->child(i), out);
}

// An unknown component is its raw record with the id replaced, as ids are assigned anew for each
// write. A known one is written from live values, and then the kept leftovers are merged in, from
// nested records outwards to the record itself.
Json writeComp(Comp* c, SaveCtx& ctx) {
    if (auto* u = dynamic_cast<UnknownComp*>(c)) {
        Json j = u->raw;
        if (j.is_object()) j["id"] = ctx.idOf(c);
        return j;
    }
    Json j = Json::object();
    j["id"] = ctx.idOf(c);
    j["type"] = c->classInfo().name;
    j["enabled"] = c->enabled();
    Json f = fieldsToJson(c->classInfo(), c, ctx);
    const Meta* m = findMeta(c);
    if (m)
        for (const auto& [path, fields] : m->nested) {
            // Put each record's unknown fields back where that record still is.
            Json* at = &f;
            // Walks the fields just written, which may have changed since loading. If "route" now
            // has two entries, a path to route[2] fails on 2 < 2, and the fields kept for that
            // record are left out.
            for (const JsonStep& s : path) {
                if (s.index >= 0 && at->is_array() && static_cast<size_t>(s.index) < at->size())
                    at = &(*at)[static_cast<size_t>(s.index)];
                else if (s.index < 0 && at->is_object() && at->contains(s.key))
                    at = &(*at)[s.key];
                else {
                    at = nullptr;
                    break;
                }
            }
            if (at) fields.mergeInto(*at);
        }
    // Has to happen before f is moved into the record.
    if (m) m->extra.mergeInto(f);
    j["f"] = std::move(f);
    if (m) m->recExtra.mergeInto(j);
    return j;
}

Json writeNode(Node* n, SaveCtx& ctx) {
    Json j = Json::object();
    j["id"] = ctx.idOf(n);
    j["name"] = n->name();
    j["active"] = n->ownActive();
    // A layer without a name is written as its number, so it is not lost.
    const std::string& ln = layerName(n->layer());
    if (ln.empty())
        j["layer"] = n->layer();
    else
        j["layer"] = ln;
    j["tag"] = n->tag();
    vec3 p = n->localPos();
    j["pos"] = vecJson(&p.x, 3);
    const Meta* m = findMeta(n);
    quat q = n->localRot();
    if (m && m->hasEuler) {
        // Written back in the author's form; unchanged angles keep their exact digits.
        vec3 e = (q == m->loadedRot) ? m->euler : toEuler(q);
        j["euler"] = vecJson(&e.x, 3);
    } else {
        // An exact comparison: the smallest change to the rotation makes the live value go out
        // instead of the file's.
        if (m && m->hasFileRot && q == m->loadedRot) q = m->fileRot;
        // The file order is x, y, z, w, while quat is initialised with w first; the identity
        // rotation is written as [0, 0, 0, 1].
        float r[4] = {q.x, q.y, q.z, q.w};
        j["rot"] = vecJson(r, 4);
    }
    vec3 s = n->localScale();
    j["scale"] = vecJson(&s.x, 3);
    Json comps = Json::array();
    for (int i = 0; i < n->compCount(); ++i) comps.push_back(writeComp(n->comp(i), ctx));
    j["comps"] = std::move(comps);
    Json children = Json::array();
    for (int i = 0; i < n->childCount(); ++i) children.push_back(writeNode(n->child(i), ctx));
    j["children"] = std::move(children);
    if (m) m->extra.mergeInto(j);
    return j;
}

}  // namespace

Json writeObjects(const std::vector<Node*>& roots, const WriteOptions& opts) {
    std::vector<Object*> all;
    for (Node* r : roots)
        if (r) collect(r, all);
    // Ids from the file are kept (so an edit changes only what it touched); new objects take fresh ones.
    SaveCtx ctx;
    ctx.ids.reserve(all.size());
    ctx.blobMin = opts.blobMinCount;
    ctx.blob = opts.blob;
    // putBlob appends and takes offsets from the start of this string, so it must begin empty.
    if (opts.blob) opts.blob->clear();
    std::unordered_map<int, bool> used;
    int maxId = 0;
    // If two objects carry the same file id, the first in pre-order keeps it and the other counts
    // as new. With ids 3, 7 and 3 followed by a new object, maxId is 7, so the second 3 becomes 8
    // and the new object 9.
    for (Object* o : all)
        if (const Meta* m = findMeta(o); m && m->fileId >= 0 && !used.count(m->fileId)) {
            used[m->fileId] = true;
            ctx.ids[o] = m->fileId;
            maxId = std::max(maxId, m->fileId);
        }
    int next = maxId + 1;
    for (Object* o : all)
        if (!ctx.ids.count(o)) ctx.ids[o] = next++;

    // Writing starts only now that every object has its id, because a field may refer to an object
    // later in the tree.
    Json out = Json::object();
    out["format"] = 1;
    out["kind"] = opts.kind;
    out["name"] = opts.name;
    Json nodes = Json::array();
    for (Node* r : roots)
        if (r) nodes.push_back(writeNode(r, ctx));
    out["nodes"] = std::move(nodes);
    opts.extra.mergeInto(out);
    return out;
}

std::string writeObjectsText(const std::vector<Node*>& roots, const WriteOptions& opts) {
    return dumpJson(writeObjects(roots, opts));
}

int fileIdOf(const Object* obj) {
    const Meta* m = obj ? findMeta(obj) : nullptr;
    return m ? m->fileId : -1;
}

// The pointer leads into the side table, so do not hold it across a setUnknownFields call for the
// same component.
const Json* unknownFieldsOf(const Comp* c) {
    const Meta* m = c ? findMeta(c) : nullptr;
    return m && !m->extra.empty() ? &m->extra.values : nullptr;
}

// Replaces just the unknown fields directly in "f"; those kept for nested records and for the
// record itself stay. Unlike in buildDesc, no key order is passed along.
void setUnknownFields(const Comp* c, Json fields) {
    if (c) meta(c).extra = KeptKeys(std::move(fields));
}

}  // namespace eng
