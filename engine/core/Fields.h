#pragma once
// ready: field types for reflection — how each kind of authored field is written to and read from scene and
// template files (nlohmann ordered JSON), copied when a node is spawned, and walked by path in the edit host.
#include <array>
#include <bit>
#include <cstring>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Comp.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Curve.h"
#include "engine/math/Types.h"

namespace eng {

using Json = nlohmann::ordered_json;

/// What reading and writing need from the file being read or written: object ids for references, asset paths,
/// and a place to report problems with the field's path.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    /// The file id of a node or component, or -1 when it is not part of this file.
    virtual int idOf(const Object* obj) = 0;
    /// Arranges for set(target) to run once every object of the file exists (target null when unresolved).
    virtual void deferRef(int id, std::function<void(Object*)> set, const std::string& path) = 0;
    /// The path of an asset object, or "" when it has none.
    virtual std::string assetPath(const Object* asset) = 0;
    /// Loads an asset by its JSON key ("tmpl", "asset") and path; null (logged) when absent.
    virtual Object* loadAsset(const std::string& key, const std::string& path, std::type_index type) = 0;
    /// Reports a problem with the field at path (the value keeps its default).
    virtual void warn(const std::string& path, const std::string& message) = 0;
    /// Reports a field this program does not know; its value is kept and written back.
    virtual void unknown(const std::string& path, const std::string& message) { warn(path, message); }
    /// Fields of a nested record at path that this program does not know, for the caller to keep.
    virtual void keepUnknown(const std::string& path, Json fields) {
        (void)path;
        (void)fields;
    }
    /// Offers a long list of 32-bit numbers ("f32" or "i32") to the file's binary side file. Returns the
    /// reference to write in its place ({"blob": type, "at": offset, "count": n}), or null to write it inline.
    virtual Json putBlob(const char* type, const void* data, size_t count) {
        (void)type;
        (void)data;
        (void)count;
        return nullptr;
    }
    /// The numbers a blob reference names, or null (reported) when the side file lacks them.
    virtual const void* getBlob(const Json& ref, const char* type, size_t& count, const std::string& path) {
        (void)ref;
        (void)type;
        count = 0;
        warn(path, "binary data is not available here");
        return nullptr;
    }
    /// A reference written as a node path ("Player/Model", or "Player/Model:Class" for a component); cls is
    /// the referenced component class (null for a node). Files (resolved within the file) and the edit-mode
    /// host's --set accept this form; saving always writes ids.
    virtual void deferPath(const std::string& nodePath, const ClassInfo* cls, std::function<void(Object*)> set,
                           const std::string& path) {
        (void)nodePath;
        (void)cls;
        (void)set;
        warn(path, "expected {\"ref\": id} or null");
    }
};

/// Maps source objects to their copies while spawning; objects outside the copied tree map to themselves.
using Remap = std::function<Object*(Object*)>;

/// Common operations of every field type (FieldType from ClassInfo.h carries kind and name).
class FieldCodec : public FieldType {
public:
    virtual Json toJson(const void* value, FieldContext& ctx) const = 0;
    virtual void fromJson(void* value, const Json& j, FieldContext& ctx, const std::string& path) const = 0;
    /// Copies src into dst, remapping references.
    virtual void copy(void* dst, const void* src, const Remap& remap) const = 0;
    // Walking into containers and records (edit-host paths like "list[3].sub").
    virtual const FieldCodec* elementType() const { return nullptr; }
    virtual size_t size(const void*) const { return 0; }
    virtual bool resize(void*, size_t) const { return false; }
    virtual void* element(void*, size_t) const { return nullptr; }
    virtual const ClassInfo* record() const { return nullptr; }
};

/// Name tables for enumerations: specialise with ENG_ENUM.
template <class E>
struct EnumTraits;

// --- float formatting ----------------------------------------------------------------------------------

