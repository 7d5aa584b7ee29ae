/*
 * Converts reflected fields to and from JSON and copies them between objects. The functions at the
 * end walk a class's field list, turn each field's type into its codec and hand it the field's
 * address; the codecs above do the work for one value. A codec given the wrong kind of JSON
 * reports it to the FieldContext with the field's path and leaves the field as it was, so one bad
 * value does not stop the rest from loading.
 */
#include "engine/core/Fields.h"

#include <cstdlib>
#include <limits>

#include "engine/math/Math.h"

namespace eng {

Json floatToJson(float f) {
    // JSON has no number for these, so they become strings that floatFromJson recognises.
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    // Shortest decimal for the float, then the double nearest to that decimal, so the file reads "0.1".
    char buf[32];
    // 0.1f widened to double would print as 0.10000000149011612; going through the text "0.1"
    // gives the double 0.1 instead. The shortest form of a float is far below 32 characters, which
    // leaves room for the terminator strtod needs.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    (void)ec;
    *end = '\0';
    double d = std::strtod(buf, nullptr);
    if (d == 0.0 && std::signbit(f)) d = -0.0;
    // So 3.0f is written as 3 and 2.5f stays 2.5. The limit lies below 2^53, where whole doubles
    // are exact and fit a long long. Minus zero stays a double because an integer would lose its
    // sign.
    if (d == std::floor(d) && std::fabs(d) < 9.0e15 && !(d == 0.0 && std::signbit(d)))
        return static_cast<long long>(d);  // whole numbers stay integers in files
    return d;
}

quat quatFromEulerDegrees(vec3 e) { return fromEuler(e); }

namespace detail {

// Integers are accepted too: 0 is false, any other is true. A number such as 1.0 is refused.
void BoolCodec::fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const {
    if (j.is_boolean())
        *static_cast<bool*>(v) = j.get<bool>();
    else if (j.is_number_integer())
        *static_cast<bool*>(v) = j.get<long long>() != 0;
    else
        ctx.warn(path, "expected true or false");
}

// Whole numbers with a decimal point are accepted: 3.0 reads as 3, while 3.5 is refused. Both
// branches check the range before casting, since converting a double that does not fit an int is
// undefined.
void IntCodec::fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const {
    if (j.is_number_integer()) {
        long long n = j.get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
            ctx.warn(path, "integer out of range");
            return;
        }
        *static_cast<int*>(v) = static_cast<int>(n);
    } else if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() &&
               std::fabs(j.get<double>()) < 2147483647.0) {
        *static_cast<int*>(v) = static_cast<int>(j.get<double>());
    } else {
        ctx.warn(path, "expected an integer");
    }
}

void FloatCodec::fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const {
    float f;
    // Also takes the strings "inf", "-inf" and "nan". The local variable keeps a failed read away
    // from the field.
    if (floatFromJson(j, f))
        *static_cast<float*>(v) = f;
    else
        ctx.warn(path, "expected a number");
}

void StringCodec::fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const {
    if (j.is_string())
        *static_cast<std::string*>(v) = j.get<std::string>();
    else
        ctx.warn(path, "expected a string");
}

namespace {
// These names must match the ones wrapFrom accepts, or saved curves would not read back.
const char* wrapName(CurveWrap w) {
    switch (w) {
        case CurveWrap::Clamp: return "clamp";
        case CurveWrap::Loop: return "loop";
        case CurveWrap::PingPong: return "pingpong";
    }
    return "clamp";
}
// Leaves out untouched on failure, so the caller's curve keeps its default mode.
bool wrapFrom(const Json& j, CurveWrap& out) {
    if (!j.is_string()) return false;
    const auto& s = j.get_ref<const std::string&>();
    if (s == "clamp") out = CurveWrap::Clamp;
    else if (s == "loop") out = CurveWrap::Loop;
    else if (s == "pingpong") out = CurveWrap::PingPong;
    else return false;
    return true;
}
}  // namespace

Json CurveCodec::toJson(const void* v, FieldContext&) const {
    const Curve& c = *static_cast<const Curve*>(v);
    Json keys = Json::array();
    for (const auto& k : c.keys)
        keys.push_back(Json::array({floatToJson(k.time), floatToJson(k.value), floatToJson(k.inTangent),
                                    floatToJson(k.outTangent)}));
    Json out = Json::object();
    out["keys"] = keys;
    out["pre"] = wrapName(c.pre);
    out["post"] = wrapName(c.post);
    return out;
}

