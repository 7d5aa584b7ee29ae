/*
 * Turns a property name and a node into an accessor for one float. A process-wide registry keeps
 * binders under exact names and under prefixes, starting with built-in ones for a node's active
 * flag and for reflected component fields. A lookup tries the exact name's binders first and then
 * those of the longest matching prefix, and the first accessor made wins. Accessors watch their
 * object through a Ref, so alive() has to be checked before get() or set().
 */
#include "engine/anim/PropertyBinder.h"

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace eng {
namespace {

// Maps the node's own active flag to a float. Values above 0.5 switch it on, exactly 0.5 is off,
// and setOwnActive is called only on a change, so a curve holding its value doesn't repeat the
// call each frame.
class ActiveProp final : public FloatProp {
public:
    explicit ActiveProp(Node& n) : node_(&n) {}
    bool alive() const override { return node_.get() != nullptr; }
    float get() const override { return node_->ownActive() ? 1.f : 0.f; }
    void set(float v) override {
        bool on = v > 0.5f;
        if (node_->ownActive() != on) node_->setOwnActive(on);
    }

private:
    Ref<Node> node_;
};

// A numeric or bool field of a component, reached through its reflected address.
class FieldProp final : public FloatProp {
public:
    // addr points inside the component, so it is valid only while comp_ is alive. The index picks
    // a float within a vector field and is 0 for scalars.
    FieldProp(Comp& c, void* addr, FieldKind kind, int index) : comp_(&c), addr_(addr), kind_(kind), index_(index) {}
    bool alive() const override { return comp_.get() != nullptr; }
    float get() const override {
        switch (kind_) {
            case FieldKind::Bool: return *static_cast<const bool*>(addr_) ? 1.f : 0.f;
            case FieldKind::Int: return static_cast<float>(*static_cast<const int32_t*>(addr_));
            default: return static_cast<const float*>(addr_)[index_];
        }
    }
    void set(float v) override {
        switch (kind_) {
            case FieldKind::Bool: *static_cast<bool*>(addr_) = v > 0.5f; break;
            // The cast drops the fraction towards zero, so an int driven from 2 to 3 stays at 2
            // until the curve reaches 3.
            case FieldKind::Int: *static_cast<int32_t*>(addr_) = static_cast<int32_t>(v); break;
            default: static_cast<float*>(addr_)[index_] = v; break;
        }
    }

private:
    Ref<Comp> comp_;
    void* addr_;
    FieldKind kind_;
    int index_;
};

// Colours take both letter sets, so "g" and "y" both give 1; other kinds take only xyzw. An empty
// or longer part gives -1.
int componentIndex(std::string_view s, FieldKind kind) {
    if (s.size() != 1) return -1;
    const char c = s[0];
    if (kind == FieldKind::Colour) {
        const char* rgba = "rgba";
        for (int i = 0; i < 4; ++i)
            if (rgba[i] == c) return i;
    }
    const char* xyzw = "xyzw";
    for (int i = 0; i < 4; ++i)
        if (xyzw[i] == c) return i;
    return -1;
}

// Zero marks a kind that can't be split into floats, which makes bindField refuse it.
int componentCount(FieldKind k) {
    switch (k) {
        case FieldKind::Vec2: return 2;
        case FieldKind::Vec3: return 3;
        case FieldKind::Vec4:
        case FieldKind::Colour:
        case FieldKind::Quat: return 4;
        default: return 0;
    }
}

// "field:Class.name" or "field:Class.name.x".
std::unique_ptr<FloatProp> bindField(Node& n, std::string_view prop) {
    // Skips the six characters of "field:", which the registry has already matched. For
    // "field:Lamp.colour.g" the class is Lamp, the field colour and the part g.
    std::string_view rest = prop.substr(6);
    size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return nullptr;
    std::string_view cls = rest.substr(0, dot);
    rest.remove_prefix(dot + 1);
    size_t dot2 = rest.find('.');
    std::string_view fieldName = rest.substr(0, dot2);
    std::string_view part = dot2 == std::string_view::npos ? std::string_view{} : rest.substr(dot2 + 1);

    const ClassInfo* want = ClassInfo::byName(cls);
    if (!want) return nullptr;
    for (int i = 0; i < n.compCount(); ++i) {
        Comp* c = n.comp(i);
        // The first component of the class, or of one derived from it, decides the result: if its
        // field is absent or can't be bound, later components are not tried.
        if (!c->classInfo().isA(*want)) continue;
        for (const FieldInfo* f : c->classInfo().allFields()) {
            if (f->name != fieldName) continue;
            if (!f->animatable || !f->type || !f->addr) return nullptr;
            const FieldKind kind = f->type->kind();
            void* addr = f->addr(c);
            if (kind == FieldKind::Float || kind == FieldKind::Int || kind == FieldKind::Bool) {
                if (!part.empty()) return nullptr;
                return std::make_unique<FieldProp>(*c, addr, kind, 0);
            }
            const int count = componentCount(kind);
            const int idx = componentIndex(part, kind);
            // Rejects a vector field named without a part, and a part beyond its size, such as "z"
            // on a Vec2, whose index 2 would read past the field.
            if (count == 0 || idx < 0 || idx >= count) return nullptr;
            return std::make_unique<FieldProp>(*c, addr, kind, idx);
        }
        return nullptr;
    }
    return nullptr;
}

struct Registry {
    std::map<std::string, std::vector<PropertyBinder>, std::less<>> exact;
    std::map<std::string, std::vector<PropertyBinder>, std::less<>> prefixes;
    Registry() {
        exact["active"].push_back([](Node& n, std::string_view) -> std::unique_ptr<FloatProp> {
            return std::make_unique<ActiveProp>(n);
        });
        prefixes["field:"].push_back(bindField);
    }
};

Registry& registry() {
    // Built on first use, so a binder may be added during static initialisation of another unit.
    static Registry r;
    return r;
}

std::unique_ptr<FloatProp> tryAll(const std::vector<PropertyBinder>& list, Node& n, std::string_view prop) {
    for (const PropertyBinder& b : list)
        if (auto p = b(n, prop)) return p;
    return nullptr;
}

// Only one prefix wins: with "field:" and "field:Lamp." both present, "field:Lamp.on" goes to the
// second alone, even if its binders all decline. Testing for no best yet lets an empty prefix,
// registered as "*", match as the last resort.
const std::vector<PropertyBinder>* longestPrefix(std::string_view property) {
    const std::vector<PropertyBinder>* best = nullptr;
    size_t bestLen = 0;
    for (const auto& [prefix, list] : registry().prefixes)
        if (property.starts_with(prefix) && (!best || prefix.size() > bestLen)) {
            best = &list;
            bestLen = prefix.size();
        }
    return best;
}
}  // namespace

void PropertyBinders::add(std::string key, PropertyBinder binder) {
    Registry& r = registry();
    if (!key.empty() && key.back() == '*') {
        key.pop_back();
        r.prefixes[key].push_back(std::move(binder));
    } else {
        r.exact[key].push_back(std::move(binder));
    }
}

// Looks at names only; bind may still return null for a node that lacks the object.
bool PropertyBinders::known(std::string_view property) {
    return registry().exact.count(property) > 0 || longestPrefix(property) != nullptr;
}

std::unique_ptr<FloatProp> PropertyBinders::bind(Node& target, std::string_view property) {
    Registry& r = registry();
    if (auto it = r.exact.find(property); it != r.exact.end())
        if (auto p = tryAll(it->second, target, property)) return p;
    if (const auto* list = longestPrefix(property)) return tryAll(*list, target, property);
    return nullptr;
}

}  // namespace eng