/// JSON for a float: shortest decimal that reads back to the same float; "inf", "-inf", "nan" as strings.
Json floatToJson(float f);
/// Reads a float written by floatToJson (or any JSON number); false for anything else. Works on both the
/// ordered and the plain JSON type.
template <class J>
bool floatFromJson(const J& j, float& out) {
    if (j.is_number()) {
        out = static_cast<float>(j.template get<double>());
        return true;
    }
    if (!j.is_string()) return false;
    const auto& s = j.template get_ref<const std::string&>();
    if (s == "inf")
        out = std::numeric_limits<float>::infinity();
    else if (s == "-inf")
        out = -std::numeric_limits<float>::infinity();
    else if (s == "nan")
        out = std::numeric_limits<float>::quiet_NaN();
    else
        return false;
    return true;
}
/// Euler degrees to a rotation with the engine's convention (kept here so this header needs no maths header).
quat quatFromEulerDegrees(vec3 e);

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Elem = T;
};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {
    using Elem = T;
    static constexpr size_t size = N;
};
template <class T>
struct IsOptVector : std::false_type {};
template <class T>
struct IsOptVector<std::optional<std::vector<T>>> : std::true_type {
    using Elem = T;
};
template <class T>
concept IsRecord = !std::is_base_of_v<Comp, T> && requires(Reflect<T>& r) { T::reflect(r); };
template <class T>
concept HasEnumTraits = requires { EnumTraits<T>::names(); };
template <class T>
concept HasAssetKey = requires { T::kAssetKey; };

// Scalars -------------------------------------------------------------------------------------------------
class BoolCodec final : public FieldCodec {
public:
    FieldKind kind() const override { return FieldKind::Bool; }
    std::string typeName() const override { return "bool"; }
    Json toJson(const void* v, FieldContext&) const override { return *static_cast<const bool*>(v); }
    void fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const override;
    void copy(void* d, const void* s, const Remap&) const override { *static_cast<bool*>(d) = *static_cast<const bool*>(s); }
};
class IntCodec final : public FieldCodec {
public:
    FieldKind kind() const override { return FieldKind::Int; }
    std::string typeName() const override { return "int"; }
    Json toJson(const void* v, FieldContext&) const override { return *static_cast<const int*>(v); }
    void fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const override;
    void copy(void* d, const void* s, const Remap&) const override { *static_cast<int*>(d) = *static_cast<const int*>(s); }
};
class FloatCodec final : public FieldCodec {
public:
    FieldKind kind() const override { return FieldKind::Float; }
    std::string typeName() const override { return "float"; }
    Json toJson(const void* v, FieldContext&) const override { return floatToJson(*static_cast<const float*>(v)); }
    void fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const override;
    void copy(void* d, const void* s, const Remap&) const override { *static_cast<float*>(d) = *static_cast<const float*>(s); }
};
class StringCodec final : public FieldCodec {
public:
    FieldKind kind() const override { return FieldKind::String; }
    std::string typeName() const override { return "string"; }
    Json toJson(const void* v, FieldContext&) const override { return *static_cast<const std::string*>(v); }
    void fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const override;
    void copy(void* d, const void* s, const Remap&) const override {
        *static_cast<std::string*>(d) = *static_cast<const std::string*>(s);
    }
};

/// vec2, vec3, vec4 (colours too) and quat as arrays of floats; a quat also reads from 3 Euler degrees.
template <class V, int N, FieldKind K>
class VecCodec final : public FieldCodec {
public:
    FieldKind kind() const override { return K; }
    std::string typeName() const override { return K == FieldKind::Quat ? "quat" : "vec" + std::to_string(N); }
    Json toJson(const void* v, FieldContext&) const override {
        const V& x = *static_cast<const V*>(v);
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(floatToJson(get(x, i)));
        return a;
    }
    void fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const override;
    void copy(void* d, const void* s, const Remap&) const override { *static_cast<V*>(d) = *static_cast<const V*>(s); }

private:
    // Quaternion components in file order x, y, z, w.
    static float get(const V& x, int i) { return x[i]; }
    static void set(V& x, int i, float f) { x[i] = f; }
};

template <class V, int N, FieldKind K>
void VecCodec<V, N, K>::fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const {
    V& x = *static_cast<V*>(v);
    if constexpr (K == FieldKind::Quat) {
        // Three numbers are Euler degrees (pitch, yaw, roll), as authors write rotations.
        if (j.is_array() && j.size() == 3) {
            vec3 e;
            for (int i = 0; i < 3; ++i)
                if (!floatFromJson(j[static_cast<size_t>(i)], e[i])) {
                    ctx.warn(path, "expected numbers");
                    return;
                }
            x = quatFromEulerDegrees(e);
            return;
        }
    }
    if (!j.is_array() || j.size() != static_cast<size_t>(N)) {
        ctx.warn(path, "expected a list of " + std::to_string(N) + " numbers");
        return;
    }
    V out = x;
    for (int i = 0; i < N; ++i) {
        float f;
        if (!floatFromJson(j[static_cast<size_t>(i)], f)) {
            ctx.warn(path, "expected numbers");
            return;
        }
        set(out, i, f);
    }
    x = out;
}

