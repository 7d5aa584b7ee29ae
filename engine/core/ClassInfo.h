#pragma once
// Registry of component classes by name: factory, base class, execution priority, edit-mode flag, the
// zero-argument methods callable by name (timers) and the one-string methods (messages), and the authored
// fields (described by the scene module's field types).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {

class Comp;

/// What a reflected field holds. The scene module defines the concrete types (with their file form).
enum class FieldKind {
    Bool, Int, Float, String, Enum, Vec2, Vec3, Vec4, Quat, Colour, Curve, LayerMask,
    NodeRef, CompRef, AssetRef, Array, List, OptionalList, Record, Other
};

/// Describes one C++ field type; the scene module derives the concrete ones and makes fieldTypeOf<T>.
class FieldType {
public:
    virtual ~FieldType() = default;
    virtual FieldKind kind() const = 0;
    /// A readable name for messages ("float", "vector<RoadPointNew>").
    virtual std::string typeName() const = 0;
};

/// One authored field of a component or record: its name, its kind and how to reach it in an instance.
struct FieldInfo {
    std::string name;
    const FieldType* type = nullptr;
    std::function<void*(void* obj)> addr;
    bool animatable = false;
};

struct ClassInfo {
    std::string name;
    const ClassInfo* base = nullptr;
    int priority = 0;
    bool prioritySet = false;
    bool editMode = false;
    std::function<std::unique_ptr<Comp>()> make;  ///< null for abstract classes
    std::vector<std::pair<std::string, std::function<void(Comp&)>>> methods;
    std::vector<std::pair<std::string, std::function<void(Comp&, const std::string&)>>> messages;
    std::vector<FieldInfo> fields;

    /// Effective priority (own, else the nearest base's).
    int effectivePriority() const;
    /// Whether the class runs in the edit-mode host (own flag or a base's).
    bool runsInEditMode() const;
    /// A zero-argument method registered by this class or a base, or null.
    const std::function<void(Comp&)>* findMethod(std::string_view n) const;
    /// A one-string method registered by this class or a base, or null.
    const std::function<void(Comp&, const std::string&)>* findMessage(std::string_view n) const;
    /// True when this is other or derives from it.
    bool isA(const ClassInfo& other) const;
    /// All fields, bases first.
    std::vector<const FieldInfo*> allFields() const;

    /// The class registered under name, or null.
    static const ClassInfo* byName(std::string_view n);
    /// Every registered class, sorted by name.
    static std::vector<const ClassInfo*> all();
    /// Registers a new class; the same name twice returns the first.
    static ClassInfo& create(std::string_view n);
};

template <class T>
const FieldType& fieldTypeOf();

/// Builder handed to each class's static reflect function.
template <class C>
class Reflect {
public:
    explicit Reflect(ClassInfo& info) : info_(info) {}

    /// Execution priority: lower runs first in every pass and batch (default 0).
    Reflect& priority(int p) {
        info_.priority = p;
        info_.prioritySet = true;
        return *this;
    }
    /// The class runs its start and per-frame steps in the edit-mode host.
    Reflect& editMode() {
        info_.editMode = true;
        return *this;
    }
    /// A zero-argument method callable by name (timers).
    Reflect& method(std::string name, void (C::*fn)()) {
        info_.methods.emplace_back(std::move(name), [fn](Comp& c) { (static_cast<C&>(c).*fn)(); });
        return *this;
    }
    /// A one-string method callable by name (messages).
    Reflect& message(std::string name, void (C::*fn)(const std::string&)) {
        info_.messages.emplace_back(std::move(name),
                                    [fn](Comp& c, const std::string& s) { (static_cast<C&>(c).*fn)(s); });
        return *this;
    }
    /// An authored field saved in scene and template files.
    template <class T>
    Reflect& field(std::string name, T C::*member, bool animatable = false) {
        info_.fields.push_back(FieldInfo{std::move(name), &fieldTypeOf<T>(),
                                         [member](void* obj) -> void* { return &(static_cast<C*>(obj)->*member); },
                                         animatable});
        return *this;
    }

    ClassInfo& info() { return info_; }

private:
    ClassInfo& info_;
};

namespace detail {
template <class C>
concept HasReflect = requires(Reflect<C>& r) { C::reflect(r); };

template <class C, class B>
ClassInfo& registerClass(std::string_view name) {
    ClassInfo& info = ClassInfo::create(name);
    if constexpr (!std::is_same_v<B, Comp>) info.base = &B::staticInfo();
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
        info.make = [] { return std::unique_ptr<Comp>(new C()); };
    // A class without its own reflect finds no match here (its base's takes Reflect<Base>&).
    if constexpr (HasReflect<C>) {
        Reflect<C> r(info);
        C::reflect(r);
    }
    return info;
}

template <class C>
struct AutoRegister {
    AutoRegister() { C::staticInfo(); }
};
}  // namespace detail

}  // namespace eng

/// Inside a component class body: declares its class info under the name of the class. B is the direct base.
#define ENG_COMP(C, B)                                                                              \
public:                                                                                             \
    using Super [[maybe_unused]] = B;                                                                              \
    static const ::eng::ClassInfo& staticInfo() {                                                   \
        static const ::eng::ClassInfo& info = ::eng::detail::registerClass<C, B>(#C);               \
        return info;                                                                                \
    }                                                                                               \
    const ::eng::ClassInfo& classInfo() const override { return staticInfo(); }                     \
                                                                                                    \
private:

/// At namespace scope in the class's source file: registers the class at start-up, so files can name it.
#define ENG_REGISTER(C) static const ::eng::detail::AutoRegister<C> engRegister_##C##_{};
