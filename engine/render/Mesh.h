#pragma once
// Triangle meshes: the procedural primitives models are built from, merged static meshes, and a library of
// named meshes (primitives and baked meshes) with their vertex counts for the overlay.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Types.h"

namespace eng {

struct Vertex {
    vec3 pos{0.f};
    vec3 normal{0.f, 1.f, 0.f};
    vec2 uv{0.f};  ///< v = 0 at the bottom of the picture
    Colour colour{1.f};
};

class Mesh {
public:
    Mesh();
    std::string name;
    std::vector<Vertex> verts;
    std::vector<uint32_t> indices;  ///< three per triangle

    const Bounds& bounds() const { return bounds_; }
    size_t triangleCount() const { return indices.size() / 3; }
    /// Unique per mesh for the GPU cache; version bumps with finish().
    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }
    /// After editing verts or indices: recomputes the bounds, drops out-of-range triangles, makes every
    /// triangle face the side its normals point to, and marks the GPU copy stale.
    void finish();

    // --- procedural primitives (centred on the origin, y up, one unit by default) -------------------
    static std::shared_ptr<Mesh> box(vec3 size = vec3(1.f));
    /// Ground plane in x-z facing up, `segments` quads a side.
    static std::shared_ptr<Mesh> plane(vec2 size = vec2(10.f), int segments = 1);
    /// Quad in x-y facing -z (toward a view looking along +z).
    static std::shared_ptr<Mesh> quad(vec2 size = vec2(1.f));
    /// Disc in x-z facing up.
    static std::shared_ptr<Mesh> disc(float radius = 0.5f, int segments = 24);
    static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2.f, int segments = 24);
    /// Base at y = -height/2, apex at +height/2.
    static std::shared_ptr<Mesh> cone(float radius = 0.5f, float height = 1.f, int segments = 24);
    static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24);
    /// Along y, total height including the caps.
    static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2.f, int segments = 16);

    struct Part {
        const Mesh* mesh;
        mat4 transform;
        Colour colour{1.f};  ///< multiplies the part's vertex colours
    };
    /// One mesh of all parts, each moved by its transform (normals by its inverse transpose).
    static std::shared_ptr<Mesh> merge(const std::vector<Part>& parts, std::string name = "merged");

private:
    Bounds bounds_;
    uint64_t id_;
    uint32_t version_ = 0;
};

/// Named meshes: the eight primitives at their default sizes, plus whatever the game or the bake adds.
class MeshLib {
public:
    /// The mesh of that name, or null (logged once) when none is known.
    static std::shared_ptr<Mesh> get(std::string_view name);
    /// Adds or replaces a named mesh.
    static void add(std::string name, std::shared_ptr<Mesh> mesh);
    struct Entry {
        std::string name;
        size_t vertices;
        size_t triangles;
    };
    /// Every named mesh, sorted by name.
    static std::vector<Entry> list();
};

}  // namespace eng
