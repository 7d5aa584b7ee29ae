/*
 * Turns clip JSON into channel data and back, and samples rotation keys. load reads a file and
 * hands its text to parse, which fills each channel through readCurve or readRot. Those readers
 * throw ParseFail with a place in the document, and parse turns that into a null result and a
 * message. They also refuse key times that run backwards, because the binary search in
 * RotTrack::evaluate and the last-key lookup in fitLength depend on sorted keys. toJson writes
 * channels in the layout the readers accept.
 */
#include "engine/anim/Clip.h"

#include "engine/core/Fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/math/Math.h"

namespace eng {

std::string_view wrapName(ClipWrap w) {
    switch (w) {
        case ClipWrap::Loop: return "Loop";
        case ClipWrap::Once: return "Once";
        case ClipWrap::Clamp: return "Clamp";
        case ClipWrap::PingPong: return "PingPong";
    }
    return "Loop";
}

// Matching against wrapName keeps one set of spellings for reading and writing. The match is
// case-sensitive, and out keeps its old value on failure.
bool parseWrap(std::string_view s, ClipWrap& out) {
    for (ClipWrap w : {ClipWrap::Loop, ClipWrap::Once, ClipWrap::Clamp, ClipWrap::PingPong})
        if (wrapName(w) == s) {
            out = w;
            return true;
        }
    return false;
}

namespace {
// Slerp between unit keys, shorter arc; the general helper renormalises its inputs, which the per-frame
// sampling of every bone cannot afford.
quat slerpUnit(quat a, quat b, float u) {
    // For unit quaternions the dot product is the cosine of half the rotation between them: keys
    // 90 degrees apart give cos 45, about 0.707.
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so negating b when the dot is negative switches to the
    // shorter way round without changing the key's pose.
    if (d < 0.f) {
        d = -d;
        b = quat(-b.w, -b.x, -b.y, -b.z);
    }
    float wa, wb;
    // Close to parallel, sin(omega) nears zero and the division below would lose precision or
    // divide by zero. Linear weights are close enough there, since 0.9995 means omega is about
    // 0.03 radians.
    if (d > 0.9995f) {
        wa = 1.f - u;
        wb = u;
    } else {
        const float omega = std::acos(d);
        const float inv = 1.f / std::sin(omega);
        wa = std::sin((1.f - u) * omega) * inv;
        wb = std::sin(u * omega) * inv;
    }
    quat q(wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z);
    // Linear weights cut slightly inside the unit sphere, so the result is scaled back to unit
    // length here.
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return len > 0.f ? quat(q.w / len, q.x / len, q.y / len, q.z / len) : a;
}
}  // namespace

quat RotTrack::evaluate(float t) const {
    if (keys.empty()) return identityRot();
    // Holding the ends also guards the search below: with t strictly between the first and last
    // times, upper_bound lands on neither begin nor end, so both it and it - 1 are real keys.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t. With keys at 0, 1, 1, 2 and t = 1 that is the key at 2, so
    // the second key at 1 becomes a and its value wins.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const RotKey& k) { return v < k.time; });
    const RotKey& b = *it;
    const RotKey& a = *(it - 1);
    const float span = b.time - a.time;
    if (span <= 0.f) return b.value;
    return slerpUnit(a.value, b.value, (t - a.time) / span);
}

// The returned reference points into the channels vector, so adding another channel may reallocate
// it and leave the reference dangling.
ClipChannel& Clip::addCurve(std::string path, std::string property, Curve c) {
    ClipChannel ch;
    ch.path = std::move(path);
    ch.property = std::move(property);
    ch.curve = std::move(c);
    channels.push_back(std::move(ch));
    return channels.back();
}

// The fixed property name is what makes isRotation() true and sends readers to rot instead of
// curve. Keys are stored as given, so they must already be unit length and in time order. The
// reference has the same short life as the one from addCurve.
ClipChannel& Clip::addRot(std::string path, std::vector<RotKey> keys) {
    ClipChannel ch;
    ch.path = std::move(path);
    ch.property = "localRot";
    ch.rot.keys = std::move(keys);
    channels.push_back(std::move(ch));
    return channels.back();
}

// A length above zero is kept even when keys run past it. Otherwise the latest last key wins: a
// curve ending at 1.5 and a rotation ending at 2 give 2, and a clip without keys stays at 0.
void Clip::fitLength() {
    if (length > 0.f) return;
    float end = 0.f;
    for (const auto& ch : channels) {
        if (!ch.curve.keys.empty()) end = std::max(end, ch.curve.keys.back().time);
        if (!ch.rot.keys.empty()) end = std::max(end, ch.rot.keys.back().time);
    }
    length = end;
}

namespace {
using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// Thrown by the readers and caught in parse; where is a place such as "channels[2].curve.keys[0]".
struct ParseFail {
    std::string where;
    std::string what;
};

std::string_view curveWrapName(CurveWrap w) {
    switch (w) {
        case CurveWrap::Clamp: return "clamp";
        case CurveWrap::Loop: return "loop";
        case CurveWrap::PingPong: return "pingpong";
    }
    return "clamp";
}

bool readFloat(const json& j, float& out) { return floatFromJson(j, out); }

ojson writeFloat(float v) { return floatToJson(v); }

// A missing key means clamp, but a key that is present with another type or spelling is an error,
// so a typo does not silently become clamp.
CurveWrap readCurveWrap(const json& j, const char* key, const std::string& where) {
    if (!j.contains(key)) return CurveWrap::Clamp;
    const json& v = j[key];
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s == "clamp") return CurveWrap::Clamp;
        if (s == "loop") return CurveWrap::Loop;
        if (s == "pingpong") return CurveWrap::PingPong;
    }
    throw ParseFail{where + "." + key, "expected \"clamp\", \"loop\" or \"pingpong\""};
}

