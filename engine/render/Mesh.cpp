/*
 * Builds triangle meshes in code and keeps a by-name library of them. The primitive factories
 * append vertices and indices through three helpers, for quads, surfaces of revolution and flat
 * caps, without caring about winding. Each factory and merge() then ends in finish(), which fixes
 * the winding from the normals, recomputes the bounds and raises the version. Code that edits the
 * vertex or index lists directly has to call finish() itself. The library fills itself with the
 * default primitives on first use and hands out shared pointers, so an edit to a library mesh
 * shows wherever it is used.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <map>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr float kPi = 3.14159265358979f;
uint64_t nextMeshId = 1;

// Adds a quad from a corner and two edge vectors; finish() sorts out the winding.
void addQuad(Mesh& m, vec3 origin, vec3 du, vec3 dv, vec3 n) {
    auto base = static_cast<uint32_t>(m.verts.size());
    m.verts.push_back({origin, n, {0, 0}});
    m.verts.push_back({origin + du, n, {1, 0}});
    m.verts.push_back({origin + du + dv, n, {1, 1}});
    m.verts.push_back({origin + dv, n, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution about y: rings of (radius, y, normal radial part, normal y) profiles.
struct ProfilePoint {
    float r, y, nr, ny, v;
};
// Turns the profile normal to the ring angle whose cosine and sine are c and s. A normal too short
// to normalise becomes straight up or down by the sign of its y part.
vec3 safeNormal3(const ProfilePoint& p, float c, float s) {
    vec3 n(p.nr * c, p.ny, p.nr * s);
    float l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return l > 1e-6f ? n / l : vec3(0, p.ny >= 0 ? 1.f : -1.f, 0);
}
// Every profile point becomes a ring of seg + 1 vertices. The last repeats the first one's
// position with u = 1, so the texture closes at the seam instead of running backwards across the
// final quad.
void addRevolution(Mesh& m, const std::vector<ProfilePoint>& prof, int seg) {
    auto base = static_cast<uint32_t>(m.verts.size());
    for (const auto& p : prof)
        for (int i = 0; i <= seg; ++i) {
            float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(seg);
            float c = std::cos(a), s = std::sin(a);
            m.verts.push_back({{p.r * c, p.y, p.r * s}, safeNormal3(p, c, s), {static_cast<float>(i) / static_cast<float>(seg), p.v}});
        }
    auto row = static_cast<uint32_t>(seg + 1);
    for (uint32_t j = 0; j + 1 < prof.size(); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(seg); ++i) {
            // Two neighbouring rings make one quad per segment. With base 0 and 24 segments a row
            // is 25 long, so the first quad is a = 0, b = 1, c = 25, d = 26, giving triangles 0 1
            // 26 and 0 26 25.
            uint32_t a = base + j * row + i, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
}

// A fan around a centre vertex. The rim has its own vertices, not those of the side wall, because
// the cap needs the flat normal and a hard edge. The uv is a circle inscribed in the unit square:
// angle 0 maps to (1, 0.5).
void addCap(Mesh& m, float r, float y, float ny, int seg) {
    auto centre = static_cast<uint32_t>(m.verts.size());
    m.verts.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int i = 0; i <= seg; ++i) {
        float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(seg);
        float c = std::cos(a), s = std::sin(a);
        m.verts.push_back({{r * c, y, r * s}, {0, ny, 0}, {0.5f + 0.5f * c, 0.5f + 0.5f * s}});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(seg); ++i)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + i, centre + 2 + i});
}

}  // namespace

Mesh::Mesh() : id_(nextMeshId++) {}

void Mesh::finish() {
    const auto n = static_cast<uint32_t>(verts.size());
    std::vector<uint32_t> keep;
    keep.reserve(indices.size());
    // Stepping by whole triples also drops one or two leftover indices at the end.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        // In our left-handed frame a triangle faces its viewer when cross(ab, ac) points away from the normal.
        vec3 face = glm::cross(verts[b].pos - verts[a].pos, verts[c].pos - verts[a].pos);
        // For the front face of a unit box, ab = (1,0,0) and ac = (1,1,0) give face (0,0,1), while
        // the normals sum to (0,0,-3). The dot product is -3, so the order stays. A zero-area
        // triangle gives 0 and is kept as it is.
        vec3 nrm = verts[a].normal + verts[b].normal + verts[c].normal;
        if (glm::dot(face, nrm) > 0.f) std::swap(b, c);
        keep.insert(keep.end(), {a, b, c});
    }
    indices = std::move(keep);
    bounds_ = Bounds{};
    // Growing starts from the first vertex, not from the origin, which would otherwise be counted
    // in. Vertices that no triangle uses still count.
    if (!verts.empty()) {
        bounds_ = {verts[0].pos, verts[0].pos};
        for (const auto& v : verts) bounds_.grow(v.pos);
    }
    ++version_;
}

std::shared_ptr<Mesh> Mesh::box(vec3 s) {
    auto m = std::make_shared<Mesh>();
    m->name = "box";
    // Each face has four vertices of its own, 24 in all, because a corner needs a different normal
    // on each of its three faces.
    vec3 h = s * 0.5f;
    addQuad(*m, {-h.x, -h.y, -h.z}, {s.x, 0, 0}, {0, s.y, 0}, {0, 0, -1});  // front (-z)
    addQuad(*m, {h.x, -h.y, h.z}, {-s.x, 0, 0}, {0, s.y, 0}, {0, 0, 1});    // back
    addQuad(*m, {-h.x, -h.y, h.z}, {0, 0, -s.z}, {0, s.y, 0}, {-1, 0, 0});  // left
    addQuad(*m, {h.x, -h.y, -h.z}, {0, 0, s.z}, {0, s.y, 0}, {1, 0, 0});    // right
    addQuad(*m, {-h.x, h.y, -h.z}, {s.x, 0, 0}, {0, 0, s.z}, {0, 1, 0});    // top
    addQuad(*m, {-h.x, -h.y, h.z}, {s.x, 0, 0}, {0, 0, -s.z}, {0, -1, 0});  // bottom
    m->finish();
    return m;
}

std::shared_ptr<Mesh> Mesh::plane(vec2 size, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "plane";
    segments = std::max(1, std::min(segments, 256));
    vec2 step = size / static_cast<float>(segments);
    for (int j = 0; j < segments; ++j)
        for (int i = 0; i < segments; ++i) {
            // Cells are laid out from the minimum corner. A plane of size 10 with 2 segments has
            // step 5, so cell i = 1 starts at x = 0 and its uv there becomes 0 / 10 + 0.5 = 0.5,
            // replacing the per-cell 0 to 1 from addQuad().
            vec3 o(-size.x * 0.5f + step.x * static_cast<float>(i), 0.f, -size.y * 0.5f + step.y * static_cast<float>(j));
            auto base = static_cast<uint32_t>(m->verts.size());
            addQuad(*m, o, {step.x, 0, 0}, {0, 0, step.y}, {0, 1, 0});
            // uv across the whole plane
            for (uint32_t k = base; k < base + 4; ++k) {
                vec3 p = m->verts[k].pos;
                m->verts[k].uv = {p.x / size.x + 0.5f, p.z / size.y + 0.5f};
            }
        }
    m->finish();
    return m;
}

std::shared_ptr<Mesh> Mesh::quad(vec2 s) {
    auto m = std::make_shared<Mesh>();
    m->name = "quad";
    addQuad(*m, {-s.x * 0.5f, -s.y * 0.5f, 0}, {s.x, 0, 0}, {0, s.y, 0}, {0, 0, -1});
    m->finish();
    return m;
}

std::shared_ptr<Mesh> Mesh::disc(float r, int seg) {
    auto m = std::make_shared<Mesh>();
    m->name = "disc";
    // Three segments are the fewest that enclose an area.
    addCap(*m, r, 0.f, 1.f, std::max(3, seg));
    m->finish();
    return m;
}

std::shared_ptr<Mesh> Mesh::cylinder(float r, float h, int seg) {
    auto m = std::make_shared<Mesh>();
    m->name = "cylinder";
    seg = std::max(3, seg);
    addRevolution(*m, {{r, -h * 0.5f, 1, 0, 0}, {r, h * 0.5f, 1, 0, 1}}, seg);
    addCap(*m, r, h * 0.5f, 1.f, seg);
    addCap(*m, r, -h * 0.5f, -1.f, seg);
    m->finish();
    return m;
}

std::shared_ptr<Mesh> Mesh::cone(float r, float h, int seg) {
    auto m = std::make_shared<Mesh>();
    m->name = "cone";
    seg = std::max(3, seg);
    // Slant length. The side runs along (-r, h) in the profile, so its unit normal is (h, r) / l:
    // for r = 0.5 and h = 1, l is about 1.118 and the normal about (0.894, 0.447). The apex is a
    // full ring at radius 0, so each segment keeps its own normal there; one triangle of each quad
    // has no area.
    float l = std::sqrt(r * r + h * h);
    addRevolution(*m, {{r, -h * 0.5f, h / l, r / l, 0}, {0.f, h * 0.5f, h / l, r / l, 1}}, seg);
    addCap(*m, r, -h * 0.5f, -1.f, seg);
    m->finish();
    return m;
}

std::shared_ptr<Mesh> Mesh::sphere(float r, int seg) {
    auto m = std::make_shared<Mesh>();
    m->name = "sphere";
    // At least 4 segments give at least 2 rings, so there is always a profile point between the
    // poles.
    seg = std::max(4, seg);
    int rings = seg / 2;
    std::vector<ProfilePoint> prof;
    for (int j = 0; j <= rings; ++j) {
        // Latitude from -90 to +90 degrees; 24 segments give 12 steps of 15 degrees.
        float a = -kPi * 0.5f + kPi * static_cast<float>(j) / static_cast<float>(rings);
        prof.push_back({r * std::cos(a), r * std::sin(a), std::cos(a), std::sin(a), static_cast<float>(j) / static_cast<float>(rings)});
    }
    addRevolution(*m, prof, seg);
    m->finish();
    return m;
}

std::shared_ptr<Mesh> Mesh::capsule(float r, float h, int seg) {
    auto m = std::make_shared<Mesh>();
    m->name = "capsule";
    seg = std::max(4, seg);
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5. When the height is
    // less than twice the radius this is 0 and the result is a sphere of radius r, taller than
    // asked.
    float half = std::max(0.f, h * 0.5f - r);
    int q = std::max(2, seg / 4);
    std::vector<ProfilePoint> prof;
    // bottom cap from the pole to the equator, then the top cap from the equator to the pole
    for (int half2 = 0; half2 < 2; ++half2)
        for (int j = 0; j <= q; ++j) {
            // The first pass runs from -90 to 0 degrees, the second from 0 to 90. The equator thus
            // appears twice, at -half and +half, and the band between those two rings is the
            // straight side.
            float a = kPi * 0.5f * (static_cast<float>(j) / static_cast<float>(q) - (half2 == 0 ? 1.f : 0.f));
            float y = r * std::sin(a) + (half2 == 0 ? -half : half);
            prof.push_back({r * std::cos(a), y, std::cos(a), std::sin(a), 0.f});
        }
    // v follows the height, not the ring number, so the texture isn't squeezed into the caps. With
    // height 2, y = -0.5 gives 0.25.
    for (auto& p : prof) p.v = (p.y + h * 0.5f) / std::max(h, 1e-6f);
    addRevolution(*m, prof, seg);
    m->finish();
    return m;
}

std::shared_ptr<Mesh> Mesh::merge(const std::vector<Part>& parts, std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    for (const Part& p : parts) {
        if (!p.mesh) continue;
        auto base = static_cast<uint32_t>(m->verts.size());
        // Keeps normals perpendicular under uneven scale. Stretching x by 2 turns the tangent
        // (1,-1,0) into (2,-1,0) and the normal (1,1,0) into (0.5,1,0), whose dot product is still
        // 0.
        mat3 nm = glm::transpose(glm::inverse(mat3(p.transform)));
        for (Vertex v : p.mesh->verts) {
            v.pos = vec3(p.transform * vec4(v.pos, 1.f));
            vec3 n = nm * v.normal;
            float l = glm::length(n);
            v.normal = l > 1e-8f ? n / l : vec3(0, 1, 0);
            v.colour *= p.colour;
            m->verts.push_back(v);
        }
        // A part's indices count from its own first vertex, so they shift by the number of
        // vertices merged before it.
        for (uint32_t i : p.mesh->indices) m->indices.push_back(base + i);
    }
    // A mirroring transform reverses the winding of its part; finish() turns those triangles back
    // to match their normals.
    m->finish();
    return m;
}

// --- library -----------------------------------------------------------------------------------------

namespace {
// Built on the first call. The transparent comparator std::less<> lets get() search with a
// string_view without building a string.
std::map<std::string, std::shared_ptr<Mesh>, std::less<>>& lib() {
    static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> m = [] {
        std::map<std::string, std::shared_ptr<Mesh>, std::less<>> d;
        d["box"] = Mesh::box();
        d["plane"] = Mesh::plane();
        d["quad"] = Mesh::quad();
        d["disc"] = Mesh::disc();
        d["cylinder"] = Mesh::cylinder();
        d["cone"] = Mesh::cone();
        d["sphere"] = Mesh::sphere();
        d["capsule"] = Mesh::capsule();
        return d;
    }();
    return m;
}
}  // namespace

std::shared_ptr<Mesh> MeshLib::get(std::string_view name) {
    auto it = lib().find(name);
    if (it != lib().end()) return it->second;
    Log::once("mesh " + std::string(name), "no mesh named \"" + std::string(name) + "\"");
    return nullptr;
}

// Replacing an entry does not touch the old mesh: whoever holds its pointer keeps it.
void MeshLib::add(std::string name, std::shared_ptr<Mesh> mesh) { lib()[std::move(name)] = std::move(mesh); }

std::vector<MeshLib::Entry> MeshLib::list() {
    std::vector<Entry> out;
    // An entry may hold a null mesh and is then listed with zero counts.
    for (auto& [n, m] : lib()) out.push_back({n, m ? m->verts.size() : 0, m ? m->triangleCount() : 0});
    return out;
}

}  // namespace eng