class CurveCodec final : public FieldCodec {
public:
    FieldKind kind() const override { return FieldKind::Curve; }
    std::string typeName() const override { return "curve"; }
    Json toJson(const void* v, FieldContext&) const override;
    void fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const override;
    void copy(void* d, const void* s, const Remap&) const override { *static_cast<Curve*>(d) = *static_cast<const Curve*>(s); }
};

class LayerMaskCodec final : public FieldCodec {
public:
    FieldKind kind() const override { return FieldKind::LayerMask; }
    std::string typeName() const override { return "layer mask"; }
    Json toJson(const void* v, FieldContext&) const override;
    void fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const override;
    void copy(void* d, const void* s, const Remap&) const override {
        *static_cast<LayerMask*>(d) = *static_cast<const LayerMask*>(s);
    }
};

template <class E>
class EnumCodec final : public FieldCodec {
public:
    FieldKind kind() const override { return FieldKind::Enum; }
    std::string typeName() const override { return "enum"; }
    Json toJson(const void* v, FieldContext&) const override {
        E e = *static_cast<const E*>(v);
        for (const auto& [val, name] : EnumTraits<E>::names())
            if (val == e) return name;
        return static_cast<long long>(e);  // a value with no name stays a number
    }
    void fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const override {
        if (j.is_string()) {
            for (const auto& [val, name] : EnumTraits<E>::names())
                if (name == j.get_ref<const std::string&>()) {
                    *static_cast<E*>(v) = val;
                    return;
                }
            ctx.warn(path, "unknown name \"" + j.get<std::string>() + "\"");
            return;
        }
        if (j.is_number_integer()) {
            *static_cast<E*>(v) = static_cast<E>(j.get<long long>());
            return;
        }
        ctx.warn(path, "expected an enumeration name");
    }
    void copy(void* d, const void* s, const Remap&) const override { *static_cast<E*>(d) = *static_cast<const E*>(s); }
};

/// Ref<Node> or Ref<component>: {"ref": id}, null when empty or outside the file.
template <class T>
class ObjRefCodec final : public FieldCodec {
public:
    FieldKind kind() const override { return std::is_same_v<T, Node> ? FieldKind::NodeRef : FieldKind::CompRef; }
    std::string typeName() const override { return "reference"; }
    Json toJson(const void* v, FieldContext& ctx) const override {
        T* t = static_cast<const Ref<T>*>(v)->get();
        if (!t) return nullptr;
        int id = ctx.idOf(t);
        if (id < 0) return nullptr;
        return Json{{"ref", id}};
    }
    void fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const override {
        auto* ref = static_cast<Ref<T>*>(v);
        *ref = nullptr;
        if (j.is_null()) return;
        if (j.is_string()) {
            const ClassInfo* cls = nullptr;
            if constexpr (!std::is_same_v<T, Node>) cls = &T::staticInfo();
            ctx.deferPath(j.get<std::string>(), cls, [ref](Object* o) { *ref = Ref<T>(dynamic_cast<T*>(o)); }, path);
            return;
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_number_integer()) {
            ctx.warn(path, "expected {\"ref\": id} or null");
            return;
        }
        ctx.deferRef(j["ref"].get<int>(), [ref](Object* o) { *ref = Ref<T>(dynamic_cast<T*>(o)); }, path);
    }
    void copy(void* d, const void* s, const Remap& remap) const override {
        T* t = static_cast<const Ref<T>*>(s)->get();
        *static_cast<Ref<T>*>(d) = t ? Ref<T>(dynamic_cast<T*>(remap(t))) : Ref<T>();
    }
};