Curve readCurve(const json& j, const std::string& where) {
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array())
        throw ParseFail{where, "expected a curve {\"keys\":[[t,v,in,out],...]}"};
    Curve c;
    const json& keys = j["keys"];
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& k = keys[i];
        const std::string at = where + ".keys[" + std::to_string(i) + "]";
        if (!k.is_array() || k.size() != 4) throw ParseFail{at, "expected [t, v, in, out]"};
        CurveKey key;
        if (!readFloat(k[0], key.time) || !readFloat(k[1], key.value) || !readFloat(k[2], key.inTangent) ||
            !readFloat(k[3], key.outTangent))
            throw ParseFail{at, "expected numbers"};
        // Equal times pass, so 0, 1, 1 is accepted and 0, 2, 1 is not. The finite test is needed
        // beside the order test because a NaN time compares false with everything and would slip
        // through it.
        if (!std::isfinite(key.time) || (!c.keys.empty() && key.time < c.keys.back().time))
            throw ParseFail{at, "key times must be finite and in order"};
        c.keys.push_back(key);
    }
    c.pre = readCurveWrap(j, "pre", where);
    c.post = readCurveWrap(j, "post", where);
    return c;
}

RotTrack readRot(const json& j, const std::string& where) {
    if (!j.is_array()) throw ParseFail{where, "expected rotation keys [[t,x,y,z,w],...]"};
    RotTrack r;
    for (size_t i = 0; i < j.size(); ++i) {
        const json& k = j[i];
        const std::string at = where + "[" + std::to_string(i) + "]";
        if (!k.is_array() || k.size() != 5) throw ParseFail{at, "expected [t, x, y, z, w]"};
        float v[5];
        for (size_t n = 0; n < 5; ++n)
            if (!readFloat(k[n], v[n]) || !std::isfinite(v[n])) throw ParseFail{at, "expected finite numbers"};
        // The file stores t, x, y, z, w while the quat constructor takes w first, hence the index
        // 4 in front.
        quat q(v[4], v[1], v[2], v[3]);
        float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        // A quaternion this short has no usable direction, and dividing by its length would blow
        // up rounding noise or divide by zero.
        if (len < 1e-6f) throw ParseFail{at, "zero quaternion"};
        if (!r.keys.empty() && v[0] < r.keys.back().time) throw ParseFail{at, "key times must be in order"};
        // Keys written by us are unit length already; keep their bits so files round-trip.
        if (std::fabs(len - 1.f) > 1e-4f) q = q / len;
        r.keys.push_back(RotKey{v[0], q});
    }
    return r;
}

int lineOf(std::string_view text, size_t byte) {
    byte = std::min(byte, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(byte), '\n'));
}
}  // namespace