void CurveCodec::fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const {
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array()) {
        ctx.warn(path, "expected a curve {\"keys\": [[t, v, in, out], ...]}");
        return;
    }
    // Built aside and moved into the field at the end, so one bad key rejects the whole curve and
    // the old one stays.
    Curve c;
    for (const auto& k : j["keys"]) {
        CurveKey key;
        // Time and value are required, the tangents optional: [0, 1] leaves both tangents at the
        // CurveKey defaults. Entries after the fourth are ignored.
        if (!k.is_array() || k.size() < 2 || !floatFromJson(k[0], key.time) || !floatFromJson(k[1], key.value) ||
            (k.size() > 2 && !floatFromJson(k[2], key.inTangent)) ||
            (k.size() > 3 && !floatFromJson(k[3], key.outTangent))) {
            ctx.warn(path, "a curve key must be [time, value, in, out]");
            return;
        }
        // Keys stay in file order; nothing here sorts them by time.
        c.keys.push_back(key);
    }
    // A bad wrap mode costs only a warning; the keys are still stored. A missing one is accepted
    // silently.
    if (j.contains("pre") && !wrapFrom(j["pre"], c.pre)) ctx.warn(path, "unknown wrap mode in \"pre\"");
    if (j.contains("post") && !wrapFrom(j["post"], c.post)) ctx.warn(path, "unknown wrap mode in \"post\"");
    *static_cast<Curve*>(v) = std::move(c);
}

Json LayerMaskCodec::toJson(const void* v, FieldContext&) const {
    Json a = Json::array();
    for (const auto& n : static_cast<const LayerMask*>(v)->names()) a.push_back(n);
    return a;
}

void LayerMaskCodec::fromJson(void* v, const Json& j, FieldContext& ctx, const std::string& path) const {
    if (!j.is_array()) {
        ctx.warn(path, "expected a list of layer names");
        return;
    }
    // Starts from an empty mask, so the list replaces the old layers instead of adding to them.
    // Bad entries are skipped one by one: ["7", "40"] sets slot 7 and warns about 40.
    LayerMask m = LayerMask::none();
    for (const auto& e : j) {
        if (e.is_string()) {
            const auto& name = e.get_ref<const std::string&>();
            int l = -1;
            // Unnamed slots are written as their number.
            if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
                l = std::atoi(name.c_str());
            else
                l = layerOf(name);
            // A mask has slots 0 to 31, so both an unknown name's negative result and too large a
            // number end here.
            if (l < 0 || l >= 32)
                ctx.warn(path, "unknown layer \"" + name + "\"");
            else
                m.add(l);
        } else {
            ctx.warn(path, "expected a layer name");
        }
    }
    *static_cast<LayerMask*>(v) = m;
}

// The cast is unchecked, so each field's type must be a FieldCodec, as the ones returned by
// fieldTypeOf are.
const FieldCodec& codecOf(const FieldType& t) { return static_cast<const FieldCodec&>(t); }

Json fieldsToJson(const ClassInfo& info, const void* obj, FieldContext& ctx) {
    Json out = Json::object();
    // The const_cast is needed because addr takes a non-const pointer; toJson gets the field as
    // const and only reads it.
    for (const FieldInfo* f : info.allFields())
        out[f->name] = codecOf(*f->type).toJson(f->addr(const_cast<void*>(obj)), ctx);
    return out;
}

Json fieldsFromJson(const ClassInfo& info, void* obj, const Json& j, FieldContext& ctx, const std::string& path) {
    Json unknown = Json::object();
    if (!j.is_object()) {
        ctx.warn(path, "expected an object of fields");
        return unknown;
    }
    // The loop runs over the JSON keys, not the fields, so that unknown keys are noticed. Fields
    // missing from the file keep their present value.
    auto fields = info.allFields();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* match = nullptr;
        for (const FieldInfo* f : fields)
            if (f->name == it.key()) {
                match = f;
                break;
            }
        // Builds the path used in reports: key "speed" under "body" gives "body.speed", and at the
        // top level just "speed".
        std::string p = path.empty() ? it.key() : path + "." + it.key();
        if (!match) {
            ctx.unknown(p, "unknown field (kept as it is)");
            unknown[it.key()] = it.value();
            continue;
        }
        // Reference codecs keep this address and fill it in later, once the file's objects exist,
        // so obj must not move or be freed before then.
        codecOf(*match->type).fromJson(match->addr(obj), it.value(), ctx, p);
    }
    return unknown;
}

// Both objects must be of the class info describes. Only reflected fields are copied; remap
// matters to object references and to the containers and records that hold them.
void copyFields(const ClassInfo& info, void* dst, const void* src, const Remap& remap) {
    for (const FieldInfo* f : info.allFields())
        codecOf(*f->type).copy(f->addr(dst), f->addr(const_cast<void*>(src)), remap);
}

}  // namespace detail
}  // namespace eng