/// Ref<asset>: {"tmpl": path} for templates, {"asset": path} for the rest, or null.
template <class T>
class AssetRefCodec final : public FieldCodec {
public:
    static std::string key() {
        if constexpr (HasAssetKey<T>)
            return T::kAssetKey;
        else
            return "asset";
    }
    FieldKind kind() const override { return FieldKind::AssetRef; }
    std::string typeName() const override { return "asset reference"; }
    Json toJson(const void* v, FieldContext& ctx) const override {
        T* t = static_cast<const Ref<T>*>(v)->get();
        if (!t) return nullptr;
        std::string p = ctx.assetPath(t);
        if (p.empty()) return nullptr;
        return Json{{key(), p}};
    }
    void fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const override {
        auto* ref = static_cast<Ref<T>*>(v);
        *ref = nullptr;
        if (j.is_null()) return;
        const std::string k = key();
        if (!j.is_object() || !j.contains(k) || !j[k].is_string()) {
            ctx.warn(path, "expected {\"" + k + "\": path} or null");
            return;
        }
        *ref = Ref<T>(dynamic_cast<T*>(ctx.loadAsset(k, j[k].get<std::string>(), typeid(T))));
    }
    void copy(void* d, const void* s, const Remap&) const override {
        *static_cast<Ref<T>*>(d) = *static_cast<const Ref<T>*>(s);
    }
};

const FieldCodec& codecOf(const FieldType& t);

/// Writes every field of obj (described by info) into a JSON object, in reflection order.
Json fieldsToJson(const ClassInfo& info, const void* obj, FieldContext& ctx);
/// Reads the fields present in j; unknown keys are returned (kept by the caller) and warned about.
Json fieldsFromJson(const ClassInfo& info, void* obj, const Json& j, FieldContext& ctx, const std::string& path);
/// Copies every field.
void copyFields(const ClassInfo& info, void* dst, const void* src, const Remap& remap);

template <class R>
const ClassInfo& recordInfoOf() {
    static const ClassInfo& info = [] () -> const ClassInfo& {
        static ClassInfo i;
        i.name = "record";
        Reflect<R> r(i);
        R::reflect(r);
        return i;
    }();
    return info;
}

template <class R>
class RecordCodec final : public FieldCodec {
public:
    FieldKind kind() const override { return FieldKind::Record; }
    std::string typeName() const override { return "record"; }
    const ClassInfo* record() const override { return &recordInfoOf<R>(); }
    Json toJson(const void* v, FieldContext& ctx) const override { return fieldsToJson(recordInfoOf<R>(), v, ctx); }
    void fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const override {
        // An empty slot (null) becomes a default record, as storing a newly sized list of records does.
        if (j.is_null()) {
            *static_cast<R*>(v) = R{};
            return;
        }
        if (!j.is_object()) {
            ctx.warn(path, "expected an object");
            return;
        }
        Json unknown = fieldsFromJson(recordInfoOf<R>(), v, j, ctx, path);
        if (!unknown.empty()) ctx.keepUnknown(path, std::move(unknown));
    }
    void copy(void* d, const void* s, const Remap& remap) const override { copyFields(recordInfoOf<R>(), d, s, remap); }
};

template <class T>
const FieldCodec& codecFor();

// Reads element i of a container in place (so deferred references keep a stable address); bools go through a
// temporary because vector<bool> has no addressable elements.
template <class C>
void* elementPtr(C& c, size_t i) {
    if constexpr (std::is_same_v<typename C::value_type, bool> && IsVector<C>::value)
        return nullptr;
    else
        return &c[i];
}