// Works in two stages: a syntax error is reported by line, and a well-formed document with wrong
// contents by its place in the document. Either way the partly built clip is discarded and null
// returned.
std::shared_ptr<Clip> Clip::parse(std::string_view text, std::string_view fileName, std::string* error) {
    // Supplies the file name and a colon; the callers add either a line number or a space and a
    // place. A null error pointer just drops the message.
    auto fail = [&](const std::string& msg) -> std::shared_ptr<Clip> {
        if (error) *error = std::string(fileName) + ":" + msg;
        return nullptr;
    };
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // The parser's byte is one past the offending character.
        size_t at = e.byte > 0 ? e.byte - 1 : 0;
        return fail(std::to_string(lineOf(text, at)) + ": malformed JSON");
    }
    try {
        if (!doc.is_object()) throw ParseFail{"(top)", "expected an object"};
        // A document without "kind" is accepted; only a different kind is refused.
        if (doc.contains("kind") && doc["kind"] != "clip") throw ParseFail{"kind", "expected \"clip\""};
        auto clip = std::make_shared<Clip>();
        if (doc.contains("name")) {
            if (!doc["name"].is_string()) throw ParseFail{"name", "expected a string"};
            clip->name = doc["name"].get<std::string>();
        }
        // An absent or zero length leaves clip->length at 0, which is the value fitLength treats
        // as not set.
        if (doc.contains("length")) {
            float len = 0.f;
            if (!readFloat(doc["length"], len) || !std::isfinite(len) || len < 0.f)
                throw ParseFail{"length", "expected a number >= 0"};
            clip->length = len;
        }
        if (doc.contains("wrap")) {
            if (!doc["wrap"].is_string() || !parseWrap(doc["wrap"].get<std::string>(), clip->wrap))
                throw ParseFail{"wrap", "expected Loop, Once, Clamp or PingPong"};
        }
        if (doc.contains("channels")) {
            const json& chans = doc["channels"];
            if (!chans.is_array()) throw ParseFail{"channels", "expected a list"};
            for (size_t i = 0; i < chans.size(); ++i) {
                const json& c = chans[i];
                const std::string at = "channels[" + std::to_string(i) + "]";
                if (!c.is_object() || !c.contains("property") || !c["property"].is_string())
                    throw ParseFail{at, "expected {\"path\", \"property\", ...}"};
                ClipChannel ch;
                if (c.contains("path")) {
                    if (!c["path"].is_string()) throw ParseFail{at + ".path", "expected a string"};
                    ch.path = c["path"].get<std::string>();
                }
                ch.property = c["property"].get<std::string>();
                // isRotation() looks at property, so property has to be assigned before this test.
                // The answer decides whether the entry must carry "keys" or "curve".
                if (ch.isRotation()) {
                    if (!c.contains("keys")) throw ParseFail{at, "a rotation channel needs \"keys\""};
                    ch.rot = readRot(c["keys"], at + ".keys");
                } else {
                    if (!c.contains("curve")) throw ParseFail{at, "a channel needs a \"curve\""};
                    ch.curve = readCurve(c["curve"], at + ".curve");
                }
                clip->channels.push_back(std::move(ch));
            }
        }
        // Has to follow the channel loop, since it derives the length from their last keys.
        clip->fitLength();
        return clip;
    } catch (const ParseFail& f) {
        return fail(" " + f.where + ": " + f.what);
    } catch (const json::exception& e) {
        return fail(std::string(" ") + e.what());
    }
}

std::shared_ptr<Clip> Clip::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot open the clip file";
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path, error);
}

// ordered_json keeps insertion order, so the order of the assignments below is the key order in
// the file; moving one changes the output text.
std::string Clip::toJson() const {
    ojson doc;
    doc["format"] = 1;
    doc["kind"] = "clip";
    doc["name"] = name;
    doc["length"] = writeFloat(length);
    doc["wrap"] = std::string(wrapName(wrap));
    ojson chans = ojson::array();
    for (const auto& ch : channels) {
        ojson c;
        c["path"] = ch.path;
        c["property"] = ch.property;
        // Writes just the half of the channel that the property selects, so curve data on a
        // rotation channel is not saved.
        if (ch.isRotation()) {
            ojson keys = ojson::array();
            for (const auto& k : ch.rot.keys)
                keys.push_back(ojson::array({writeFloat(k.time), writeFloat(k.value.x), writeFloat(k.value.y),
                                             writeFloat(k.value.z), writeFloat(k.value.w)}));
            c["keys"] = std::move(keys);
        } else {
            ojson keys = ojson::array();
            for (const auto& k : ch.curve.keys)
                keys.push_back(ojson::array({writeFloat(k.time), writeFloat(k.value), writeFloat(k.inTangent),
                                             writeFloat(k.outTangent)}));
            ojson curve;
            curve["keys"] = std::move(keys);
            curve["pre"] = std::string(curveWrapName(ch.curve.pre));
            curve["post"] = std::string(curveWrapName(ch.curve.post));
            c["curve"] = std::move(curve);
        }
        chans.push_back(std::move(c));
    }
    doc["channels"] = std::move(chans);
    return doc.dump(2) + "\n";
}

}  // namespace eng
