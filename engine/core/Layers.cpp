/*
 * Maps layer names to bit positions through one fixed table, built on first use, and converts
 * masks to and from names by way of it.
 */
#include "engine/core/Layers.h"

#include <array>

#include "engine/core/Log.h"

namespace eng {
namespace {
const std::array<std::string, 32>& table() {
    static const std::array<std::string, 32> t = [] {
        std::array<std::string, 32> a{};
        // Position is the layer index, so "Car" is 3 and reordering would change what existing
        // mask bits mean; slots 17 to 31 stay empty.
        const char* names[] = {"Default", "Player", "AI",     "Car",      "PlayerCar", "PlayerWall",
                               "OutSideWall", "Floor", "BUILDING", "Items", "changeStyle", "Triger",
                               "Ragdoll", "DodgeArea", "UI", "MiniMap", "MapUI"};
        for (size_t i = 0; i < std::size(names); ++i) a[i] = names[i];
        return a;
    }();
    return t;
}
}  // namespace

int layerOf(std::string_view name) {
    const auto& t = table();
    // Empty slots are skipped, or an empty name would match slot 17.
    for (size_t i = 0; i < t.size(); ++i)
        if (!t[i].empty() && t[i] == name) return static_cast<int>(i);
    Log::once("layer:" + std::string(name), "unknown layer \"" + std::string(name) + "\"");
    return -1;
}

const std::string& layerName(int index) {
    static const std::string empty;
    if (index < 0 || index >= 32) return empty;
    return table()[static_cast<size_t>(index)];
}

LayerMask LayerMask::of(std::initializer_list<std::string_view> names) {
    // Starts with no bits because a default mask holds all; add ignores the -1 of an unknown name.
    LayerMask m{0};
    for (auto n : names) m.add(layerOf(n));
    return m;
}

std::vector<std::string> LayerMask::names() const {
    std::vector<std::string> out;
    for (int i = 0; i < 32; ++i)
        if (has(i)) out.push_back(layerName(i).empty() ? std::to_string(i) : layerName(i));
    return out;
}

}  // namespace eng