template <class T>
class VectorCodec final : public FieldCodec {
    // Long lists of floats and ints may live in the file's binary side file (little-endian 32-bit values).
    static constexpr const char* kBlobType = std::is_same_v<T, float> ? "f32" : std::is_same_v<T, int> ? "i32" : nullptr;
    static_assert(std::endian::native == std::endian::little, "binary side files are little-endian");

public:
    FieldKind kind() const override { return FieldKind::List; }
    std::string typeName() const override { return "list of " + codecFor<T>().typeName(); }
    const FieldCodec* elementType() const override { return &codecFor<T>(); }
    size_t size(const void* v) const override { return static_cast<const std::vector<T>*>(v)->size(); }
    bool resize(void* v, size_t n) const override {
        static_cast<std::vector<T>*>(v)->resize(n);
        return true;
    }
    void* element(void* v, size_t i) const override {
        auto& vec = *static_cast<std::vector<T>*>(v);
        return i < vec.size() ? elementPtr(vec, i) : nullptr;
    }
    Json toJson(const void* v, FieldContext& ctx) const override {
        const auto& vec = *static_cast<const std::vector<T>*>(v);
        if constexpr (kBlobType != nullptr) {
            Json b = ctx.putBlob(kBlobType, vec.data(), vec.size());
            if (!b.is_null()) return b;
        }
        Json a = Json::array();
        for (size_t i = 0; i < vec.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                bool b = vec[i];
                a.push_back(codecFor<T>().toJson(&b, ctx));
            } else {
                a.push_back(codecFor<T>().toJson(&vec[i], ctx));
            }
        }
        return a;
    }
    void fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const override {
        auto& vec = *static_cast<std::vector<T>*>(v);
        if constexpr (kBlobType != nullptr) {
            if (j.is_object() && j.contains("blob")) {
                size_t n = 0;
                if (const void* p = ctx.getBlob(j, kBlobType, n, path)) {
                    vec.resize(n);
                    if (n) std::memcpy(vec.data(), p, n * sizeof(T));
                }
                return;
            }
        }
        if (!j.is_array()) {
            ctx.warn(path, "expected a list");
            return;
        }
        vec.clear();
        vec.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            std::string p = path + "[" + std::to_string(i) + "]";
            if constexpr (std::is_same_v<T, bool>) {
                bool b = false;
                codecFor<T>().fromJson(&b, j[i], ctx, p);
                vec[i] = b;
            } else {
                codecFor<T>().fromJson(&vec[i], j[i], ctx, p);
            }
        }
    }
    void copy(void* d, const void* s, const Remap& remap) const override {
        auto& dv = *static_cast<std::vector<T>*>(d);
        const auto& sv = *static_cast<const std::vector<T>*>(s);
        dv.clear();
        dv.resize(sv.size());
        for (size_t i = 0; i < sv.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                dv[i] = static_cast<bool>(sv[i]);
            } else {
                codecFor<T>().copy(&dv[i], &sv[i], remap);
            }
        }
    }
};

template <class T, size_t N>
class ArrayCodec final : public FieldCodec {
public:
    FieldKind kind() const override { return FieldKind::Array; }
    std::string typeName() const override { return "array of " + codecFor<T>().typeName(); }
    const FieldCodec* elementType() const override { return &codecFor<T>(); }
    size_t size(const void*) const override { return N; }
    void* element(void* v, size_t i) const override {
        return i < N ? &(*static_cast<std::array<T, N>*>(v))[i] : nullptr;
    }
    Json toJson(const void* v, FieldContext& ctx) const override {
        const auto& arr = *static_cast<const std::array<T, N>*>(v);
        Json a = Json::array();
        for (const T& x : arr) a.push_back(codecFor<T>().toJson(&x, ctx));
        return a;
    }
    void fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const override {
        auto& arr = *static_cast<std::array<T, N>*>(v);
        if (!j.is_array()) {
            ctx.warn(path, "expected a list of " + std::to_string(N));
            return;
        }
        if (j.size() != N) ctx.warn(path, "expected " + std::to_string(N) + " entries, found " + std::to_string(j.size()));
        for (size_t i = 0; i < N && i < j.size(); ++i)
            codecFor<T>().fromJson(&arr[i], j[i], ctx, path + "[" + std::to_string(i) + "]");
    }
    void copy(void* d, const void* s, const Remap& remap) const override {
        auto& da = *static_cast<std::array<T, N>*>(d);
        const auto& sa = *static_cast<const std::array<T, N>*>(s);
        for (size_t i = 0; i < N; ++i) codecFor<T>().copy(&da[i], &sa[i], remap);
    }
};

