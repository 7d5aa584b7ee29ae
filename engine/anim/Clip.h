#pragma once
// A clip: named channels, each a node path relative to the player's node, a property and a curve, with a
// length and a default wrap. Clips are immutable once built and shared between players.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Curve.h"
#include "engine/math/Types.h"

namespace eng {

enum class ClipWrap { Loop, Once, Clamp, PingPong };
enum class ClipBlend { Blend, Add };

/// Name of a wrap mode as written in files ("Loop").
std::string_view wrapName(ClipWrap w);
/// Parses a wrap name; false for an unknown one.
bool parseWrap(std::string_view s, ClipWrap& out);

struct RotKey {
    float time = 0.f;
    quat value = identityRot();
};

/// Quaternion keys, slerped between neighbours and held before the first and after the last.
struct RotTrack {
    std::vector<RotKey> keys;
    quat evaluate(float t) const;
};

struct ClipChannel {
    std::string path;      ///< relative to the player's node; empty is the node itself
    std::string property;  ///< "localPos.x", "localRot", "alpha", "field:Class.name.x", ...
    Curve curve;           ///< float channels
    RotTrack rot;          ///< "localRot" only
    bool isRotation() const { return property == "localRot"; }
};

class Clip : public Object {
public:
    std::string name;
    float length = 0.f;
    ClipWrap wrap = ClipWrap::Loop;
    std::vector<ClipChannel> channels;

    /// Adds a float channel.
    ClipChannel& addCurve(std::string path, std::string property, Curve c);
    /// Adds a rotation channel.
    ClipChannel& addRot(std::string path, std::vector<RotKey> keys);
    /// Sets length from the channels' last key when it is not set.
    void fitLength();

    /// Parses a "*.clip.json" text. Null on failure, with a message naming the file and the line or the
    /// place in the document in error.
    static std::shared_ptr<Clip> parse(std::string_view text, std::string_view fileName, std::string* error);
    /// Reads a clip file; null (and a message) when it is missing or malformed.
    static std::shared_ptr<Clip> load(const std::string& path, std::string* error);
    /// The file form: deterministic (fixed key order, two-space indent).
    std::string toJson() const;
};

}  // namespace eng