/// std::optional<std::vector<T>>: null means "no list", which differs from an empty one.
template <class T>
class OptVectorCodec final : public FieldCodec {
public:
    FieldKind kind() const override { return FieldKind::OptionalList; }
    std::string typeName() const override { return "optional list of " + codecFor<T>().typeName(); }
    const FieldCodec* elementType() const override { return &codecFor<T>(); }
    size_t size(const void* v) const override {
        const auto& o = *static_cast<const std::optional<std::vector<T>>*>(v);
        return o ? o->size() : 0;
    }
    bool resize(void* v, size_t n) const override {
        auto& o = *static_cast<std::optional<std::vector<T>>*>(v);
        if (!o) o.emplace();
        o->resize(n);
        return true;
    }
    void* element(void* v, size_t i) const override {
        auto& o = *static_cast<std::optional<std::vector<T>>*>(v);
        return o && i < o->size() ? elementPtr(*o, i) : nullptr;
    }
    Json toJson(const void* v, FieldContext& ctx) const override {
        const auto& o = *static_cast<const std::optional<std::vector<T>>*>(v);
        if (!o) return nullptr;
        return inner().toJson(&*o, ctx);
    }
    void fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const override {
        auto& o = *static_cast<std::optional<std::vector<T>>*>(v);
        if (j.is_null()) {
            o.reset();
            return;
        }
        o.emplace();
        inner().fromJson(&*o, j, ctx, path);
    }
    void copy(void* d, const void* s, const Remap& remap) const override {
        auto& dst = *static_cast<std::optional<std::vector<T>>*>(d);
        const auto& src = *static_cast<const std::optional<std::vector<T>>*>(s);
        if (!src) {
            dst.reset();
            return;
        }
        dst.emplace();
        inner().copy(&*dst, &*src, remap);
    }

private:
    static const VectorCodec<T>& inner() {
        static const VectorCodec<T> c;
        return c;
    }
};

template <class T>
const FieldCodec& codecFor() {
    if constexpr (std::is_same_v<T, bool>) {
        static const BoolCodec c;
        return c;
    } else if constexpr (std::is_same_v<T, int>) {
        static const IntCodec c;
        return c;
    } else if constexpr (std::is_same_v<T, float>) {
        static const FloatCodec c;
        return c;
    } else if constexpr (std::is_same_v<T, std::string>) {
        static const StringCodec c;
        return c;
    } else if constexpr (std::is_same_v<T, vec2>) {
        static const VecCodec<vec2, 2, FieldKind::Vec2> c;
        return c;
    } else if constexpr (std::is_same_v<T, vec3>) {
        static const VecCodec<vec3, 3, FieldKind::Vec3> c;
        return c;
    } else if constexpr (std::is_same_v<T, vec4>) {
        static const VecCodec<vec4, 4, FieldKind::Vec4> c;
        return c;
    } else if constexpr (std::is_same_v<T, quat>) {
        static const VecCodec<quat, 4, FieldKind::Quat> c;
        return c;
    } else if constexpr (std::is_same_v<T, Curve>) {
        static const CurveCodec c;
        return c;
    } else if constexpr (std::is_same_v<T, LayerMask>) {
        static const LayerMaskCodec c;
        return c;
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(HasEnumTraits<T>, "declare the enumeration's names with ENG_ENUM");
        static const EnumCodec<T> c;
        return c;
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        if constexpr (std::is_same_v<Target, Node> || std::is_base_of_v<Comp, Target>) {
            static const ObjRefCodec<Target> c;
            return c;
        } else {
            static const AssetRefCodec<Target> c;
            return c;
        }
    } else if constexpr (IsVector<T>::value) {
        static const VectorCodec<typename IsVector<T>::Elem> c;
        return c;
    } else if constexpr (IsArray<T>::value) {
        static const ArrayCodec<typename IsArray<T>::Elem, IsArray<T>::size> c;
        return c;
    } else if constexpr (IsOptVector<T>::value) {
        static const OptVectorCodec<typename IsOptVector<T>::Elem> c;
        return c;
    } else if constexpr (IsRecord<T>) {
        static const RecordCodec<T> c;
        return c;
    } else {
        static_assert(sizeof(T) == 0, "no field type for this C++ type");
    }
}

}  // namespace detail

template <class T>
const FieldType& fieldTypeOf() {
    return detail::codecFor<T>();
}

using detail::codecOf;
using detail::copyFields;
using detail::fieldsFromJson;
using detail::fieldsToJson;

}  // namespace eng

/// Declares the names of an enumeration for files, at global scope:
/// ENG_ENUM(GAMEMODE, {GAMEMODE::NORMAL, "NORMAL"}, {GAMEMODE::DRIVING0, "DRIVING0"})
#define ENG_ENUM(E, ...)                                                                   \
    namespace eng {                                                                        \
    template <>                                                                            \
    struct EnumTraits<E> {                                                                 \
        static const std::vector<std::pair<E, std::string>>& names() {                     \
            static const std::vector<std::pair<E, std::string>> n = {__VA_ARGS__};         \
            return n;                                                                      \
        }                                                                                  \
    };                                                                                     \
    }
